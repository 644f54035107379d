using Ambrel.CodeProviders;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Emit;
using Ambrel.JScript.Lowering;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript;

/// <summary>The outcome of a compilation.</summary>
public sealed class JScriptCompileResult
{
    public JScriptCompileResult(IReadOnlyList<JScriptDiagnostic> diagnostics, bool success, string? outputPath)
    {
        Diagnostics = diagnostics;
        Success = success;
        OutputPath = outputPath;
    }

    public IReadOnlyList<JScriptDiagnostic> Diagnostics { get; }

    public bool Success { get; }

    public string? OutputPath { get; }
}

/// <summary>The outcome of a compilation in memory: the image and, in a debug build, its symbols; on failure no image and no symbols.</summary>
public sealed record JScriptImage(IReadOnlyList<JScriptDiagnostic> Diagnostics, bool Success, byte[] Image, byte[]? Symbols);

/// <summary>Compiles JScript sources into a .NET library.</summary>
public static class JScriptCompiler
{
    private static readonly Lazy<MetadataReference> RuntimeReference =
        new(() => MetadataReference.CreateFromFile(typeof(Runtime.JSObject).Assembly.Location));

    /// <summary>Compiles the lowered code and keeps its output; false when it reported errors.</summary>
    private delegate bool Backend(string code, CSharpCompilation referencesOnly, ScriptPositions positions, DiagnosticBag diagnostics);

    /// <summary>
    /// Compiles the sources into a library at <paramref name="outputPath"/>; the file is written only on success.
    /// <paramref name="references"/> are all the references the scripts see; the runtime library is added here.
    /// <paramref name="emit"/> may rewrite the lowered tree before it is compiled and end the compile early.
    /// </summary>
    public static JScriptCompileResult Compile(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, string outputPath, bool includeDebugInformation, JScriptEmitHooks? emit = null)
    {
        ArgumentNullException.ThrowIfNull(sources);
        ArgumentNullException.ThrowIfNull(references);
        ArgumentException.ThrowIfNullOrWhiteSpace(outputPath);
        JScriptEmitHooks hooks = emit ?? JScriptEmitHooks.None;
        Backend backend = (code, referencesOnly, positions, diagnostics) =>
            RoslynBackend.Compile(code, referencesOnly, outputPath, includeDebugInformation, positions, diagnostics, hooks);
        return CompilerThread.Run(() =>
        {
            var (diagnostics, success) = CompileOnThisThread(sources, references, includeDebugInformation, hooks, backend);
            return new JScriptCompileResult(diagnostics, success, success ? Path.GetFullPath(outputPath) : null);
        }, hooks.Cancellation);
    }

    /// <summary>
    /// Compiles the sources as <see cref="Compile"/> does, into an image of assembly <paramref name="assemblyName"/>
    /// in memory; the symbols file it names is <paramref name="assemblyName"/>.pdb, beside the assembly.
    /// </summary>
    public static JScriptImage CompileInMemory(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, string assemblyName, bool includeDebugInformation, JScriptEmitHooks? emit = null)
    {
        ArgumentNullException.ThrowIfNull(sources);
        ArgumentNullException.ThrowIfNull(references);
        ArgumentException.ThrowIfNullOrWhiteSpace(assemblyName);
        JScriptEmitHooks hooks = emit ?? JScriptEmitHooks.None;
        return CompilerThread.Run(() =>
        {
            (byte[] Image, byte[]? Symbols)? output = null;
            var (diagnostics, success) = CompileOnThisThread(sources, references, includeDebugInformation, hooks,
                (code, referencesOnly, positions, bag) =>
                    (output = RoslynBackend.Emit(code, referencesOnly, assemblyName, assemblyName + ".pdb", includeDebugInformation, positions, bag, hooks)) is not null);
            return success && output is var (image, symbols)
                ? new JScriptImage(diagnostics, true, image, symbols)
                : new JScriptImage(diagnostics, false, [], null);
        }, hooks.Cancellation);
    }

    private static (IReadOnlyList<JScriptDiagnostic> Diagnostics, bool Success) CompileOnThisThread(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, bool debug, JScriptEmitHooks emit, Backend backend)
    {
        var diagnostics = new DiagnosticBag();
        bool success = false;
        try
        {
            success = Run(sources, references, debug, emit, backend, diagnostics);
        }
        catch (OperationCanceledException) when (emit.Cancellation.IsCancellationRequested)
        {
            throw;
        }
        catch (Exception e) when (e is not OutOfMemoryException)
        {
            string file = sources.Count > 0 ? sources[0].FileName : "";
            diagnostics.Error(new SourcePosition(file, 1, 1), Messages.Generic("Internal compiler error: " + e.Message));
        }
        success &= !diagnostics.HasErrors;
        return (diagnostics.Sorted(), success);
    }

    private static bool Run(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, bool debug, JScriptEmitHooks emit, Backend backend, DiagnosticBag diagnostics)
    {
        var programs = new List<ProgramNode>();
        foreach (var source in sources)
        {
            var variables = ConditionalExpressionEvaluator.PredefinedVariables(debug);
            programs.Add(Parser.Parse(source.Text, source.FileName, diagnostics, variables));
        }
        if (diagnostics.HasErrors) return false;
        var allReferences = WithRuntime(references);
        var types = new TypeResolver(allReferences);
        var program = new Checker(diagnostics, types).Check(programs);
        if (diagnostics.HasErrors) return false;
        var files = new FileNameMap();
        string code = new Lowerer(program, types, files).Lower();
        emit.Cancellation.ThrowIfCancellationRequested();
        return backend(code, types.Compilation, new ScriptPositions(files, sources), diagnostics);
    }

    private static List<MetadataReference> WithRuntime(IReadOnlyList<MetadataReference> references)
    {
        var all = new List<MetadataReference>(references);
        string runtimeName = Path.GetFileName(typeof(Runtime.JSObject).Assembly.Location);
        bool hasRuntime = references.OfType<PortableExecutableReference>().Any(r => string.Equals(Path.GetFileName(r.FilePath), runtimeName, StringComparison.OrdinalIgnoreCase));
        if (!hasRuntime) all.Add(RuntimeReference.Value);
        return all;
    }

    /// <summary>The C# a compilation would produce, for inspection and tests.</summary>
    public static string? LowerToCSharp(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, out IReadOnlyList<JScriptDiagnostic> diagnostics)
    {
        var (code, found) = CompilerThread.Run(() => LowerOnThisThread(sources, references));
        diagnostics = found;
        return code;
    }

    private static (string? Code, IReadOnlyList<JScriptDiagnostic> Diagnostics) LowerOnThisThread(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references)
    {
        var bag = new DiagnosticBag();
        var programs = sources.Select(s => Parser.Parse(s.Text, s.FileName, bag, ConditionalExpressionEvaluator.PredefinedVariables(false))).ToList();
        string? code = null;
        if (!bag.HasErrors)
        {
            var types = new TypeResolver(WithRuntime(references));
            var program = new Checker(bag, types).Check(programs);
            if (!bag.HasErrors) code = new Lowerer(program, types, new FileNameMap()).Lower();
        }
        return (code, bag.Sorted());
    }
}
