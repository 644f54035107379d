// The peer of the bench's "live" mode: a collectible load context per "domain", each holding the
// procedure compiled by Roslyn once up front (as the component's compile cache answers every domain
// after the first), loaded from memory and run once. At each count:
// the resident set after forced collections, the memory per live context, and the first call of
// Main.Execute in a new context (median of a few probes, unloaded after).
using System.Diagnostics;
using System.Reflection;
using System.Runtime.Loader;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Emit;
using Microsoft.CodeAnalysis.Text;

internal static class LiveContexts
{
    private const int WarmUp = 20;
    private const int Probes = 21;

    public static void Run(string source, List<MetadataReference> references, int[] counts)
    {
        byte[] image = Compile(source, references);
        var live = new List<AssemblyLoadContext>();
        for (int i = 0; i < WarmUp; i++)
            NewContext(image).Context.Unload();
        live.Add(NewContext(image).Context);
        double baseMiB = CollectedResidentSetMiB();
        foreach (int count in counts)
        {
            while (live.Count < count)
                live.Add(NewContext(image).Context);
            double rss = CollectedResidentSetMiB();
            Report($"peer_live/rss/{count}", rss, "MiB", $"{count} live collectible contexts, each with the procedure loaded from memory and run; after forced collections");
            if (count > 1)
                Report($"peer_live/per_domain/{count}", (rss - baseMiB) / (count - 1), "MiB", $"(RSS at {count} - RSS at 1) / {count - 1}");
            var times = new List<double>();
            for (int i = 0; i < Probes; i++)
            {
                var (context, ms) = NewContext(image);
                times.Add(ms);
                context.Unload();
            }
            times.Sort();
            Report($"peer_live/first_execute/{count}", times[times.Count / 2], "ms", $"first call in a new context with {count} alive, median of {Probes}");
        }
        GC.KeepAlive(live);
    }

    private static byte[] Compile(string source, List<MetadataReference> references)
    {
        var tree = CSharpSyntaxTree.ParseText(SourceText.From(source, System.Text.Encoding.UTF8),
            new CSharpParseOptions(LanguageVersion.Latest, DocumentationMode.None), "Procedure.cs");
        var compilation = CSharpCompilation.Create("Procedure", [tree], references,
            new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary, concurrentBuild: false));
        using var image = new MemoryStream();
        if (!compilation.Emit(image, options: new EmitOptions(debugInformationFormat: DebugInformationFormat.Embedded)).Success)
            throw new InvalidOperationException("The procedure does not compile.");
        return image.ToArray();
    }

    private static (AssemblyLoadContext Context, double Ms) NewContext(byte[] image)
    {
        var context = new AssemblyLoadContext("live", isCollectible: true);
        using var stream = new MemoryStream(image, writable: false);
        Assembly assembly = context.LoadFromStream(stream);
        long start = Stopwatch.GetTimestamp();
        assembly.GetType("Main")!.GetMethod("Execute")!.Invoke(null, ["text"]);
        return (context, Stopwatch.GetElapsedTime(start).TotalMilliseconds);
    }

    private static double CollectedResidentSetMiB()
    {
        for (int i = 0; i < 3; i++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        string line = File.ReadLines("/proc/self/status").First(line => line.StartsWith("VmRSS:", StringComparison.Ordinal));
        return long.Parse(line["VmRSS:".Length..].Trim().Split(' ')[0]) / 1024.0;
    }

    private static void Report(string key, double value, string unit, string note) =>
        Console.WriteLine($"result\t{key}\t{value:G6}\t{unit}\t{note}");
}
