using System.CodeDom.Compiler;
using System.Collections.Immutable;
using System.Runtime.InteropServices;
using Ambrel.CodeProviders.Checks;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Emit;
using Ambrel.CodeProviders.CompileCache;

namespace Ambrel.CodeProviders;

/// <summary>
/// The compile pipeline of every language: the compile cache, the choice of thread, the language's front end,
/// the guard's checks, the emit with one set of options, the diagnostics as the script reads them and the output
/// files. Compiles in memory, on the calling thread when its stack has room and on a compiler thread otherwise,
/// and writes the assembly only when the compilation succeeds. <see cref="CompilerParameters.CompilerOptions"/> is
/// not interpreted. An output name with a placeholder is compiled under the placeholder, so that the reference
/// binding is shared, and renamed in the image; such outputs are kept in the compile cache.
/// </summary>
internal static class ScriptCompiler
{
    /// <summary>A hit of the compile cache is answered on the calling thread; a compile where the stack allows.</summary>
    public static CompilerResults Compile(
        ScriptLanguage language, CompilerParameters parameters, ScriptSources sources, CancellationToken cancellation = default)
    {
        ArgumentNullException.ThrowIfNull(parameters);

        string assemblyPath = OutputPathOf(parameters);
        string assemblyName = Path.GetFileNameWithoutExtension(assemblyPath);
        var references = ReferenceSet.From(parameters.ReferencedAssemblies);
        string? placeholder = PlaceholderName.For(assemblyName);
        var cache = placeholder is null ? null : CacheOf(parameters);
        string? key = cache is null ? null : CompileCacheKey.Of(language, parameters, sources, references, placeholder!);

        if (key is not null && cache!.TryGet(key) is { } cached)
        {
            return Finish(language.OutputFileErrorNumber, cached, assemblyName, assemblyPath, Guid.NewGuid(), parameters);
        }
        CompilerWarmUp.CacheMissed();
        CompilerResults Compile()
        {
            var named = NamedSources(language, sources, assemblyName);
            var scriptName = ScriptNameResolver.For(parameters, language.DocumentName(sources.TextName ?? named[0].FileName));
            var output = Emit(language, parameters, named, references, assemblyName, placeholder, scriptName, cancellation);
            if (key is not null && output.EmittedName == placeholder)
            {
                cache!.Put(key, output);
            }
            return Finish(language.OutputFileErrorNumber, output, assemblyName, assemblyPath, moduleId: null, parameters);
        }
        if (FitsCallerStack(sources.Texts))
        {
            cancellation.ThrowIfCancellationRequested();
            return Compile();
        }
        return CompilerThread.Run(Compile, cancellation);
    }

    // Measured on nested code of every kind and language: a compile takes under 100 KB of stack and at most
    // about 1 KB more per character of source (JScript's front end and the compile of its lowered code
    // included). A text that fits four times over is compiled on the calling thread, which spares two thread
    // switches; any other on a compiler thread.
    private const long StackBase = 256 * 1024;
    internal const long StackPerCharacter = 4 * 1024;

    private static bool FitsCallerStack(IReadOnlyList<string> sources)
    {
        long characters = sources.Sum(source => (long)source.Length);
        return StackBase + StackPerCharacter * characters <= ThreadStack.Remaining();
    }

    private static List<NamedSource> NamedSources(ScriptLanguage language, ScriptSources sources, string assemblyName)
    {
        var texts = sources.Texts;
        return [.. texts.Select((text, index) =>
            new NamedSource(text, sources.FileNames?[index] ?? language.SourceName(assemblyName, index, texts.Count)))];
    }

    /// <summary>
    /// Compiles <paramref name="source"/> in memory with default parameters against the core library and
    /// the guard alone, and drops the image: the compiler's code runs without the framework's binding.
    /// </summary>
    /// <returns>Whether it compiled.</returns>
    public static bool CompileAgainstCoreLibrary(ScriptLanguage language, string source)
    {
        var parameters = new CompilerParameters();
        MetadataReference[] references =
        [
            MetadataReferenceCache.Get(typeof(object).Assembly.Location),
            // What the guard references the core library's types through.
            MetadataReferenceCache.Get(Path.Combine(FrameworkReferences.Directory, "System.Runtime.dll")),
            MetadataReferenceCache.Get(typeof(Ambrel.Guard.ScriptGuard).Assembly.Location),
        ];
        var template = language.CreateTemplate("core", references);
        var front = language.Build([new NamedSource(source, language.SourceName("core", 0, 1))],
            ReferenceSet.From(parameters.ReferencedAssemblies), () => template, "core", parameters, CancellationToken.None);
        if (!front.Succeeded)
        {
            return false;
        }
        var empty = template.WithOptions(language.CreateOptions(parameters));
        var compilation = empty.AddSyntaxTrees(WithChecks(language, front.Trees, empty.AddSyntaxTrees(front.Trees)));
        return EmitPrepared(language, compilation, "core", parameters.IncludeDebugInformation, CancellationToken.None).Image.Result.Success;
    }

    /// <summary>
    /// Compiles <paramref name="source"/> in memory with default parameters and no references, as a
    /// compilation of output name <paramref name="assemblyName"/> would be, and drops the image.
    /// </summary>
    /// <returns>Whether it compiled.</returns>
    public static bool CompileInMemory(ScriptLanguage language, string source, string assemblyName) =>
        CompileImage(language, new CompilerParameters(), source, assemblyName, PlaceholderName.For(assemblyName)).Success;

    /// <summary>The image and diagnostics of <paramref name="source"/> compiled alone against the default references, written nowhere.</summary>
    internal static CompileOutput CompileImage(ScriptLanguage language, CompilerParameters parameters, string source, string assemblyName, string? placeholder = null) =>
        Emit(language, parameters, [new NamedSource(source, language.SourceName(assemblyName, 0, 1))],
            ReferenceSet.From(parameters.ReferencedAssemblies), assemblyName, placeholder, null, CancellationToken.None);

    internal static int DiagnosticLimitOf(CompilerParameters parameters) =>
        parameters is ScriptCompilerParameters scriptParameters ? scriptParameters.MaxDiagnostics : DiagnosticLimit.Default;

    internal static CompileCache.CompileCache? CacheOf(CompilerParameters parameters) => parameters switch
    {
        ScriptCompilerParameters { UseCompileCache: false } => null,
        ScriptCompilerParameters { Cache: { } cache } => cache,
        _ => CompileCache.CompileCache.Default,
    };

    /// <summary>The full output path; without one, a kept file among the parameters' temporary files.</summary>
    internal static string OutputPathOf(CompilerParameters parameters)
    {
        if (string.IsNullOrEmpty(parameters.OutputAssembly))
        {
            parameters.OutputAssembly = parameters.TempFiles.AddExtension(parameters.GenerateExecutable ? "exe" : "dll", keepFile: true);
        }
        string path = Path.GetFullPath(parameters.OutputAssembly);
        if (string.IsNullOrEmpty(Path.GetFileNameWithoutExtension(path)))
        {
            throw new ArgumentException($"The output assembly '{parameters.OutputAssembly}' has no file name.", nameof(parameters));
        }
        return path;
    }

    private static CompileOutput Emit(ScriptLanguage language, CompilerParameters parameters, IReadOnlyList<NamedSource> sources,
        ReferenceSet references, string assemblyName, string? placeholder, ScriptNameResolver? scriptName, CancellationToken cancellation)
    {
        bool debug = parameters.IncludeDebugInformation;
        int limit = DiagnosticLimitOf(parameters);
        Compilation Template(string name) => name == placeholder
            ? CompilationTemplates.Get(language, references, placeholder)
            : CompilationTemplates.Get(language, references, CompilationTemplates.UnnamedTemplate).WithAssemblyName(name);
        var front = language.Build(sources, references,
            () => CompilationTemplates.Get(language, references, placeholder ?? CompilationTemplates.UnnamedTemplate), assemblyName, parameters, cancellation);
        if (!front.Succeeded)
        {
            return EmitRenamable(assemblyName, placeholder, emittedName =>
                new CompileOutput(emittedName, false, DiagnosticLimit.Apply(front.Describe([], null, emittedName), limit), [], null));
        }
        if (DiagnosticLimit.TooManyParsed(front.Trees, limit) is { } parsed)
        {
            return EmitRenamable(assemblyName, placeholder, emittedName => new CompileOutput(
                emittedName, false, DiagnosticLimit.Apply(front.Describe(parsed, null, emittedName), limit, isComplete: false), [], null));
        }
        var options = scriptName is null ? language.CreateOptions(parameters) : language.CreateOptions(parameters).WithSourceReferenceResolver(scriptName);
        var built = CompilationTemplates.Get(language, references, placeholder ?? CompilationTemplates.UnnamedTemplate)
            .WithOptions(options).AddSyntaxTrees(front.Trees);
        var trees = WithChecks(language, front.Trees, built);
        return EmitRenamable(assemblyName, placeholder, emittedName =>
            Emit(language, Template(emittedName).WithOptions(options).AddSyntaxTrees(trees), front, emittedName, debug, limit, cancellation));
    }

    // `built` is a compilation of the trees as they are, which the checks bind only where the syntax cannot tell.
    private static IEnumerable<SyntaxTree> WithChecks(ScriptLanguage language, ImmutableArray<SyntaxTree> trees, Compilation built) =>
        [.. trees.Select(tree => ScriptChecks.Apply(tree, parsed => language.AddChecks(parsed, built)))];

    /// <summary>
    /// The output of <paramref name="emitAs"/> under the placeholder when there is one, the image can be renamed
    /// afterwards and no message names it; under the assembly name otherwise.
    /// </summary>
    internal static CompileOutput EmitRenamable(string assemblyName, string? placeholder, Func<string, CompileOutput> emitAs)
    {
        if (placeholder is not null)
        {
            var output = emitAs(placeholder);
            var sites = output.Success ? ImageRenamer.Locate(output.Image, placeholder) : null;
            if ((!output.Success || sites is not null)
                && !output.Diagnostics.Any(diagnostic => diagnostic.Text.Contains(placeholder, StringComparison.Ordinal)))
            {
                return output with { Sites = sites };
            }
        }
        return emitAs(assemblyName);
    }

    private static CompileOutput Emit(ScriptLanguage language, Compilation compilation, FrontEndResult front,
        string emittedName, bool debug, int limit, CancellationToken cancellation)
    {
        var (image, reporting) = EmitPrepared(language, compilation, emittedName, debug, cancellation);
        var diagnostics = DiagnosticLimit.Apply(front.Describe(image.Result.Diagnostics, reporting, emittedName), limit);
        return image.Result.Success
            ? new CompileOutput(emittedName, true, diagnostics, image.Assembly, image.Symbols)
            : new CompileOutput(emittedName, false, diagnostics, [], null);
    }

    private sealed record EmittedImage(EmitResult Result, byte[] Assembly, byte[]? Symbols);

    /// <summary>
    /// The image of the compilation as built, or of the language's preparation of it when the image asks for one;
    /// with the compilation the diagnostics are of. Errors are reported against the sources as written, and a
    /// prepared compilation that fails leaves the image as built.
    /// </summary>
    private static (EmittedImage Image, Compilation Reporting) EmitPrepared(ScriptLanguage language, Compilation compilation,
        string emittedName, bool debug, CancellationToken cancellation)
    {
        var built = EmitImage(compilation, emittedName, debug, cancellation);
        if (!built.Result.Success)
        {
            return (built, compilation);
        }
        var prepared = language.Prepare(compilation, ImmutableCollectionsMarshal.AsImmutableArray(built.Assembly));
        if (prepared == compilation)
        {
            return (built, compilation);
        }
        var rewritten = EmitImage(prepared, emittedName, debug, cancellation);
        return rewritten.Result.Success ? (rewritten, prepared) : (built, compilation);
    }

    private static EmittedImage EmitImage(Compilation compilation, string emittedName, bool debug, CancellationToken cancellation)
    {
        using var assembly = new MemoryStream();
        using var symbols = debug ? new MemoryStream() : null;
        var result = compilation.Emit(assembly, symbols, options: EmitOptionsFor(emittedName, debug), cancellationToken: cancellation);
        return new EmittedImage(result, result.Success ? assembly.ToArray() : [], result.Success ? symbols?.ToArray() : null);
    }

    /// <summary>The symbols file is named without a directory: the runtime looks for it beside the assembly.</summary>
    private static EmitOptions EmitOptionsFor(string emittedName, bool debug) =>
        debug
            ? new EmitOptions(debugInformationFormat: DebugInformationFormat.PortablePdb, pdbFilePath: emittedName + ".pdb")
            : ReleaseEmitOptions.Value;

    /// <summary>Apart, so that a compilation the cache answers never loads the compiler.</summary>
    private static class ReleaseEmitOptions
    {
        // A release build carries its symbols inside the image, so every load path has line information.
        public static readonly EmitOptions Value = new(debugInformationFormat: DebugInformationFormat.Embedded);
    }

    /// <summary>The results of <paramref name="output"/> under the assembly name, its files written when it succeeded.</summary>
    internal static CompilerResults Finish(string outputFileErrorNumber, CompileOutput output, string assemblyName, string assemblyPath,
        Guid? moduleId, CompilerParameters parameters)
    {
        var results = new CompilerResults(parameters.TempFiles);
        foreach (var diagnostic in output.Diagnostics)
        {
            results.Errors.Add(CompilerErrors.Named(diagnostic, output.EmittedName, assemblyName));
        }
        if (output.Success)
        {
            if (output.EmittedName != assemblyName)
            {
                ImageRenamer.Rename(output.Image, output.Sites!, output.EmittedName, assemblyName, moduleId);
            }
            WriteOutput(outputFileErrorNumber, results, assemblyPath, output.Image, output.Symbols,
                parameters is ScriptCompilerParameters { OutputIsNew: true });
        }
        results.NativeCompilerReturnValue = results.Errors.HasErrors ? 1 : 0;
        return results;
    }

    private static void WriteOutput(
        string outputFileErrorNumber, CompilerResults results, string assemblyPath, byte[] assembly, byte[]? symbols, bool pathIsNew)
    {
        try
        {
            OutputFiles.Write(assemblyPath, assembly, symbols, pathIsNew);
            results.PathToAssembly = assemblyPath;
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            results.Errors.Add(new CompilerError(
                "", 0, 0, outputFileErrorNumber, $"Cannot open '{assemblyPath}' for writing -- {failure.Message}"));
        }
    }
}
