namespace Ambrel.CodeProviders;

/// <summary>
/// Compiles a small C# procedure on a background thread when the component starts, so that the first
/// compilation a host asks for finds the cache lookup and the compiler's code ready and the framework
/// bound for its output names. Off when the environment variable <c>AMBREL_WARM_UP</c> is <c>0</c> or <c>off</c>.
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

    // The length of the output names the component gives, a GUID's text.
    private static readonly string OutputName = Guid.Empty.ToString();

    public static void Start()
    {
        if (Environment.GetEnvironmentVariable(SwitchVariable) is "0" or "off")
        {
            return;
        }
        new Thread(Run) { IsBackground = true, Name = "Compiler warm-up", Priority = ThreadPriority.BelowNormal }.Start();
    }

    private static void Run()
    {
        try
        {
            _ = CompileCache.CompileCache.Default;
            CompileCache.CompileCacheKey.Prepare();
            ScriptCompiler.CompileInMemory(CSharpScriptLanguage.Instance, Procedure, OutputName);
        }
        catch (Exception)
        {
            // A warm-up that fails leaves the work to the first compilation, which reports what it meets.
        }
    }
}
