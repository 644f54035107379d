using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Tests;

public sealed class ParserTests
{
    private static (ProgramNode Program, DiagnosticBag Diagnostics) Parse(string text)
    {
        var diagnostics = new DiagnosticBag();
        var program = Parser.Parse(text, "p.js", diagnostics, ConditionalExpressionEvaluator.PredefinedVariables(debug: false));
        return (program, diagnostics);
    }

    private static List<string> Expressions(string text)
    {
        var (program, diagnostics) = Parse(text);
        Assert.Empty(diagnostics.Items);
        return program.Body.Select(s => s switch
        {
            ExpressionStatement e => SyntaxPrinter.Print(e.Expression),
            ReturnStatement { Value: null } => "return",
            ReturnStatement r => "return " + SyntaxPrinter.Print(r.Value!),
            _ => s.GetType().Name,
        }).ToList();
    }

    [Theory]
    [InlineData("a = b + c * d - e;", "(a = ((b + (c * d)) - e))")]
    [InlineData("a = b ? c : d ? e : f;", "(a = (b ? c : (d ? e : f)))")]
    [InlineData("a += b -= c;", "(a += (b -= c))")]
    [InlineData("x = a || b && c | d ^ e & f;", "(x = (a || (b && (c | (d ^ (e & f))))))")]
    [InlineData("x = a == b < c << d;", "(x = (a == (b < (c << d))))")]
    [InlineData("x = !a instanceof B;", "(x = ((! a) instanceof B))")]
    [InlineData("x = typeof a.b[c](d);", "(x = (typeof a.b[c](d)))")]
    [InlineData("x = new A.B(1).c;", "(x = new A.B(1).c)")]
    [InlineData("x = new new A()();", "(x = new new A()())")]
    [InlineData("x = a / b / c;", "(x = ((a / b) / c))")]
    [InlineData("x = /a[/]b\\//g.test(s);", "(x = /a[/]b\\//g.test(s))")]
    [InlineData("x = (a) / 2 + [1] / 3;", "(x = ((a / 2) + ([1] / 3)))")]
    [InlineData("x = [1,,2,];", "(x = [1,,2])")]
    [InlineData("x = {a: 1, 'b c': 2, 3: d};", "(x = {a:1,b c:2,3:d})")]
    [InlineData("x = -a++ - --b;", "(x = ((- (a++)) - (--b)))")]
    [InlineData("x = 0x1F + 010 + 1.5e3 + .5;", "(x = (((31 + 8) + 1500) + 0.5))")]
    [InlineData("x = 'a\\tb\\x41\\u0042\\101';", "(x = 'a\tbABA')")]
    public void GroupsExpressionsByPrecedence(string text, string expected)
    {
        Assert.Equal([expected], Expressions(text));
    }

    [Theory]
    [InlineData("a\n++b", new[] { "a", "(++b)" })]
    [InlineData("return\n1", new[] { "return", "1" })]
    [InlineData("x = 1\ny = 2", new[] { "(x = 1)", "(y = 2)" })]
    [InlineData("x = y\n(z)", new[] { "(x = y(z))" })]
    [InlineData("{ a } b", new[] { "BlockStatement", "b" })]
    public void InsertsSemicolonsAtLineBreaks(string text, string[] expected)
    {
        Assert.Equal(expected, Expressions(text));
    }

    [Fact]
    public void EveryNodeKnowsItsLineAndColumn()
    {
        var (program, _) = Parse("var a = 1;\n  if (a) {\n    b = a + 2;\n  }");
        var ifStatement = Assert.IsType<IfStatement>(program.Body[1]);
        Assert.Equal(new SourcePosition("p.js", 2, 3), ifStatement.Position);
        var assignment = (AssignmentExpression)((ExpressionStatement)((BlockStatement)ifStatement.Then).Body[0]).Expression;
        Assert.Equal(new SourcePosition("p.js", 3, 5), assignment.Position);
        Assert.Equal(new SourcePosition("p.js", 3, 9), assignment.Value.Position);
        Assert.Equal(new SourcePosition("p.js", 3, 13), ((BinaryExpression)assignment.Value).Right.Position);
    }

    [Fact]
    public void PositionDirectiveSetsTheReportedFileAndLine()
    {
        var (program, _) = Parse("a;\n@set @position(file=\"user.js\", line=40)\nb;\n  c;\n@set @position(end)\nd;");
        Assert.Equal(
            [("p.js", 1, 1), ("user.js", 40, 1), ("user.js", 41, 3), ("p.js", 6, 1)],
            program.Body.Select(s => (s.Position.FileName, s.Position.Line, s.Position.Column)));
    }

    [Theory]
    [InlineData("@if (@_jscript) a; @else b; @end", new[] { "a" })]
    [InlineData("@set @v = 2\n@if (@v == 1) a; @elif (@v == 2) b; @else c; @end", new[] { "b" })]
    [InlineData("@if (false) @if (true) a; @end b; @else c; @end", new[] { "c" })]
    [InlineData("/*@cc_on x = @_jscript_version; @*/ y;", new[] { "(x = 8)", "y" })]
    [InlineData("/*@ x; @*/ y;", new[] { "y" })]
    public void ConditionalCompilationSelectsText(string text, string[] expected)
    {
        Assert.Equal(expected, Expressions(text));
    }

    [Fact]
    public void ParsesTheDeclarationExtensions()
    {
        var (program, diagnostics) = Parse("""
            import System.Text;
            package P.Q {
                System.Serializable public abstract class A extends B implements I, J {
                    private static const K : int = 1;
                    var list : String[];
                    function A(x : int) { super(x); }
                    function get Size() : int { return 1; }
                    protected function set Size(v : int) { }
                    abstract function M(a, b : Number) : String;
                }
                interface I { function N(); }
                enum E : long { X, Y = 3 }
            }
            """);
        Assert.Empty(diagnostics.Items);
        Assert.IsType<ImportStatement>(program.Body[0]);
        var package = Assert.IsType<PackageDeclaration>(program.Body[1]);
        Assert.Equal("P.Q", package.Name);
        var a = Assert.IsType<ClassDeclaration>(package.Body[0]);
        Assert.Equal(("A", "B", 2), (a.Name, a.BaseType!.Name, a.Interfaces.Count));
        Assert.Equal(Modifiers.Public | Modifiers.Abstract, a.Header.Modifiers);
        Assert.Equal("System.Serializable", Assert.Single(a.Header.Attributes).Name);
        var field = Assert.IsType<VariableStatement>(a.Members[0]);
        Assert.True(field.IsConst && field.Header.Has(Modifiers.Static | Modifiers.Private));
        Assert.Equal(1, Assert.IsType<VariableStatement>(a.Members[1]).Declarators[0].TypeAnnotation!.ArrayRank);
        var accessors = a.Members.OfType<FunctionDeclaration>().Select(f => f.Function.Accessor).ToList();
        Assert.Equal([AccessorKind.None, AccessorKind.Getter, AccessorKind.Setter, AccessorKind.None], accessors);
        Assert.Null(a.Members.OfType<FunctionDeclaration>().Last().Function.Body);
        Assert.True(Assert.IsType<ClassDeclaration>(package.Body[1]).IsInterface);
        Assert.Equal(["X", "Y"], Assert.IsType<EnumDeclaration>(package.Body[2]).Members.Select(m => m.Name));
    }

    [Theory]
    [InlineData("var x = ;", 1, 9, "Expected expression")]
    [InlineData("if (a { }", 1, 7, "Expected ')'")]
    [InlineData("a = 'unterminated\nb;", 1, 5, "Unterminated string constant")]
    [InlineData("a = 1; /* open", 1, 8, "Unterminated comment")]
    [InlineData("a = /abc\n;", 1, 5, "Unterminated regular expression literal")]
    [InlineData("a = 1 #;", 1, 7, "Invalid character")]
    [InlineData("@if (true) a;", 1, 1, "Expected '@end'")]
    [InlineData("x = 3in;", 1, 6, "Invalid number")]
    [InlineData("@set @_fast = false\nx;", 1, 6, "Turning fast mode off is not supported")]
    [InlineData("@if (!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!true) a; @end", 1, 206, "Expression too deeply nested")]
    public void ReportsTheFirstErrorAtItsPosition(string text, int line, int column, string message)
    {
        var first = Parse(text).Diagnostics.Items.OrderBy(d => d.Line).ThenBy(d => d.Column).First();
        Assert.Equal((line, column, message), (first.Line, first.Column, first.Message));
    }

    [Fact]
    public void RecoversAtStatementBoundaries()
    {
        var (program, diagnostics) = Parse("var = 1;\nok1();\nfoo(;\nok2();\nfunction () {}\nok3();");
        Assert.Equal([(1, 5), (3, 5), (5, 10)], diagnostics.Items.Select(d => (d.Line, d.Column)));
        Assert.Equal(["ok1()", "ok2()", "ok3()"], program.Body.OfType<ExpressionStatement>().Select(e => SyntaxPrinter.Print(e.Expression)));
    }

    [Fact]
    public void ManyInvalidCharactersAreReportedWithoutRecursion()
    {
        var (_, diagnostics) = Parse("a = 1;" + new string('#', 200_000) + "\nb = 2;");
        Assert.All(diagnostics.Items, d => Assert.Equal("Invalid character", d.Message));
        Assert.NotEmpty(diagnostics.Items);
    }

    [Fact]
    public void NestedCallbacksAreParsedOnce()
    {
        const int depth = 40;
        string text = string.Concat(Enumerable.Repeat("a(function() {\n", depth)) + "b();\n" + string.Concat(Enumerable.Repeat("});\n", depth));
        var (program, diagnostics) = Parse(text);
        Assert.Empty(diagnostics.Items);
        Assert.Single(program.Body);
    }
}
