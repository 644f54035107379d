using System.CodeDom;
using System.CodeDom.Compiler;
using Microsoft.VisualBasic;

namespace Ambrel.CodeProviders;

/// <summary>A VB provider that compiles in-process. Cheap to create: compiler state is shared by the process.</summary>
public sealed class VisualBasicScriptProvider : VBCodeProvider
{
    /// <summary>Ends a compile early with an <see cref="OperationCanceledException"/>.</summary>
    public CancellationToken Cancellation { get; init; }

    public override CompilerResults CompileAssemblyFromSource(CompilerParameters options, params string[] sources) =>
        ScriptCompiler.Compile(VisualBasicScriptLanguage.Instance, options, ScriptSources.Of(sources), Cancellation);

    public override CompilerResults CompileAssemblyFromDom(CompilerParameters options, params CodeCompileUnit[] compilationUnits) =>
        ScriptCompiler.Compile(VisualBasicScriptLanguage.Instance, options, ScriptSources.Of(DomSourceWriter.Write(this, VisualBasicScriptLanguage.Instance, compilationUnits)), Cancellation);
}
