using System.CodeDom.Compiler;
using Ambrel.CodeProviders;
using Xunit;

namespace Ambrel.Tests.Runtime;

/// <summary>A compilation reports at most so many diagnostics, then one line for the rest; pathological text stays cheap.</summary>
public sealed class DiagnosticLimitTests : IDisposable
{
    private readonly TempDirectory _output = new();

    public static TheoryData<string, string, int, string[]> Cases => new()
    {
        {
            "binding errors past the limit", Method(string.Concat(Enumerable.Range(0, 8).Select(i => $"Missing{i}();"))), 3,
            ["error CS0103", "error CS0103", "error CS0103", "error 5 more errors and warnings are not shown: a compilation reports at most 3."]
        },
        {
            "warnings past the limit", Method(string.Concat(Enumerable.Range(0, 6).Select(i => $"int unused{i};"))), 2,
            ["warning CS0168", "warning CS0168", "warning 4 more errors and warnings are not shown: a compilation reports at most 2."]
        },
        {
            "an error among the rest", Method("int unused; Missing(); Other();"), 1,
            ["error CS0103", "error 2 more errors and warnings are not shown: a compilation reports at most 1."]
        },
        { "as many as the limit", Method("Missing(); Other();"), 2, ["error CS0103", "error CS0103"] },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void DiagnosticsPastTheLimitAreOneLine(string name, string source, int limit, string[] expected)
    {
        var results = Compile(new CSharpScriptProvider(), source, limit);

        Assert.True(expected.SequenceEqual(Describe(results)), $"{name}: {string.Join(" | ", Describe(results))}");
        Assert.Equal(expected.Any(line => line.StartsWith("error")), results.Errors.HasErrors);
        Assert.Equal(!results.Errors.HasErrors, File.Exists(results.PathToAssembly));
    }

    [Fact]
    public void AParseWithTooManyErrorsStopsThere()
    {
        // 200 KB of "x y ": a parse error or more for every four characters.
        string junk = string.Concat(Enumerable.Repeat("x y ", 50_000));

        var results = Compile(new CSharpScriptProvider(), Method(junk), DiagnosticLimit.Default);

        Assert.Equal(DiagnosticLimit.Default + 1, results.Errors.Count);
        Assert.StartsWith("At least ", results.Errors[^1].ErrorText);
        Assert.True(results.Errors.HasErrors);
    }

    [Fact]
    public void AHugeUndeclaredJScriptNameIsOneError()
    {
        string name = new('a', 5_000_000);

        var results = Compile(new JScriptScriptProvider(), $"var x = {name};", DiagnosticLimit.Default);

        Assert.Equal([$"error JS1135"], Describe(results).Select(line => line[..12]));
    }

    public void Dispose() => _output.Dispose();

    private static string Method(string body) => $"public static class Answer {{ public static void Get() {{ {body} }} }}";

    private CompilerResults Compile(CodeDomProvider provider, string source, int limit)
    {
        var parameters = new ScriptCompilerParameters
        {
            OutputAssembly = Path.Combine(_output.Path, $"Limit{Guid.NewGuid():N}.dll"),
            UseCompileCache = false,
            MaxDiagnostics = limit,
        };
        using (provider)
        {
            return provider.CompileAssemblyFromSource(parameters, source);
        }
    }

    /// <summary>"error CS0103", or the text of a line without a number.</summary>
    private static string[] Describe(CompilerResults results) =>
        [.. results.Errors.Cast<CompilerError>().Select(error =>
            $"{(error.IsWarning ? "warning" : "error")} {(error.ErrorNumber.Length > 0 ? error.ErrorNumber : error.ErrorText)}")];
}
