// Roslyn's scripting API on the bench's C# procedure body, referencing the same framework
// assemblies as the component: the first compilation of this process, then warm means.
using System.Diagnostics;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp.Scripting;
using Microsoft.CodeAnalysis.Scripting;
using ScriptingPeer;

const int WarmUpRounds = 20;

if (args.Length != 2 || !int.TryParse(args[1], out int rounds) || rounds < 0)
{
    Console.Error.WriteLine("usage: ScriptingPeer <procedure body file> <warm rounds, 0 for the cold one only>");
    return 2;
}
try
{
    string code = File.ReadAllText(args[0]);
    var cold = Stopwatch.StartNew();
    ScriptOptions options = FrameworkOptions();
    Compile(code, options);
    Report("scripting/cold", cold.Elapsed.TotalMilliseconds, "ms", "options with the framework references, then Create + Compile");
    if (rounds == 0)
    {
        return 0;
    }
    Report("scripting/compile_warm", MeanMs(rounds, () => Compile(code, options)), "ms", $"{rounds} rounds after {WarmUpRounds} warm-up ones");
    Report("scripting/run_warm", MeanMs(rounds, () => Run(code, options)), "ms", $"{rounds} rounds after {WarmUpRounds} warm-up ones");
    return 0;
}
catch (Exception failure)
{
    Console.WriteLine($"skipped\tscripting\t{failure.Message.ReplaceLineEndings(" ")}");
    return 1;
}

// The running framework's own assemblies, as the component references them.
static ScriptOptions FrameworkOptions()
{
    string frameworkDirectory = Path.GetDirectoryName(typeof(object).Assembly.Location)!;
    var references = ((string)AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES")!)
        .Split(Path.PathSeparator)
        .Where(path => Path.GetDirectoryName(path) == frameworkDirectory)
        .Select(path => MetadataReference.CreateFromFile(path));
    return ScriptOptions.Default.WithReferences(references).WithOptimizationLevel(OptimizationLevel.Release);
}

static void Compile(string code, ScriptOptions options)
    => CSharpScript.Create(code, options, typeof(Globals)).Compile();

static void Run(string code, ScriptOptions options)
    => CSharpScript.Create(code, options, typeof(Globals)).RunAsync(new Globals()).GetAwaiter().GetResult();

static double MeanMs(int rounds, Action round)
{
    for (int i = 0; i < WarmUpRounds; i++)
    {
        round();
    }
    var stopwatch = Stopwatch.StartNew();
    for (int i = 0; i < rounds; i++)
    {
        round();
    }
    return stopwatch.Elapsed.TotalMilliseconds / rounds;
}

static void Report(string key, double value, string unit, string note)
    => Console.WriteLine($"result\t{key}\t{value:G6}\t{unit}\t{note}");
