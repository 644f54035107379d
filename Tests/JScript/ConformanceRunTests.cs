using Xunit.Abstractions;

namespace Ambrel.JScript.Tests;

/// <summary>
/// The ES3 tables run as one program per mode (a case that keeps its program from compiling runs alone), with the share
/// of cases that give their expected result printed in the test's output.
/// </summary>
/// <remarks>In the collection of <see cref="LanguageGapTests"/>: their cases read RegExp's static properties of the shared realm.</remarks>
[Collection(nameof(LanguageGapTests))]
public sealed class ConformanceRunTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;
    private readonly ITestOutputHelper _output;

    public ConformanceRunTests(ConformanceTests.HostFixture fixture, ITestOutputHelper output)
    {
        _host = fixture.Host;
        _output = output;
    }

    private sealed record Table(string Name, TheoryData<string, string> Cases, JScriptOptions Options);

    private static readonly JScriptOptions Compatibility = new(Fast: false);

    private static IEnumerable<Table> Tables =>
    [
        new("conformance", ConformanceTests.Cases, JScriptOptions.Default),
        new("language gaps", LanguageGapTests.Cases, JScriptOptions.Default),
        new("language gaps, compatibility mode", LanguageGapTests.CompatibilityCases, Compatibility),
        new("eval, with, Function and arguments", CompatibilityTests.Cases, Compatibility),
    ];

    [Fact]
    public void PrintsThePassRateOfTheTables()
    {
        int passed = 0, total = 0;
        var failures = new List<string>();
        foreach (var table in Tables)
        {
            var cases = table.Cases.Select(row => ((string)row[0], (string)row[1])).ToList();
            var results = Run(cases, table.Options);
            int tablePassed = 0;
            for (int i = 0; i < cases.Count; i++)
            {
                if (results[i] == cases[i].Item2) tablePassed++;
                else failures.Add(table.Name + ": " + cases[i].Item1 + " => " + results[i] + ", expected " + cases[i].Item2);
            }
            _output.WriteLine($"JScript ES3 table '{table.Name}': {tablePassed}/{cases.Count}");
            passed += tablePassed;
            total += cases.Count;
        }
        _output.WriteLine($"JScript ES3 tables: {passed}/{total} cases pass ({100.0 * passed / total:0.0} %)");
        failures.ForEach(_output.WriteLine);
        Assert.True(failures.Count == 0, string.Join("\n", failures));
    }

    private List<string> Run(List<(string Body, string Expected)> cases, JScriptOptions options)
    {
        var program = "class Probe {\n" + string.Concat(cases.Select((c, i) => $"static function Case{i}() : String {{\n{c.Body}\n}}\n")) + "}\n";
        if (_host.TryLoad(program, options) is { } assembly)
        {
            return [.. cases.Select((_, i) => Outcome(() => ScriptHost.Invoke(assembly, "Probe", "Case" + i)))];
        }
        return [.. cases.Select(c => _host.TryLoad("class Probe {\nstatic function Case0() : String {\n" + c.Body + "\n}\n}\n", options) is { } alone
            ? Outcome(() => ScriptHost.Invoke(alone, "Probe", "Case0"))
            : "(does not compile)")];
    }

    private static string Outcome(Func<object?> run)
    {
        try
        {
            return run() as string ?? "(null)";
        }
        catch (Exception e)
        {
            return "(" + e.GetType().Name + ": " + e.Message + ")";
        }
    }
}
