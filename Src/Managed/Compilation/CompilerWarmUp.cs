using Ambrel.Interop;

namespace Ambrel.CodeProviders;

/// <summary>
/// Compiles small C# procedures on background threads when the component starts, so that the first
/// compilation a host asks for finds the cache lookup and the compiler's code ready and the framework
/// bound for its output names: one thread binds the framework and compiles against it, the others
/// meanwhile run the rest of the compiler's code against the core library alone, which needs no such
/// binding. Off when the environment variable <c>AMBREL_WARM_UP</c> is <c>0</c> or <c>off</c>; with <c>miss</c>
/// only the cache lookup is prepared at start, and the compilations begin with the first compile the cache
/// does not answer.
/// </summary>
internal static class CompilerWarmUp
{
    public const string SwitchVariable = "AMBREL_WARM_UP";

    /// <summary>The value for a process that compiles at once and expects the cache to answer.</summary>
    public const string OnMiss = "miss";

    // 1 while the compilations wait for the first compile the cache does not answer.
    private static int waitingForMiss;

    private const string Procedure = """
        using System;

        public class Main
        {
            public static void Execute(string text)
            {
                string result = "";
                for (int i = 0; i < 3; i++)
                    result = result + text.ToUpperInvariant();
            }
        }
        """;

    private const string ProcedureBody = """
        string result = "";
        foreach (char letter in text)
        {
            if (char.IsLetter(letter) && result.Length < 8)
                result += letter.ToString().ToUpperInvariant();
        }
        text = result.Substring(0, result.Length / 2);
        """;

    private const string EmptyClass = "public class Main { }";

    // The length of the output names the component gives, a GUID's text.
    private static readonly string OutputName = Guid.Empty.ToString();

    public static void Start()
    {
        string? setting = Environment.GetEnvironmentVariable(SwitchVariable);
        if (setting is "0" or "off")
        {
            return;
        }
        if (setting == OnMiss)
        {
            Begin(PrepareLookup);
            Volatile.Write(ref waitingForMiss, 1);
            return;
        }
        BeginCompilations();
    }

    /// <summary>A compile the cache does not answer begins: the compilations that wait for it begin too, once.</summary>
    public static void CacheMissed()
    {
        if (Interlocked.Exchange(ref waitingForMiss, 0) == 1)
        {
            BeginCompilations();
        }
    }

    private static void BeginCompilations()
    {
        foreach (var compilation in Compilations)
        {
            Begin(compilation);
        }
    }

    /// <summary>
    /// The warm-up's compilations, each on a thread of its own, each true when it compiled: the first binds
    /// the framework before it parses; the others meanwhile run the compiler's code, one on a procedure
    /// generated as the host's are, one on an empty class after the cache lookup is prepared, whose image
    /// the writer has written while the others still bind.
    /// </summary>
    internal static IReadOnlyList<Func<bool>> Compilations { get; } =
    [
        () => BindFramework() && ScriptCompiler.CompileInMemory(CSharpScriptLanguage.Instance, Procedure, OutputName),
        () => ScriptCompiler.CompileAgainstCoreLibrary(CSharpScriptLanguage.Instance, GeneratedProcedure()),
        () => ScriptCompiler.CompileAgainstCoreLibrary(CSharpScriptLanguage.Instance, Procedure),
        () => PrepareLookup() && ScriptCompiler.CompileAgainstCoreLibrary(CSharpScriptLanguage.Instance, EmptyClass),
    ];

    // First, before any parsing: every compile of a host's procedure waits for this binding.
    private static bool BindFramework()
    {
        var noReferences = ReferenceSet.From(new System.Collections.Specialized.StringCollection());
        CompilationTemplates.Get(CSharpScriptLanguage.Instance, noReferences, PlaceholderName.For(OutputName)!);
        return true;
    }

    private static bool PrepareLookup()
    {
        _ = CompileCache.CompileCache.Default;
        CompileCache.CompileCacheKey.Prepare();
        return true;
    }

    private static void Begin(Func<bool> work)
    {
        void Run()
        {
            try
            {
                _ = work();
            }
            catch (Exception)
            {
                // A warm-up that fails leaves the work to the first compilation, which reports what it meets.
            }
        }
        new Thread(Run) { IsBackground = true, Name = "Compiler warm-up", Priority = ThreadPriority.BelowNormal }.Start();
    }

    private static string GeneratedProcedure()
    {
        var procedure = new ProcedureText([], [new ProcedureParameter("text", VarType.Bstr, "")], ProcedureBody, 1, "warm-up");
        return DomSourceWriter.Write(new CSharpScriptProvider(), CSharpScriptLanguage.Instance,
            [DomainCompilation.CreateCompileUnit(procedure)])[0];
    }
}
