using System.CodeDom.Compiler;

namespace Ambrel.CodeProviders;

/// <summary>Compiler parameters with the choices of this component's compilers.</summary>
public sealed class ScriptCompilerParameters : CompilerParameters
{
    /// <summary>
    /// Whether the compile cache of the user may answer this compilation and keep its output; true by
    /// default. The cache is also off for the whole process when the environment variable
    /// <c>AMBREL_COMPILE_CACHE</c> is <c>0</c> or <c>off</c>.
    /// </summary>
    public bool UseCompileCache { get; set; } = true;

    /// <summary>
    /// The output path is a new name that no one else knows until the results give it, so that its files
    /// are written in place rather than under a temporary name.
    /// </summary>
    internal bool OutputIsNew { get; set; }

    /// <summary>How many diagnostics the compilation reports at most; one more line tells how many were left out.</summary>
    public int MaxDiagnostics { get; set; } = DiagnosticLimit.Default;

    /// <summary>
    /// Whether the code is optimized; false by default, which gives every statement its line, the runtime's own
    /// checks included, and every method its frame. A plain <see cref="CompilerParameters"/> is optimized unless
    /// it asks for debug information.
    /// </summary>
    public bool Optimize { get; set; }

    /// <summary>
    /// Whether the sources are a program: an executable with the language's program defaults, whose
    /// generated Main.Execute runs its entry point.
    /// </summary>
    public bool IsProgram { get; set; }

    /// <summary>
    /// Whether JScript scripts are read in fast mode, true by default: variables must be declared and functions are
    /// constants. Off, an assignment to an undeclared name makes a global and code outside any instance sees the
    /// global object as <c>this</c>.
    /// </summary>
    public bool JScriptFastMode { get; set; } = true;

    /// <summary>The C# and VB language version, the C# nullable context and unsafe code; the defaults unless set.</summary>
    public LanguageSettings LanguageSettings { get; set; } = LanguageSettings.Default;

    /// <summary>Whether JScript scripts have the global function <c>print</c>, which writes a line to the standard output.</summary>
    public bool JScriptPrint { get; set; }

    /// <summary>
    /// The name the script knows its own text by: its stack traces, <c>[CallerFilePath]</c> and its symbols'
    /// documents. Empty by default, which keeps the names of the sources and line pragmas. Diagnostics keep those.
    /// </summary>
    public string ScriptName { get; set; } = "";

    /// <summary>Whether the sources are a procedure wrapped into Main.Execute (<see cref="DomainCompilation"/>).</summary>
    internal bool IsProcedure { get; set; }

    /// <summary>Whether the JScript script is the text of eval, compiled at run time (<see cref="JScriptEvalCompiler"/>).</summary>
    internal bool JScriptEvalCode { get; set; }

    /// <summary>A cache other than the user's, for tests.</summary>
    internal CompileCache.CompileCache? Cache { get; set; }
}
