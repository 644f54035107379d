// Runs one workload of Bench/jscript in the Jint interpreter: the file's global code once, then its
// run() repeatedly: warm-up, then the measured runs, each for at least a time and a number of runs. Prints: result <key> <ms per run> ms checksum <value of run()>.
using System.Diagnostics;
using System.Globalization;
using Jint;
using Jint.Runtime;

if (args.Length != 6)
{
    Console.Error.WriteLine("usage: JintPeer WORKLOAD.js KEY WARMUP_MS WARMUP_RUNS MEASURE_MS MEASURE_RUNS");
    return 2;
}

var engine = new Engine();
engine.Execute(File.ReadAllText(args[0]));
var run = engine.GetValue("run");
string checksum = "";
double RunFor(double budgetMs, int leastRuns)
{
    var clock = Stopwatch.StartNew();
    int runs = 0;
    while (runs < leastRuns || clock.Elapsed.TotalMilliseconds < budgetMs)
    {
        checksum = TypeConverter.ToString(engine.Invoke(run));
        runs++;
    }
    return clock.Elapsed.TotalMilliseconds / runs;
}

RunFor(Number(args[2]), (int)Number(args[3]));
double perRun = RunFor(Number(args[4]), (int)Number(args[5]));
Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"result\t{args[1]}\t{perRun:R}\tms\tchecksum {checksum}"));
return 0;

static double Number(string text) => double.Parse(text, CultureInfo.InvariantCulture);
