using System.CodeDom.Compiler;
using System.Collections.Immutable;
using Ambrel.CodeProviders.Checks;
using Ambrel.Execution;
using Ambrel.JScript;
using Ambrel.JScript.CodeDom;
using Ambrel.JScript.Lowering;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.CodeProviders;

/// <summary>
/// JScript: its front end parses, checks and lowers the scripts to a C# tree, which gets the checks a C# script
/// gets; Roslyn's errors on that tree are reported at the scripts' positions in JScript's words.
/// </summary>
internal sealed class JScriptScriptLanguage : ScriptLanguage
{
    public static JScriptScriptLanguage Instance { get; } = new();

    private JScriptScriptLanguage()
    {
    }

    public override string Name => "JScript";

    public override string OutputFileErrorNumber => "JS1253";

    public override ProcedureHeadRules HeadRules { get; } = new("//", "/*", "*/", "import", new LineBreaks("\r\n\u2028\u2029"));

    /// <summary>The JScript compiler's build and its runtime library's, which every output references.</summary>
    public override IReadOnlyList<string> VersionParts { get; } =
        [typeof(JScriptCompiler).Module.ModuleVersionId.ToString(), typeof(JScript.Runtime.JSObject).Module.ModuleVersionId.ToString()];

    /// <summary>A single script has no file name; several are numbered.</summary>
    public override string SourceName(string assemblyName, int index, int count) => count == 1 ? "" : $"source{index + 1}.js";

    /// <summary>The name of the lowered code's line directives.</summary>
    public override string DocumentName(string fileName) => FileNameMap.DirectiveNameOf(fileName);

    private const string ProcedureMethod = LoadedAssembly.MainClassName + "." + LoadedAssembly.MainMethodName;

    public override CodeDomProvider CreateProvider(CancellationToken cancellation) => new JScriptScriptProvider { Cancellation = cancellation };

    public override string WriteProcedure(ProcedureText procedure) => JScriptModelWriter.Write(DomainCompilation.CreateCompileUnit(procedure));

    public override FrontEndResult Build(IReadOnlyList<NamedSource> sources, ReferenceSet references, Func<Compilation> referencesOnly,
        string assemblyName, CompilerParameters parameters, CancellationToken cancellation)
    {
        var options = parameters is ScriptCompilerParameters given
            ? new JScriptOptions(given.JScriptFastMode, given.JScriptPrint, given.JScriptEvalCode, given.IsProcedure ? ProcedureMethod : null)
            : JScriptOptions.Default;
        var lowering = JScriptCompiler.Lower([.. sources.Select(source => new JScriptSource(source.Text, source.FileName))],
            (CSharpCompilation)referencesOnly(), parameters.IncludeDebugInformation, options, cancellation);
        ImmutableArray<ScriptDiagnostic> Described(IReadOnlyList<JScriptDiagnostic> diagnostics) =>
            [.. diagnostics.Select(d => new ScriptDiagnostic(d.FileName, d.Line, d.Column, d.Code, references.AsGiven(d.Message), d.IsWarning))];
        return lowering.Tree is { } tree
            ? new FrontEndResult([tree], (diagnostics, compilation, _) => Described(lowering.With(diagnostics, compilation)))
            : FrontEndResult.Failed(_ => Described(lowering.Diagnostics));
    }

    public override SyntaxTree AddChecks(SyntaxTree tree, Compilation bound) => CSharpChecks.Add(tree, bound);

    public override Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references) =>
        CSharpCompilation.Create(
            assemblyName, references: JScriptCompiler.WithRuntime(references), options: new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary));

    public override CompilationOptions CreateOptions(CompilerParameters parameters) =>
        new CSharpCompilationOptions(
            OutputKind.DynamicallyLinkedLibrary,
            optimizationLevel: OptimizationOf(parameters),
            nullableContextOptions: NullableContextOptions.Annotations,
            concurrentBuild: false);
}
