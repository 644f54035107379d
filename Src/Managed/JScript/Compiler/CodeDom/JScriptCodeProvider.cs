using System.CodeDom;
using System.CodeDom.Compiler;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript;

/// <summary>The CodeDOM provider for JScript: compiles from source text and from a CodeDOM model.</summary>
public sealed class JScriptCodeProvider : CodeDomProvider
{
    private readonly Func<IEnumerable<string>, IReadOnlyList<MetadataReference>> _resolveReferences;

    public JScriptCodeProvider()
        : this(JScriptReferences.Default)
    {
    }

    /// <param name="resolveReferences">Gets CompilerParameters.ReferencedAssemblies and gives the full reference set.</param>
    public JScriptCodeProvider(Func<IEnumerable<string>, IReadOnlyList<MetadataReference>> resolveReferences)
    {
        _resolveReferences = resolveReferences;
    }

    /// <summary>
    /// Gets CompilerParameters.ReferencedAssemblies and gives what writes each reference path it resolved, in a
    /// message, as the reference was given, so that the host can put its display names in.
    /// </summary>
    public Func<IEnumerable<string>, Func<string, string>> ReferencesAsGiven { get; init; } = _ => message => message;

    /// <summary>Given to every compile of this provider.</summary>
    public JScriptEmitHooks Emit { get; init; } = JScriptEmitHooks.None;

    public override string FileExtension => "js";

    [Obsolete("Use the methods of the provider itself.")]
    public override ICodeGenerator CreateGenerator() => new CodeDom.JScriptCodeGenerator();

    [Obsolete("Use the methods of the provider itself.")]
    public override ICodeCompiler CreateCompiler() => new CodeDom.JScriptCodeCompiler(this);

    public override void GenerateCodeFromCompileUnit(CodeCompileUnit compileUnit, TextWriter writer, CodeGeneratorOptions options) =>
        writer.Write(CodeDom.JScriptModelWriter.Write(compileUnit));

    public override CompilerResults CompileAssemblyFromSource(CompilerParameters options, params string[] sources)
    {
        var scripts = sources.Select((text, i) => new JScriptSource(text, sources.Length == 1 ? "" : "source" + (i + 1) + ".js")).ToList();
        return Compile(options, () => scripts);
    }

    public override CompilerResults CompileAssemblyFromFile(CompilerParameters options, params string[] fileNames) =>
        Compile(options, () => fileNames.Select(f => new JScriptSource(File.ReadAllText(f), f)).ToList());

    public override CompilerResults CompileAssemblyFromDom(CompilerParameters options, params CodeCompileUnit[] compilationUnits) =>
        Compile(options, () => compilationUnits.Select(u => new JScriptSource(CodeDom.JScriptModelWriter.Write(u), "")).ToList());

    private CompilerResults Compile(CompilerParameters options, Func<List<JScriptSource>> sources)
    {
        var results = new CompilerResults(options.TempFiles);
        string output = string.IsNullOrEmpty(options.OutputAssembly) ? options.TempFiles.AddExtension("dll", keepFile: true) : options.OutputAssembly;
        try
        {
            var given = options.ReferencedAssemblies.Cast<string>().ToList();
            var references = _resolveReferences(given);
            var result = JScriptCompiler.Compile(sources(), references, output, options.IncludeDebugInformation, Emit);
            var asGiven = ReferencesAsGiven(given);
            foreach (var d in result.Diagnostics)
            {
                results.Errors.Add(new CompilerError(d.FileName, d.Line, d.Column, d.Code, asGiven(d.Message)) { IsWarning = d.IsWarning });
            }
            if (result.Success) results.PathToAssembly = result.OutputPath;
            results.NativeCompilerReturnValue = result.Success ? 0 : 1;
        }
        catch (Exception e) when (e is NotSupportedException or IOException or UnauthorizedAccessException or ArgumentException or BadImageFormatException)
        {
            results.Errors.Add(new CompilerError("", 0, 0, "JS1254", e.Message));
            results.NativeCompilerReturnValue = 1;
        }
        return results;
    }
}
