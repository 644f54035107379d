using System.CodeDom.Compiler;
using Ambrel.CodeProviders.Checks;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Emit;

namespace Ambrel.CodeProviders;

/// <summary>
/// Compiles sources in memory on a compiler thread and writes the assembly only when the
/// compilation succeeds. <see cref="CompilerParameters.CompilerOptions"/> is not interpreted.
/// </summary>
internal static class ScriptCompiler
{
    // A release build carries its symbols inside the image, so every load path has line information.
    private static readonly EmitOptions ReleaseEmitOptions = new(debugInformationFormat: DebugInformationFormat.Embedded);

    public static CompilerResults Compile(
        ScriptLanguage language, CompilerParameters parameters, IReadOnlyList<string> sources, CancellationToken cancellation = default) =>
        CompilerThread.Run(() => CompileHere(language, parameters, sources, cancellation), cancellation);

    private static CompilerResults CompileHere(
        ScriptLanguage language, CompilerParameters parameters, IReadOnlyList<string> sources, CancellationToken cancellation)
    {
        ArgumentNullException.ThrowIfNull(parameters);
        ArgumentNullException.ThrowIfNull(sources);
        if (sources.Any(source => source is null))
        {
            throw new ArgumentException("A source text is null.", nameof(sources));
        }

        string assemblyPath = OutputPathOf(parameters);
        string assemblyName = Path.GetFileNameWithoutExtension(assemblyPath);
        bool debug = parameters.IncludeDebugInformation;
        var references = ReferenceSet.From(parameters.ReferencedAssemblies);
        var results = new CompilerResults(parameters.TempFiles);
        var trees = new List<SyntaxTree>();
        foreach (var (text, index) in sources.Select((text, index) => (text, index)))
        {
            var tree = NestingLimit.Parse(language, text, $"{assemblyName}.{index}{language.SourceExtension}", debug, out var tooDeep);
            if (tooDeep is not null) results.Errors.Add(CompilerErrors.From(tooDeep, references));
            else trees.Add(ScriptChecks.Apply(tree!, language.AddChecks));
        }
        if (results.Errors.HasErrors)
        {
            results.NativeCompilerReturnValue = 1;
            return results;
        }
        var compilation = CompilationTemplates.Get(language, references)
            .WithAssemblyName(assemblyName)
            .WithOptions(language.CreateOptions(parameters))
            .AddSyntaxTrees(trees);

        using var assembly = new MemoryStream();
        using var symbols = debug ? new MemoryStream() : null;
        var prepared = language.Prepare(compilation);
        var emitted = prepared.Emit(assembly, symbols, options: EmitOptionsFor(assemblyPath, debug), cancellationToken: cancellation);
        if (!emitted.Success && prepared != compilation)
        {
            // Errors are reported against the sources as written.
            assembly.SetLength(0);
            symbols?.SetLength(0);
            emitted = compilation.Emit(assembly, symbols, options: EmitOptionsFor(assemblyPath, debug), cancellationToken: cancellation);
        }
        foreach (var diagnostic in emitted.Diagnostics.Where(CompilerErrors.IsReported))
        {
            results.Errors.Add(CompilerErrors.From(diagnostic, references, language.AsWritten(diagnostic.Location)));
        }
        if (emitted.Success)
        {
            WriteOutput(language, results, assemblyPath, assembly, symbols);
        }
        results.NativeCompilerReturnValue = results.Errors.HasErrors ? 1 : 0;
        return results;
    }

    /// <summary>The full output path; without one, a kept file among the parameters' temporary files.</summary>
    private static string OutputPathOf(CompilerParameters parameters)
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

    private static EmitOptions EmitOptionsFor(string assemblyPath, bool debug) =>
        debug
            ? new EmitOptions(debugInformationFormat: DebugInformationFormat.PortablePdb, pdbFilePath: OutputFiles.SymbolsPathFor(assemblyPath))
            : ReleaseEmitOptions;

    private static void WriteOutput(
        ScriptLanguage language, CompilerResults results, string assemblyPath, MemoryStream assembly, MemoryStream? symbols)
    {
        try
        {
            OutputFiles.Write(assemblyPath, assembly, symbols);
            results.PathToAssembly = assemblyPath;
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            results.Errors.Add(new CompilerError(
                "", 0, 0, language.OutputFileErrorNumber, $"Cannot open '{assemblyPath}' for writing -- {failure.Message}"));
        }
    }
}
