using Ambrel.CodeProviders;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Emit;
using Ambrel.JScript.Lowering;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;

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

/// <summary>Compiles JScript sources into a .NET library.</summary>
public static class JScriptCompiler
{
    private static readonly Lazy<MetadataReference> RuntimeReference =
        new(() => MetadataReference.CreateFromFile(typeof(Runtime.JSObject).Assembly.Location));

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
        return CompilerThread.Run(() => CompileOnThisThread(sources, references, outputPath, includeDebugInformation, hooks), hooks.Cancellation);
    }

    private static JScriptCompileResult CompileOnThisThread(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, string outputPath, bool debug, JScriptEmitHooks emit)
    {
        var diagnostics = new DiagnosticBag();
        bool success = false;
        try
        {
            success = Run(sources, references, outputPath, debug, emit, diagnostics);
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
        return new JScriptCompileResult(diagnostics.Sorted(), success, success ? Path.GetFullPath(outputPath) : null);
    }

    private static bool Run(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, string outputPath, bool debug, JScriptEmitHooks emit, DiagnosticBag diagnostics)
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
        return RoslynBackend.Compile(code, types.Compilation, outputPath, debug, new ScriptPositions(files, sources), diagnostics, emit);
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
