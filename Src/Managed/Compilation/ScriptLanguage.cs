using System.CodeDom.Compiler;
using System.Collections.Immutable;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>One script source and the file name its positions are reported under.</summary>
internal sealed record NamedSource(string Text, string FileName);

/// <summary>
/// What a language's front end made of its sources: the syntax trees Roslyn compiles, or none when it found
/// errors; and every diagnostic of the compile as the script's author reads it, given Roslyn's on those trees
/// (none when the front end failed), the compilation that reported them (none before one was made) and the name the
/// image is emitted under.
/// </summary>
internal sealed record FrontEndResult(
    ImmutableArray<SyntaxTree> Trees,
    Func<ImmutableArray<Diagnostic>, Compilation?, string, ImmutableArray<ScriptDiagnostic>> Describe)
{
    public bool Succeeded => !Trees.IsDefault;

    public static FrontEndResult Failed(Func<string, ImmutableArray<ScriptDiagnostic>> errors) =>
        new(default, (_, _, emittedName) => errors(emittedName));
}

/// <summary>
/// What differs from one script language to another. The compile pipeline (<see cref="ScriptCompiler"/>) does the
/// rest once for all: cache, threads, bounds, emit, output files and the fitting of diagnostics.
/// </summary>
internal abstract class ScriptLanguage
{
    /// <summary>Distinguishes the language's compilation templates and cache entries.</summary>
    public abstract string Name { get; }

    /// <summary>The compiler's error number for an output file that cannot be written.</summary>
    public abstract string OutputFileErrorNumber { get; }

    /// <summary>How the head of a procedure is read: comments, imports, line breaks.</summary>
    public abstract ProcedureHeadRules HeadRules { get; }

    /// <summary>
    /// What besides the component's build changes the output: the builds of the language's own compiler and runtime.
    /// A language of another assembly counts that assembly's build.
    /// </summary>
    public virtual IReadOnlyList<string> VersionParts =>
        GetType().Assembly == typeof(ScriptLanguage).Assembly ? [] : [GetType().Module.ModuleVersionId.ToString()];

    /// <summary>The file name a source without one is reported under.</summary>
    public abstract string SourceName(string assemblyName, int index, int count);

    /// <summary>The name the compiled code knows a source of this file name by.</summary>
    public virtual string DocumentName(string fileName) => fileName;

    /// <summary>A new CodeDOM provider that compiles through the pipeline.</summary>
    public abstract CodeDomProvider CreateProvider(CancellationToken cancellation);

    /// <summary>The procedure wrapped into class Main with method Execute, as source text.</summary>
    public abstract string WriteProcedure(ProcedureText procedure);

    /// <summary>The sources a program is compiled with besides its own: its Main.Execute, and what the language's programs import.</summary>
    public virtual IReadOnlyList<string> ProgramSupport =>
        throw new NotSupportedException($"{Name} has no program form: compile a whole source or a procedure.");

    internal static bool IsProgram(CompilerParameters parameters) => parameters is ScriptCompilerParameters { IsProgram: true };

    internal static LanguageSettings LanguageSettingsOf(CompilerParameters parameters) =>
        (parameters as ScriptCompilerParameters)?.LanguageSettings ?? LanguageSettings.Default;

    /// <summary>The trees to compile, each as parsed or lowered, before the guard's checks are added.</summary>
    /// <param name="referencesOnly">A compilation of the references alone, for a front end that binds names itself.</param>
    public abstract FrontEndResult Build(IReadOnlyList<NamedSource> sources, ReferenceSet references, Func<Compilation> referencesOnly,
        string assemblyName, CompilerParameters parameters, CancellationToken cancellation);

    /// <summary>The tree with the guard's checks, every position as built.</summary>
    /// <param name="bound">A compilation of the trees as built, for what only binding tells; bound only when asked.</param>
    public abstract SyntaxTree AddChecks(SyntaxTree tree, Compilation bound);

    /// <summary>A compilation of this name with these references, no sources and default options.</summary>
    public abstract Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references);

    public abstract CompilationOptions CreateOptions(CompilerParameters parameters);

    /// <summary>
    /// The compilation to emit in place of <paramref name="compilation"/>, whose image <paramref name="image"/> is:
    /// the compilation itself, or its sources rewritten where the language's defaults mislead.
    /// </summary>
    public virtual Compilation Prepare(Compilation compilation, ImmutableArray<byte> image) => compilation;

    internal static OptimizationLevel OptimizationOf(CompilerParameters parameters) =>
        parameters switch
        {
            ScriptCompilerParameters { Optimize: true } => OptimizationLevel.Release,
            ScriptCompilerParameters => OptimizationLevel.Debug,
            _ => parameters.IncludeDebugInformation ? OptimizationLevel.Debug : OptimizationLevel.Release,
        };
}
