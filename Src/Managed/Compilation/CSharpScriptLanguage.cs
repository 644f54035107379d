using System.CodeDom;
using System.CodeDom.Compiler;
using System.Text;
using Ambrel.CodeProviders.Checks;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Text;

namespace Ambrel.CodeProviders;

internal sealed class CSharpScriptLanguage : RoslynParsedLanguage
{
    private const int DefaultWarningLevel = 4;

    public static CSharpScriptLanguage Instance { get; } = new();

    private CSharpScriptLanguage()
    {
    }

    public override string Name => "C#";

    public override string SourceExtension => ".cs";

    public override string OutputFileErrorNumber => "CS2012";

    public override string NestingErrorNumber => "CS8078";

    public override ProcedureHeadRules HeadRules { get; } = new("//", "/*", "*/", "using", LineBreaks.Roslyn);

    public override CodeDomProvider CreateProvider(CancellationToken cancellation) => new CSharpScriptProvider { Cancellation = cancellation };

    public override SyntaxTree Parse(string text, string path, bool debug) =>
        CSharpSyntaxTree.ParseText(
            SourceText.From(text, Encoding.UTF8), debug ? ParseOptions.Debug : ParseOptions.Release, path);

    public override SyntaxTree WithLanguageVersion(SyntaxTree tree, string version) =>
        CSharpSyntaxTree.ParseText(tree.GetText(), ((CSharpParseOptions)tree.Options).WithLanguageVersion(ParsedVersion(version)), tree.FilePath);

    private static LanguageVersion ParsedVersion(string version) =>
        LanguageVersionFacts.TryParse(version, out LanguageVersion parsed) ? parsed
            : throw new ArgumentException($"'{version}' is not a C# language version: LangVersion takes a number such as 12, or default, latest, latestmajor or preview.");

    public override IEnumerable<SyntaxToken> Tokenize(string text, bool debug) =>
        SyntaxFactory.ParseTokens(text, options: debug ? ParseOptions.Debug : ParseOptions.Release);

    public override int? FirstTooDeepAssignment(IEnumerable<SyntaxToken> tokens, int maxDepth) =>
        CSharpAssignmentDepth.FirstTooDeep(tokens, maxDepth);

    public override SyntaxTree AddChecks(SyntaxTree tree, Compilation bound) => CSharpChecks.Add(tree, bound);

    public override Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references) =>
        CSharpCompilation.Create(
            assemblyName, references: references, options: new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary));

    public override CompilationOptions CreateOptions(CompilerParameters parameters) =>
        new CSharpCompilationOptions(
            OutputKindOf(parameters),
            mainTypeName: MainTypeOf(parameters),
            optimizationLevel: OptimizationOf(parameters),
            checkOverflow: false,
            allowUnsafe: LanguageSettingsOf(parameters).AllowsUnsafe,
            warningLevel: parameters.WarningLevel < 0 ? DefaultWarningLevel : parameters.WarningLevel,
            generalDiagnosticOption: WarningReportOf(parameters),
            specificDiagnosticOptions: UnifiedReferenceWarnings,
            concurrentBuild: false,
            nullableContextOptions: NullableContextOf(parameters));

    // A library built against an older version of a framework assembly binds to this framework's: the
    // SDK's builds leave these warnings out too.
    private static readonly Dictionary<string, ReportDiagnostic> UnifiedReferenceWarnings = new()
    {
        ["CS1701"] = ReportDiagnostic.Suppress,
        ["CS1702"] = ReportDiagnostic.Suppress,
    };

    private static NullableContextOptions NullableContextOf(CompilerParameters parameters) =>
        LanguageSettingsOf(parameters).NullableContext.ToLowerInvariant() switch
        {
            "" => IsProgram(parameters) ? NullableContextOptions.Enable : NullableContextOptions.Disable,
            "enable" => NullableContextOptions.Enable,
            "disable" => NullableContextOptions.Disable,
            "warnings" => NullableContextOptions.Warnings,
            "annotations" => NullableContextOptions.Annotations,
            var other => throw new ArgumentException(
                $"'{other}' is not a nullable context: Nullable takes enable, disable, warnings or annotations."),
        };

    public override IReadOnlyList<string> ProgramSupport => ProgramSources.CSharp;

    public override void WriteImport(TextWriter writer, string namespaceName, CodeLinePragma? pragma)
    {
        if (pragma is null)
        {
            writer.WriteLine($"using {namespaceName};");
            return;
        }
        writer.WriteLine($"#line {pragma.LineNumber} \"{pragma.FileName}\"");
        writer.WriteLine($"using {namespaceName};");
        writer.WriteLine("#line default");
        writer.WriteLine(HiddenCodeLine);
    }

    // A check the JIT inserts in a procedure (an index, a null) fails at the method's first
    // instruction, which is in the wrapper: hidden, its frame has no line rather than a wrong one.
    public override string HiddenCodeLine => "#line hidden";

    public override string LateBoundType => "dynamic";

    /// <summary>Apart, so that a compilation the cache answers never loads the compiler.</summary>
    private static class ParseOptions
    {
        public static readonly CSharpParseOptions Release = Create();
        public static readonly CSharpParseOptions Debug = Create("DEBUG");

        private static CSharpParseOptions Create(params string[] symbols) =>
            new(LanguageVersion.Latest, DocumentationMode.None, SourceCodeKind.Regular, symbols);
    }
}
