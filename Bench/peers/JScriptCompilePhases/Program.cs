// Where a JScript compile spends its time: the front end (parse, check, lower to C# text), Roslyn's parse of that
// text, then Roslyn's binding and emit, each timed in a fresh process (cold) and once more in the same process
// (warm). Prints: result <key>/<phase>/<cold|warm> <ms> ms <note>.
// Usage: JScriptCompilePhases KEY [fast|no-fast] FILE...   (the files are joined by line breaks, as one script)
using System.Diagnostics;
using System.Globalization;
using Ambrel.JScript;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

if (args.Length < 3 || args[1] is not ("fast" or "no-fast"))
{
    Console.Error.WriteLine("usage: JScriptCompilePhases KEY fast|no-fast FILE...");
    return 2;
}
string key = args[0];
var options = new JScriptOptions(Fast: args[1] == "fast");
string text = string.Join("\n", args.Skip(2).Select(File.ReadAllText));
int lines = text.Count(c => c == '\n') + 1;

foreach (string round in new[] { "cold", "warm" })
{
    var clock = Stopwatch.StartNew();
    var references = JScriptCompiler.WithRuntime(JScriptReferences.Framework);
    var referencesOnly = CSharpCompilation.Create("references", references: references,
        options: new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary, concurrentBuild: false));
    _ = referencesOnly.GetTypeByMetadataName("System.Object");
    Print("references", clock.Elapsed.TotalMilliseconds, $"{references.Count} references");

    clock.Restart();
    var lowering = JScriptCompiler.Lower([new JScriptSource(text, "program.js")], referencesOnly, debug: false, options, CancellationToken.None);
    double frontEnd = clock.Elapsed.TotalMilliseconds;
    if (lowering.Tree is not { } tree)
    {
        Console.WriteLine($"skipped\t{key}\t{string.Join("; ", lowering.Diagnostics.Take(3))}");
        return 1;
    }
    int csharpLines = tree.GetText().Lines.Count;
    Print("front_end", frontEnd, $"{lines} lines of JScript to {csharpLines} lines of C#, parsed");

    clock.Restart();
    var compilation = referencesOnly.AddSyntaxTrees(tree);
    using var image = new MemoryStream();
    var emitted = compilation.Emit(image);
    Print("bind_and_emit", clock.Elapsed.TotalMilliseconds, emitted.Success ? $"{image.Length / 1024} KiB" : "failed: " + emitted.Diagnostics.FirstOrDefault(d => d.Severity == DiagnosticSeverity.Error));

    void Print(string phase, double ms, string note) =>
        Console.WriteLine(string.Create(CultureInfo.InvariantCulture, $"result\t{key}/{phase}/{round}\t{ms:F1}\tms\t{note}"));
}
return 0;
