using System.CodeDom;
using System.CodeDom.Compiler;
using Ambrel.JScript.CodeDom;

namespace Ambrel.CodeProviders;

/// <summary>A JScript provider that compiles in-process through the component's compile pipeline.</summary>
public sealed class JScriptScriptProvider : CodeDomProvider
{
    /// <summary>Ends a compile early with an <see cref="OperationCanceledException"/>.</summary>
    public CancellationToken Cancellation { get; init; }

    public override string FileExtension => "js";

    [Obsolete("Use the methods of the provider itself.")]
    public override ICodeGenerator CreateGenerator() => new JScriptCodeGenerator();

    [Obsolete("Use the methods of the provider itself.")]
    public override ICodeCompiler CreateCompiler() => new JScriptCodeCompiler(this);

    public override void GenerateCodeFromCompileUnit(CodeCompileUnit compileUnit, TextWriter writer, CodeGeneratorOptions options) =>
        writer.Write(JScriptModelWriter.Write(compileUnit));

    public override CompilerResults CompileAssemblyFromSource(CompilerParameters options, params string[] sources) =>
        Compile(options, () => ScriptSources.Of(sources));

    public override CompilerResults CompileAssemblyFromFile(CompilerParameters options, params string[] fileNames) =>
        Compile(options, () => ScriptSources.Of([.. fileNames.Select(File.ReadAllText)], fileNames));

    /// <summary>A model the JScript writer cannot express is reported as an error of the compile.</summary>
    public override CompilerResults CompileAssemblyFromDom(CompilerParameters options, params CodeCompileUnit[] compilationUnits) =>
        Compile(options, () => ScriptSources.Of([.. compilationUnits.Select(JScriptModelWriter.Write)]));

    private CompilerResults Compile(CompilerParameters options, Func<ScriptSources> sources)
    {
        ScriptSources read;
        try
        {
            read = sources();
        }
        catch (Exception e) when (e is NotSupportedException or IOException or UnauthorizedAccessException)
        {
            var results = new CompilerResults(options.TempFiles);
            results.Errors.Add(new CompilerError("", 0, 0, "JS1254", e.Message));
            results.NativeCompilerReturnValue = 1;
            return results;
        }
        return ScriptCompiler.Compile(JScriptScriptLanguage.Instance, options, read, Cancellation);
    }
}
