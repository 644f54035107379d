using System.Text;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Emit;
using Ambrel.JScript.Lowering;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript;

/// <summary>
/// What the front end made of the scripts: the lowered C# as a syntax tree, and how Roslyn's diagnostics on that
/// tree read in the scripts.
/// </summary>
public sealed class JScriptLowering
{
    private readonly DiagnosticBag _diagnostics;
    private readonly ScriptPositions? _positions;

    internal JScriptLowering(DiagnosticBag diagnostics, SyntaxTree? tree, ScriptPositions? positions)
    {
        _diagnostics = diagnostics;
        Tree = tree;
        _positions = positions;
    }

    /// <summary>The lowered program; null when the scripts have errors.</summary>
    public SyntaxTree? Tree { get; }

    /// <summary>The scripts' own diagnostics, by file and position.</summary>
    public IReadOnlyList<JScriptDiagnostic> Diagnostics => _diagnostics.Sorted();

    /// <summary>
    /// The scripts' diagnostics together with the errors Roslyn reported on the lowered tree, each at its place in
    /// the scripts and in JScript's words, read from the nodes and symbols of <paramref name="compilation"/> that
    /// reported them. Roslyn's warnings are about generated code and are left out.
    /// </summary>
    public IReadOnlyList<JScriptDiagnostic> With(IEnumerable<Diagnostic> compilerDiagnostics, Compilation? compilation)
    {
        if (_positions is null) return Diagnostics;
        var all = _diagnostics.Copy();
        var messages = new RoslynMessages(compilation);
        foreach (var diagnostic in compilerDiagnostics.Where(d => d.Severity == DiagnosticSeverity.Error))
        {
            all.Error(_positions.Of(diagnostic.Location), messages.Reword(diagnostic));
        }
        return all.Sorted();
    }
}

/// <summary>The JScript front end: parses, checks and lowers scripts to C# for the component's compile pipeline.</summary>
public static class JScriptCompiler
{
    private const string GeneratedPath = "ambrel_generated.cs";

    private static readonly CSharpParseOptions LoweredParseOptions = new(LanguageVersion.Latest);

    /// <summary>The runtime library every compiled script references.</summary>
    public static MetadataReference RuntimeReference => Runtime.Value;

    private static readonly Lazy<MetadataReference> Runtime =
        new(() => MetadataReference.CreateFromFile(typeof(Ambrel.JScript.Runtime.JSObject).Assembly.Location));

    /// <summary>
    /// Lowers the scripts against the types of <paramref name="references"/>, a compilation of the references alone
    /// (the runtime library among them). A failure of the compiler itself is reported as an error of the first script.
    /// </summary>
    public static JScriptLowering Lower(IReadOnlyList<JScriptSource> sources, CSharpCompilation references, bool debug,
        JScriptOptions options, CancellationToken cancellation = default)
    {
        ArgumentNullException.ThrowIfNull(sources);
        ArgumentNullException.ThrowIfNull(references);
        ArgumentNullException.ThrowIfNull(options);
        var diagnostics = new DiagnosticBag();
        try
        {
            var files = new FileNameMap();
            string? code = LowerToText(sources, new TypeResolver(references), debug, options, files, diagnostics);
            if (code is null) return new JScriptLowering(diagnostics, null, null);
            cancellation.ThrowIfCancellationRequested();
            var tree = CSharpSyntaxTree.ParseText(code, LoweredParseOptions, GeneratedPath, Encoding.UTF8, cancellation);
            return new JScriptLowering(diagnostics, tree, new ScriptPositions(files, sources));
        }
        catch (OperationCanceledException) when (cancellation.IsCancellationRequested)
        {
            throw;
        }
        catch (Exception e) when (e is not OutOfMemoryException)
        {
            string file = sources.Count > 0 ? sources[0].FileName : "";
            diagnostics.Error(new SourcePosition(file, 1, 1), Messages.Generic("JS1353", "Internal compiler error: " + e.Message));
            return new JScriptLowering(diagnostics, null, null);
        }
    }

    /// <summary>The C# a compilation would produce, for inspection and tests; the runtime library is added to the references.</summary>
    public static string? LowerToCSharp(IReadOnlyList<JScriptSource> sources, IReadOnlyList<MetadataReference> references, out IReadOnlyList<JScriptDiagnostic> diagnostics)
    {
        var bag = new DiagnosticBag();
        string? code = LowerToText(sources, new TypeResolver(WithRuntime(references)), debug: false, JScriptOptions.Default, new FileNameMap(), bag);
        diagnostics = bag.Sorted();
        return code;
    }

    /// <summary><paramref name="references"/>, and the runtime library unless a reference of its file name is among them.</summary>
    public static IReadOnlyList<MetadataReference> WithRuntime(IEnumerable<MetadataReference> references)
    {
        var all = new List<MetadataReference>(references);
        string runtimeName = Path.GetFileName(typeof(Ambrel.JScript.Runtime.JSObject).Assembly.Location);
        bool hasRuntime = all.OfType<PortableExecutableReference>().Any(r => string.Equals(Path.GetFileName(r.FilePath), runtimeName, StringComparison.OrdinalIgnoreCase));
        if (!hasRuntime) all.Add(RuntimeReference);
        return all;
    }

    private static string? LowerToText(IReadOnlyList<JScriptSource> sources, TypeResolver types, bool debug, JScriptOptions options, FileNameMap files,
        DiagnosticBag diagnostics)
    {
        var programs = new List<ProgramNode>();
        foreach (var source in sources)
        {
            programs.Add(Parser.Parse(source.Text, source.FileName, diagnostics, ConditionalExpressionEvaluator.PredefinedVariables(debug)));
        }
        if (diagnostics.HasErrors) return null;
        var program = new Checker(diagnostics, types, options).Check(programs);
        if (diagnostics.HasErrors) return null;
        return new Lowerer(program, types, files).Lower();
    }
}
