using System.CodeDom.Compiler;
using Xunit;

namespace Ambrel.Tests.Runtime;

/// <summary>Text nested deeper than the compilers handle in reasonable time is an error at its place, never a crash.</summary>
public sealed class NestingTests : IDisposable
{
    private readonly TempDirectory _output = new();

    public static TheoryData<string, string, string> TooDeep => new()
    {
        { Languages.CSharp, Method("int x = " + Nested(20_000, "(", "1", ")") + ";"), "CS8078 Script.0.cs 1:1028 error" },
        { Languages.CSharp, Method("int x = " + Nested(100_000, "(", "1", ")") + ";"), "CS8078 Script.0.cs 1:1028 error" },
        { Languages.CSharp, Method(Nested(5_000, "if (true) {\n", "", "}\n")), "CS8078 Script.0.cs 999:4 error" },
        { Languages.VisualBasic, VbMethod(Nested(16_000, "If True Then\n", "", "End If\n")), "BC37241 Script.0.vb 1003:1 error" },
        // Assignments in parentheses: the parser's time doubles with each level.
        { Languages.CSharp, Method("int a = 0; a = " + Nested(40, "(a = ", "1", ")") + ";"), "CS8078 Script.0.cs 1:120 error" },
        { Languages.CSharp, Method("int x = 0; " + Nested(40, "F(x = ", "1", ")") + ";"), "CS8078 Script.0.cs 1:133 error" },
        { Languages.CSharp, Method("var o = new P(); o.A = " + Nested(40, "(o.A = ", "1", ")") + ";"), "CS8078 Script.0.cs 1:162 error" },
        { Languages.CSharp, Method("int a = 0; var t = " + Nested(40, "(a, a = ", "1", ")") + ";"), "CS8078 Script.0.cs 1:175 error" },
        { Languages.CSharp, Method("System.Func<int, int> g = " + Nested(40, "x => (x = ", "1", ")") + ";"), "CS8078 Script.0.cs 1:216 error" },
    };

    // Statements that open no block, or close each block they open.
    private const string BalancedVbBlocks =
        "If x = 1 Then x = 2\nFor i = 1 To 2 : Next\nFor i = 1 To 2\nFor j = 1 To 2\nNext j, i\nDo : Loop While False\n"
        + "Select Case x\nCase 1\nEnd Select\nIf x = 2 Then\nElseIf x = 3 Then\nEnd If\n";

    public static TheoryData<string, string> WithinTheLimit => new()
    {
        { Languages.CSharp, Method("int x = " + Nested(900, "(", "1", ")") + ";") },
        { Languages.VisualBasic, VbMethod(Nested(900, "If True Then\n", "", "End If\n")) },
        { Languages.CSharp, Method("string s = " + string.Join(" + ", Enumerable.Repeat("\"a\"", 20_000)) + ";") },
        { Languages.VisualBasic, VbMethod("Dim s = " + string.Join(" & ", Enumerable.Repeat("\"a\"", 20_000))) },
        { Languages.VisualBasic, VbMethod("Dim x = 0\n" + string.Concat(Enumerable.Repeat(BalancedVbBlocks, 1_500))) },
        { Languages.CSharp, Method("int a = 0; a = " + Nested(16, "(a = ", "1", ")") + ";") },
        { Languages.CSharp, Method("int x = 0; " + Nested(16, "F(x = ", "1", ")") + ";") },
        // Assignments that do not nest in parentheses, however many.
        { Languages.CSharp, Method("int a = 0; " + string.Concat(Enumerable.Repeat("a = ", 900)) + "1;") },
        { Languages.CSharp, Method("int a = 0; a = " + Nested(200, "(a += ", "1", ")") + ";") },
        { Languages.CSharp, Method("var v = new int[1]; int a = 0; a = " + Nested(200, "v[a = ", "0", "]") + ";") },
        { Languages.CSharp, Method("P p = null; int a = 0; " + string.Concat(Enumerable.Repeat("if ((p = new P { A = 1, B = (a = 2) }) != null) { System.Func<int, int> g = x => (p.A = x); }\n", 200))) },
        { Languages.CSharp, Method("for (int i = 0, j = 0; i < 1; i++) { using (var d = (System.IDisposable)null) { } }") },
        { Languages.VisualBasic, VbMethod("Dim a = 0, b = 0\nIf " + Nested(200, "(a = ", "1", ")") + " Then a = 1") },
        { Languages.VisualBasic, VbMethod("Dim x = 0\nF(" + Nested(200, "x = F(", "1", ")") + ")") },
    };

    [Theory]
    [MemberData(nameof(TooDeep))]
    public void TooDeepIsOneErrorAtTheFirstPlaceTooDeep(string language, string source, string expected)
    {
        var results = Languages.Provider(language).CompileAssemblyFromSource(_output.Parameters(), source);

        Assert.Equal([expected], results.Errors.Cast<CompilerError>().Select(Describe));
        Assert.Contains("nested more than", results.Errors[0].ErrorText);
        Assert.Null(results.PathToAssembly);
    }

    [Theory]
    [MemberData(nameof(WithinTheLimit))]
    public void DeepButWithinTheLimitCompiles(string language, string source)
    {
        var results = Languages.Provider(language).CompileAssemblyFromSource(_output.Parameters(), source);

        Assert.DoesNotContain(results.Errors.Cast<CompilerError>(), error => !error.IsWarning);
        Assert.NotNull(results.PathToAssembly);
    }

    public void Dispose() => _output.Dispose();

    private static string Nested(int depth, string open, string inner, string close) =>
        string.Concat(Enumerable.Repeat(open, depth)) + inner + string.Concat(Enumerable.Repeat(close, depth));

    private static string Method(string body) =>
        "class C { void M() { " + body + " } static int F(int v) => v; } class P { public int A, B; }";

    private static string VbMethod(string body) =>
        "Class C\nSub M()\n" + body + "\nEnd Sub\nShared Function F(v As Integer) As Integer\nReturn v\nEnd Function\nEnd Class\n";

    private static string Describe(CompilerError error) =>
        $"{error.ErrorNumber} {error.FileName} {error.Line}:{error.Column} {(error.IsWarning ? "warning" : "error")}";
}
