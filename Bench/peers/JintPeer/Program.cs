// Runs one workload of Bench/jscript in the Jint interpreter: the prelude (code, may be empty), the library files
// (if any) and the workload's global code once, then its run() repeatedly: one first run, a warm-up, then the
// measured runs, each for at least a time and a number of runs. The libraries' text, joined by line breaks, is the
// global librarySource. Prints: result <key>/first <ms of the first run> ms, then result <key> <ms per run> ms checksum <value of run()>.
using System.Diagnostics;
using System.Globalization;
using Jint;
using Jint.Runtime;

if (args.Length < 6)
{
    Console.Error.WriteLine("usage: JintPeer WORKLOAD.js KEY WARMUP_MS WARMUP_RUNS MEASURE_MS MEASURE_RUNS [PRELUDE [LIBRARY.js...]]");
    return 2;
}

var engine = new Engine();
string[] libraries = args.Skip(7).Select(File.ReadAllText).ToArray();
if (args.Length > 6) engine.Execute(args[6]);
engine.SetValue("librarySource", string.Join("\n", libraries));
foreach (string library in libraries) engine.Execute(library);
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

Print("result", args[1] + "/first", RunFor(0, 1), "");
RunFor(Number(args[2]), (int)Number(args[3]));
Print("result", args[1], RunFor(Number(args[4]), (int)Number(args[5])), "\tchecksum " + checksum);
return 0;

static double Number(string text) => double.Parse(text, CultureInfo.InvariantCulture);

static void Print(string kind, string key, double ms, string note) =>
    Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"{kind}\t{key}\t{ms:R}\tms{note}"));
