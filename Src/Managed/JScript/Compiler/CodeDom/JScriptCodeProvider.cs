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

    /// <summary>Answers compiles in the provider's place when set; the files are then written by the cache.</summary>
    public IJScriptCompileCache? Cache { get; init; }

    private CompilerResults Compile(CompilerParameters options, Func<List<JScriptSource>> sources)
    {
        try
        {
            var given = options.ReferencedAssemblies.Cast<string>().ToList();
            if (Cache is not null)
            {
                var scripts = sources();
                return Cache.Compile(options, scripts, name => CompileInMemory(scripts, given, name, options.IncludeDebugInformation));
            }
            return CompileToFile(options, sources(), given);
        }
        catch (Exception e) when (e is NotSupportedException or IOException or UnauthorizedAccessException or ArgumentException or BadImageFormatException)
        {
            var results = new CompilerResults(options.TempFiles);
            results.Errors.Add(new CompilerError("", 0, 0, "JS1254", e.Message));
            results.NativeCompilerReturnValue = 1;
            return results;
        }
    }

    private CompilerResults CompileToFile(CompilerParameters options, List<JScriptSource> sources, List<string> given)
    {
        var results = new CompilerResults(options.TempFiles);
        string output = string.IsNullOrEmpty(options.OutputAssembly) ? options.TempFiles.AddExtension("dll", keepFile: true) : options.OutputAssembly;
        var result = JScriptCompiler.Compile(sources, _resolveReferences(given), output, options.IncludeDebugInformation, Emit);
        var asGiven = ReferencesAsGiven(given);
        foreach (var d in result.Diagnostics)
        {
            results.Errors.Add(new CompilerError(d.FileName, d.Line, d.Column, d.Code, asGiven(d.Message)) { IsWarning = d.IsWarning });
        }
        if (result.Success) results.PathToAssembly = result.OutputPath;
        results.NativeCompilerReturnValue = result.Success ? 0 : 1;
        return results;
    }

    private JScriptImage CompileInMemory(List<JScriptSource> sources, List<string> given, string assemblyName, bool debug)
    {
        var image = JScriptCompiler.CompileInMemory(sources, _resolveReferences(given), assemblyName, debug, Emit);
        var asGiven = ReferencesAsGiven(given);
        return image with { Diagnostics = [.. image.Diagnostics.Select(d => d with { Message = asGiven(d.Message) })] };
    }
}
