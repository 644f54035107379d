using System.CodeDom.Compiler;
using Ambrel.CodeProviders;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class VisualBasicDefaultsTests : IDisposable
{
    private readonly TempDirectory _output = new();

    public sealed record SourceCase(string Name, string Source, string[] Expected)
    {
        public override string ToString() => Name;
    }

    public static TheoryData<SourceCase> Sources => new()
    {
        new("late binding on Object (Option Strict Off)", InMethod("Dim o As Object = \"abc\"", "Dim n As Integer = o.Length"), []),
        new("undeclared variable (Option Explicit On)", InMethod("undeclared = 1"), ["BC30451 3:1"]),
        // Option Strict On leaves only inference to make "Dim x = 1" legal.
        new("inferred Integer (Option Infer On)", "Option Strict On\n" + InMethod("Dim x = 1", "Dim y As Integer = x"), []),
    };

    [Theory]
    [MemberData(nameof(Sources))]
    public void Compiles(SourceCase source)
    {
        var results = new VisualBasicScriptProvider().CompileAssemblyFromSource(_output.Parameters(), source.Source);

        Assert.Equal(source.Expected, results.Errors.Cast<CompilerError>().Select(error => $"{error.ErrorNumber} {error.Line}:{error.Column}"));
    }

    public void Dispose() => _output.Dispose();

    private static string InMethod(params string[] lines) => $"Class C\nSub M()\n{string.Join('\n', lines)}\nEnd Sub\nEnd Class";
}
