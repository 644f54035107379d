using Ambrel.Interop;

namespace Ambrel.CodeProviders;

/// <summary>
/// Compiles small C# procedures on background threads when the component starts, so that the first
/// compilation a host asks for finds the compiler's code ready and the framework bound for its output
/// names: one thread binds the framework and compiles against it, the other meanwhile runs the rest of
/// the compiler's code on a procedure generated as the host's are, against the core library alone.
/// Off when the environment variable <c>AMBREL_WARM_UP</c> is <c>0</c> or <c>off</c>.
/// </summary>
internal static class CompilerWarmUp
{
    public const string SwitchVariable = "AMBREL_WARM_UP";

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

    // The length of the output names the component gives, a GUID's text.
    private static readonly string OutputName = Guid.Empty.ToString();

    public static void Start()
    {
        if (Environment.GetEnvironmentVariable(SwitchVariable) is "0" or "off")
        {
            return;
        }
        Begin(() =>
        {
            _ = CompileCache.CompileCache.Default;
            ScriptCompiler.CompileInMemory(CSharpScriptLanguage.Instance, Procedure, OutputName);
        });
        Begin(() => ScriptCompiler.CompileAgainstCoreLibrary(CSharpScriptLanguage.Instance, GeneratedProcedure()));
    }

    private static void Begin(Action work)
    {
        void Run()
        {
            try
            {
                work();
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
            [DomainCompilation.createCompileUnit(procedure)])[0];
    }
}
