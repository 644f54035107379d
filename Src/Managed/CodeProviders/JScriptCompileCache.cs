using System.CodeDom.Compiler;
using Ambrel.CodeProviders.CompileCache;
using Ambrel.JScript;

namespace Ambrel.CodeProviders;

/// <summary>
/// Puts JScript compiles through the compile cache as C# and VB compiles go: an output name with a placeholder is
/// compiled under the placeholder, kept, and renamed in the image; the files are written as a compile writes them.
/// </summary>
internal sealed class JScriptCompileCache : IJScriptCompileCache
{
    private const string LanguageName = "JScript";
    private const string OutputFileErrorNumber = "JS1253";

    /// <summary>The JScript compiler's build and its runtime library's, which every output references.</summary>
    private static readonly string[] Versions =
        [typeof(JScriptCompiler).Module.ModuleVersionId.ToString(), typeof(JScript.Runtime.JSObject).Module.ModuleVersionId.ToString()];

    public static JScriptCompileCache Instance { get; } = new();

    public CompilerResults Compile(CompilerParameters options, IReadOnlyList<JScriptSource> sources, Func<string, JScriptImage> compile)
    {
        string assemblyPath = ScriptCompiler.OutputPathOf(options);
        string assemblyName = Path.GetFileNameWithoutExtension(assemblyPath);
        string? placeholder = PlaceholderName.For(assemblyName);
        var cache = placeholder is null ? null : ScriptCompiler.CacheOf(options);
        string? key = cache is null
            ? null
            : CompileCacheKey.Of(LanguageName, options, KeyParts(sources), ReferenceSet.From(options.ReferencedAssemblies), placeholder!);

        if (key is not null && cache!.TryGet(key) is { } cached)
        {
            return ScriptCompiler.Finish(OutputFileErrorNumber, cached, assemblyName, assemblyPath, Guid.NewGuid(), options);
        }
        var output = ScriptCompiler.EmitRenamable(assemblyName, placeholder, emittedName => OutputOf(compile(emittedName), emittedName));
        if (key is not null && output.EmittedName == placeholder)
        {
            cache!.Put(key, output);
        }
        return ScriptCompiler.Finish(OutputFileErrorNumber, output, assemblyName, assemblyPath, moduleId: null, options);
    }

    /// <summary>The file names count: messages and symbols name them.</summary>
    private static string[] KeyParts(IReadOnlyList<JScriptSource> sources) =>
        [.. Versions, .. sources.SelectMany(source => new[] { source.FileName, source.Text })];

    private static CompileOutput OutputOf(JScriptImage image, string emittedName) =>
        new(emittedName, image.Success,
            [.. image.Diagnostics.Select(d => new ScriptDiagnostic(d.FileName, d.Line, d.Column, d.Code, d.Message, d.IsWarning))],
            image.Image, image.Symbols);
}
