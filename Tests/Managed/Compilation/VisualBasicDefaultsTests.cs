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
        // A late-bound member access passed as an argument is compiled in parentheses; positions stay as written.
        new("warning after a late-bound argument", InMethod("Dim o As Object = \"abc\"", "Dim s As String", "o.Insert(o.Length, s)"), ["BC42030 5:20"]),
        new("error after a late-bound argument", InMethod("Dim o As Object = \"abc\"", "o.Insert(o.Length, undeclared)"), ["BC30451 4:20"]),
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
