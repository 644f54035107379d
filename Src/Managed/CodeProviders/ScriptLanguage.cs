using System.CodeDom;
using System.CodeDom.Compiler;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>What the script compiler needs to know about one language.</summary>
internal abstract class ScriptLanguage
{
    /// <summary>Distinguishes the language's compilation templates.</summary>
    public abstract string Name { get; }

    /// <summary>Extension of the names given to in-memory sources, with the dot.</summary>
    public abstract string SourceExtension { get; }

    /// <summary>The compiler's error number for an output file that cannot be written.</summary>
    public abstract string OutputFileErrorNumber { get; }

    /// <summary>The compiler's error number for code nested too deeply.</summary>
    public abstract string NestingErrorNumber { get; }

    public abstract SyntaxTree Parse(string text, string path, bool debug);

    /// <summary>The tree with the guard's checks, every position as parsed.</summary>
    public abstract SyntaxTree AddChecks(SyntaxTree tree);

    /// <summary>The tokens of the text, lexed without parsing.</summary>
    public abstract IEnumerable<SyntaxToken> Tokenize(string text, bool debug);

    /// <summary>The position of the first statement nested deeper than <paramref name="maxDepth"/> blocks that have no brackets.</summary>
    public virtual int? FirstTooDeepBlock(IEnumerable<SyntaxToken> tokens, int maxDepth) => null;

    /// <summary>The position of the first assignment nested in more than <paramref name="maxDepth"/> parentheses, where the parser cannot take that.</summary>
    public virtual int? FirstTooDeepAssignment(IEnumerable<SyntaxToken> tokens, int maxDepth) => null;

    /// <summary>A compilation of this name with these references, no sources and default options.</summary>
    public abstract Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references);

    public abstract CompilationOptions CreateOptions(CompilerParameters parameters);

    /// <summary>The compilation to emit: the sources as written, or rewritten where the language's defaults mislead.</summary>
    public virtual Compilation Prepare(Compilation compilation) => compilation;

    /// <summary>Where a location in the prepared compilation is in the sources as written.</summary>
    public virtual Location AsWritten(Location location) => location;

    /// <summary>Writes one import directive, under its line pragma when it has one.</summary>
    public abstract void WriteImport(TextWriter writer, string namespaceName, CodeLinePragma? pragma);

    /// <summary>
    /// The line that starts generated source, hiding the generator's own code from stack traces and
    /// the debugger (code under a line pragma stays visible); null where the language has none.
    /// </summary>
    public virtual string? HiddenCodeLine => null;

    protected static OutputKind OutputKindOf(CompilerParameters parameters) =>
        parameters.GenerateExecutable ? OutputKind.ConsoleApplication : OutputKind.DynamicallyLinkedLibrary;

    protected static OptimizationLevel OptimizationOf(CompilerParameters parameters) =>
        parameters.IncludeDebugInformation ? OptimizationLevel.Debug : OptimizationLevel.Release;

    protected static string? MainTypeOf(CompilerParameters parameters) =>
        string.IsNullOrEmpty(parameters.MainClass) ? null : parameters.MainClass;

    protected static ReportDiagnostic WarningReportOf(CompilerParameters parameters) =>
        parameters.TreatWarningsAsErrors ? ReportDiagnostic.Error : ReportDiagnostic.Default;
}
