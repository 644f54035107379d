using System.CodeDom;
using System.CodeDom.Compiler;
using System.Collections.Immutable;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>A language whose scripts Roslyn parses as written: C# and VB.</summary>
internal abstract class RoslynParsedLanguage : ScriptLanguage
{
    /// <summary>Extension of the names given to in-memory sources, with the dot.</summary>
    public abstract string SourceExtension { get; }

    /// <summary>The compiler's error number for code nested too deeply.</summary>
    public abstract string NestingErrorNumber { get; }

    public abstract SyntaxTree Parse(string text, string path, bool debug);

    /// <summary>The tree parsed again in the language version LangVersion names. Throws an ArgumentException for a name the compiler does not know.</summary>
    public abstract SyntaxTree WithLanguageVersion(SyntaxTree tree, string version);

    /// <summary>The tokens of the text, lexed without parsing.</summary>
    public abstract IEnumerable<SyntaxToken> Tokenize(string text, bool debug);

    /// <summary>The position of the first statement nested deeper than <paramref name="maxDepth"/> blocks that have no brackets.</summary>
    public virtual int? FirstTooDeepBlock(IEnumerable<SyntaxToken> tokens, int maxDepth) => null;

    /// <summary>The position of the first assignment nested in more than <paramref name="maxDepth"/> parentheses, where the parser cannot take that.</summary>
    public virtual int? FirstTooDeepAssignment(IEnumerable<SyntaxToken> tokens, int maxDepth) => null;

    /// <summary>Where a location in the prepared compilation is in the sources as written.</summary>
    public virtual Location AsWritten(Location location) => location;

    /// <summary>Writes one import directive, under its line pragma when it has one.</summary>
    public abstract void WriteImport(TextWriter writer, string namespaceName, CodeLinePragma? pragma);

    /// <summary>
    /// The line that starts generated source, hiding the generator's own code from stack traces and
    /// the debugger (code under a line pragma stays visible); null where the language has none.
    /// </summary>
    public virtual string? HiddenCodeLine => null;

    /// <summary>How an automation-object parameter without a type name is declared: the language's late-bound object.</summary>
    public virtual string LateBoundType => "System.Object";

    /// <summary>Names carry the assembly name, so that a renamed image's messages and symbols can be renamed with it.</summary>
    public override string SourceName(string assemblyName, int index, int count) => $"{assemblyName}.{index}{SourceExtension}";

    public override string WriteProcedure(ProcedureText procedure)
    {
        using var provider = CreateProvider(CancellationToken.None);
        return WithoutGeneratedHeader(DomSourceWriter.Write(provider, this, [DomainCompilation.CreateCompileUnit(procedure, LateBoundType)])[0]);
    }

    /// <summary>
    /// The source without the generator's opening comment, which marks the whole file generated: the compiler
    /// would take the procedure, the user's own text, for generated code and word or leave out its warnings so.
    /// </summary>
    private string WithoutGeneratedHeader(string source)
    {
        string[] lines = source.Split('\n');
        bool IsComment(string line) => line.StartsWith(HeadRules.LineComment, StringComparison.Ordinal);
        int head = 0;
        while (head < lines.Length && (IsComment(lines[head]) || lines[head].TrimEnd('\r') == HiddenCodeLine))
            head++;
        return string.Join('\n', lines.Take(head).Where(line => !IsComment(line)).Concat(lines.Skip(head)));
    }

    /// <summary>Each source parsed, unless one nests deeper than the bounds: then its error alone.</summary>
    public override FrontEndResult Build(IReadOnlyList<NamedSource> sources, ReferenceSet references, Func<Compilation> referencesOnly,
        string assemblyName, CompilerParameters parameters, CancellationToken cancellation)
    {
        bool debug = parameters.IncludeDebugInformation;
        string version = LanguageSettingsOf(parameters).LanguageVersion;
        var trees = ImmutableArray.CreateBuilder<SyntaxTree>(sources.Count);
        foreach (var source in sources)
        {
            var tree = NestingLimit.Parse(this, source.Text, source.FileName, debug, out var tooDeep);
            if (tooDeep is not null)
            {
                return FrontEndResult.Failed(emittedName => [CompilerErrors.From(tooDeep, references, assemblyName, emittedName, tooDeep.Location)]);
            }
            trees.Add(version.Length == 0 ? tree! : WithLanguageVersion(tree!, version));
        }
        return new FrontEndResult(trees.MoveToImmutable(), (diagnostics, _, emittedName) =>
        [
            .. diagnostics
                .Where(CompilerErrors.IsReported)
                .Select(diagnostic => CompilerErrors.From(diagnostic, references, assemblyName, emittedName, AsWritten(diagnostic.Location))),
        ]);
    }

    protected static OutputKind OutputKindOf(CompilerParameters parameters) =>
        parameters.GenerateExecutable ? OutputKind.ConsoleApplication : OutputKind.DynamicallyLinkedLibrary;

    protected static string? MainTypeOf(CompilerParameters parameters) =>
        string.IsNullOrEmpty(parameters.MainClass) ? null : parameters.MainClass;

    protected static ReportDiagnostic WarningReportOf(CompilerParameters parameters) =>
        parameters.TreatWarningsAsErrors ? ReportDiagnostic.Error : ReportDiagnostic.Default;
}
