using System.Collections.Immutable;
using System.CodeDom;
using System.CodeDom.Compiler;
using System.Text;
using Ambrel.CodeProviders.Checks;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Text;
using Microsoft.CodeAnalysis.VisualBasic;

namespace Ambrel.CodeProviders;

internal sealed class VisualBasicScriptLanguage : RoslynParsedLanguage
{
    // Without _MYTYPE=Empty the compiler adds the desktop "My" types, which reference assemblies we lack.
    private static readonly KeyValuePair<string, object> EmptyMyType = new("_MYTYPE", "Empty");
    private static readonly KeyValuePair<string, object> Debug = new("DEBUG", true);

    public static VisualBasicScriptLanguage Instance { get; } = new();

    private VisualBasicScriptLanguage()
    {
    }

    public override string Name => "VB";

    public override string SourceExtension => ".vb";

    public override string OutputFileErrorNumber => "BC2012";

    public override string NestingErrorNumber => "BC37241";

    public override ProcedureHeadRules HeadRules { get; } = new("'", "", "", "Imports", LineBreaks.Roslyn);

    public override CodeDomProvider CreateProvider(CancellationToken cancellation) => new VisualBasicScriptProvider { Cancellation = cancellation };

    public override SyntaxTree Parse(string text, string path, bool debug) =>
        VisualBasicSyntaxTree.ParseText(SourceText.From(text, Encoding.UTF8), ParseOptionsFor(debug), path);

    public override SyntaxTree WithLanguageVersion(SyntaxTree tree, string version) =>
        VisualBasicSyntaxTree.ParseText(tree.GetText(), ((VisualBasicParseOptions)tree.Options).WithLanguageVersion(ParsedVersion(version)), tree.FilePath);

    private static LanguageVersion ParsedVersion(string version)
    {
        LanguageVersion parsed = default;
        return LanguageVersionFacts.TryParse(version, ref parsed) ? parsed
            : throw new ArgumentException($"'{version}' is not a VB language version: LangVersion takes a number such as 16.9, or default, latest or preview.");
    }

    public override IEnumerable<SyntaxToken> Tokenize(string text, bool debug) => SyntaxFactory.ParseTokens(text);

    public override int? FirstTooDeepBlock(IEnumerable<SyntaxToken> tokens, int maxDepth) =>
        VisualBasicBlockDepth.FirstTooDeep(tokens, maxDepth);

    public override SyntaxTree AddChecks(SyntaxTree tree, Compilation bound) => VisualBasicChecks.Add(tree);

    public override Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references) =>
        VisualBasicCompilation.Create(
            assemblyName, references: references, options: new VisualBasicCompilationOptions(OutputKind.DynamicallyLinkedLibrary));

    public override CompilationOptions CreateOptions(CompilerParameters parameters) =>
        new VisualBasicCompilationOptions(
            OutputKindOf(parameters),
            mainTypeName: MainTypeOf(parameters),
            rootNamespace: "",
            globalImports: IsProgram(parameters) ? ProgramSources.VisualBasicImports.Select(GlobalImport.Parse) : null,
            optionStrict: OptionStrict.Off,
            optionInfer: true,
            optionExplicit: true,
            optionCompareText: false,
            parseOptions: LanguageSettingsOf(parameters).LanguageVersion is { Length: > 0 } version
                ? ParseOptionsFor(parameters.IncludeDebugInformation).WithLanguageVersion(ParsedVersion(version))
                : ParseOptionsFor(parameters.IncludeDebugInformation),
            optimizationLevel: OptimizationOf(parameters),
            // Warning level 0 turns warnings off; VB has no finer levels.
            generalDiagnosticOption: parameters.WarningLevel == 0 ? ReportDiagnostic.Suppress : WarningReportOf(parameters),
            concurrentBuild: false);

    public override IReadOnlyList<string> ProgramSupport => ProgramSources.VisualBasic;

    public override Compilation Prepare(Compilation compilation, ImmutableArray<byte> image) =>
        LateBoundArguments.PassByValue(compilation, image);

    public override Location AsWritten(Location location) => LateBoundArguments.AsWritten(location);

    public override void WriteImport(TextWriter writer, string namespaceName, CodeLinePragma? pragma)
    {
        if (pragma is null)
        {
            writer.WriteLine($"Imports {namespaceName}");
            return;
        }
        writer.WriteLine($"#ExternalSource(\"{pragma.FileName}\", {pragma.LineNumber})");
        writer.WriteLine($"Imports {namespaceName}");
        writer.WriteLine("#End ExternalSource");
    }

    private static VisualBasicParseOptions ParseOptionsFor(bool debug) => debug ? ParseOptions.Debug : ParseOptions.Release;

    /// <summary>Apart, so that a compilation the cache answers never loads the compiler.</summary>
    private static class ParseOptions
    {
        public static readonly VisualBasicParseOptions Release = CreateParseOptions([EmptyMyType]);
        public static readonly VisualBasicParseOptions Debug = CreateParseOptions([EmptyMyType, VisualBasicScriptLanguage.Debug]);
    }

    private static VisualBasicParseOptions CreateParseOptions(IEnumerable<KeyValuePair<string, object>> symbols) =>
        new(LanguageVersion.Latest, DocumentationMode.None, SourceCodeKind.Regular, symbols);
}
