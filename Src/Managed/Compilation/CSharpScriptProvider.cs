using System.CodeDom;
using System.CodeDom.Compiler;
using Microsoft.CSharp;

namespace Ambrel.CodeProviders;

/// <summary>A C# provider that compiles in-process. Cheap to create: compiler state is shared by the process.</summary>
public sealed class CSharpScriptProvider : CSharpCodeProvider
{
    /// <summary>Ends a compile early with an <see cref="OperationCanceledException"/>.</summary>
    public CancellationToken Cancellation { get; init; }

    public override CompilerResults CompileAssemblyFromSource(CompilerParameters options, params string[] sources) =>
        ScriptCompiler.Compile(CSharpScriptLanguage.Instance, options, ScriptSources.Of(sources), Cancellation);

    public override CompilerResults CompileAssemblyFromDom(CompilerParameters options, params CodeCompileUnit[] compilationUnits) =>
        ScriptCompiler.Compile(CSharpScriptLanguage.Instance, options, ScriptSources.Of(DomSourceWriter.Write(this, CSharpScriptLanguage.Instance, compilationUnits)), Cancellation);
}
