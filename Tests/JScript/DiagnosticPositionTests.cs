using System.CodeDom;
using System.CodeDom.Compiler;
using Ambrel.CodeProviders;

namespace Ambrel.JScript.Tests;

/// <summary>Errors in a procedure body land on the user's own line and column, in the snippet's file.</summary>
public sealed class DiagnosticPositionTests : IDisposable
{
    private const int BodyLine = 20;
    private readonly string _directory = Directory.CreateTempSubdirectory("ambrel-diagnostics-").FullName;

    public void Dispose() => Directory.Delete(_directory, recursive: true);

    private List<CompilerError> Errors(CodeCompileUnit unit)
    {
        var options = new ScriptCompilerParameters { OutputAssembly = Path.Combine(_directory, Guid.NewGuid().ToString("N") + ".dll"), UseCompileCache = false };
        var results = new JScriptScriptProvider().CompileAssemblyFromDom(options, unit);
        var errors = results.Errors.Cast<CompilerError>().Where(e => !e.IsWarning).ToList();
        Assert.Equal(errors.Count > 0, results.Errors.HasErrors);
        Assert.False(File.Exists(options.OutputAssembly));
        return errors;
    }

    private List<CompilerError> BodyErrors(string body) => Errors(ProcedureModel.Create(body, BodyLine));

    public static TheoryData<string, int, int, string> BodyCases => new()
    {
        { "x = 1;", 0, 1, "Variable 'x' has not been declared" },
        { "var a = 1;\r\nvar b = 2;\r\n    y = a + b;", 2, 5, "Variable 'y' has not been declared" },
        { "\r\n\r\n// a comment\r\n/* another\r\n   one */\r\n  undeclared();", 5, 3, "Variable 'undeclared' has not been declared" },
        { "var s = 'abc;", 0, 9, "Unterminated string constant" },
        { "var ok = 1;\r\n/* never closed", 1, 1, "Unterminated comment" },
        { "var t : Foo = null;", 0, 9, "Type 'Foo' not found" },
        { "var n = 1\r\nn n;", 1, 3, "Expected ';'" },
        { "eval('1');", 0, 1, "'eval' is not supported" },
        { "var o = new ActiveXObject('x');", 0, 13, "'ActiveXObject' is not supported" },
        { "with (Math) { }", 0, 1, "The 'with' statement is not supported" },
        { "var a = arguments;", 0, 9, "The 'arguments' object is not available in fast mode" },
        { "function f() {}\r\nf = 2;", 1, 1, "Function 'f' cannot be assigned to; functions are constants" },
        { "var f = 1;\r\nfunction f() {}", 0, 5, "Function 'f' cannot be assigned to; functions are constants" },
        { "function f() {}\r\nfor (var f in {}) {}", 1, 10, "Function 'f' cannot be assigned to; functions are constants" },
        { "var j : int = '12';\r\nvar i : int = 'abc';", 1, 15, "Type mismatch: 'String' cannot be converted to 'int'" },
        { "function f(n : Number) {}\r\nf('1'); f('x');", 1, 11, "Type mismatch: 'String' cannot be converted to 'Number'" },
        { "var r = /a(?<n>b)/;", 0, 9, "SyntaxError: Syntax error in regular expression: '(?' must be followed by ':', '=' or '!'" },
        { "return 5;", 0, 8, "This function cannot return a value" },
        { "var x : int = 1;\r\nx.Foo.Bar = new System.Text.NoSuchBuilder();", 1, 29, "Type 'System.Text.NoSuchBuilder' not found" },
        { "var grid : int[,] = new int[2, 3];\r\n  grid[0] = 1;", 1, 3, "Wrong number of indices: the array has 2 dimensions" },
        { "var n = 1;\r\nvar sb : System.Text.StringBuilder = 'text';", 1, 38, "Type mismatch: 'String' cannot be converted to 'System.Text.StringBuilder'" },
    };

    [Theory]
    [MemberData(nameof(BodyCases))]
    public void ReportsAtTheUsersLineAndColumn(string body, int lineOffset, int column, string message)
    {
        var error = BodyErrors(body).First();
        Assert.Equal((ProcedureModel.SnippetFile, BodyLine + lineOffset, column, message), (error.FileName, error.Line, error.Column, error.ErrorText));
        Assert.StartsWith("JS", error.ErrorNumber);
    }

    [Fact]
    public void RecoversAfterASyntaxErrorAndReportsTheNext()
    {
        var errors = BodyErrors("var = 1;\r\nvar b = ;\r\nvar c = 3;");
        Assert.Equal([(BodyLine, 5), (BodyLine + 1, 9)], errors.Select(e => (e.Line, e.Column)));
    }

    [Theory]
    [InlineData("No.Such.Place", "Namespace 'No.Such.Place' not found")]
    [InlineData("1bad", "Expected identifier")]
    [InlineData("System..Text", "Expected ';'")]
    public void ReportsABadImportAtItsOwnLine(string name, string message)
    {
        var unit = ProcedureModel.Create("var a = 1;", BodyLine, userImports: [("System.Text", 3), (name, 4)]);
        var error = Errors(unit).First();
        Assert.Equal((ProcedureModel.SnippetFile, 4, message), (error.FileName, error.Line, error.ErrorText));
        Assert.True(error.Column >= 8);
    }

    [Fact]
    public void ReportsAParameterTypeThatNamesNothingOutsideTheUsersText()
    {
        var unit = ProcedureModel.Create("var a = 1;", BodyLine, parameters: [("doc", new CodeTypeReference("Lib.NoSuchInterface"))]);
        var error = Assert.Single(Errors(unit));
        Assert.Equal(("", 1, "Type 'Lib.NoSuchInterface' not found"), (error.FileName, error.Line, error.ErrorText));
    }

    [Fact]
    public void DeeplyNestedExpressionIsAnErrorNotACrash()
    {
        string body = "var x = " + new string('(', 10_000) + "1" + new string(')', 10_000) + ";";
        var error = BodyErrors(body).First();
        Assert.Equal("Expression too deeply nested", error.ErrorText);
        Assert.Equal(BodyLine, error.Line);
    }

    /// <summary>Blocks nested past the checker's limit of 1 000 levels and past the parser's of 2 000, one per line.</summary>
    [Theory]
    [InlineData("{\n", "}\n", 1_500, 1_002)]
    [InlineData("if (x) {\n", "}\n", 1_500, 1_001)]
    [InlineData("{\n", "}\n", 5_000, 2_002)]
    public void DeeplyNestedBlocksAreAStatementErrorAtTheirLine(string open, string close, int depth, int line)
    {
        using var host = new ScriptHost();
        string blocks = string.Concat(Enumerable.Repeat(open, depth)) + string.Concat(Enumerable.Repeat(close, depth));
        var result = host.Compile("var x = true;\n" + blocks);
        var error = result.Diagnostics.First();
        Assert.Equal(("Statement too deeply nested", line), (error.Message, error.Line));
    }

    [Fact]
    public void CheckingGoesOnAfterATooDeepClass()
    {
        using var host = new ScriptHost();
        string deep = new string('!', 1_500) + "true";
        var result = host.Compile("class A { static function F() { return " + deep + "; } }\nclass B { static function G() { return undeclared; } }\n");
        Assert.Equal(["Expression too deeply nested", "Variable 'undeclared' has not been declared"], result.Diagnostics.Select(d => d.Message));
    }

    private static string Chain(string term) => string.Concat(Enumerable.Repeat(term, 10_000));

    public static TheoryData<string, string> LongChains => new()
    {
        { "var x = 0; return String(x" + Chain(" + 1") + ");", "10000" },
        { "var x = 10000; return String(x" + Chain(" - 1") + ");", "0" },
        { "return 'a'" + Chain(" + 'a'") + ";", new string('a', 10_001) },
        { "var s : String = ''; return s" + Chain(" + s.Length") + ";", new string('0', 10_000) },
        { "var o = { valueOf: function() { return 1; } }; return String(o" + Chain(" + o") + ");", "10001" },
        { "var i : int = 1; var n : int = i" + Chain(" + i") + "; return String(n);", "10001" },
        { "var i : int = 1; var n : int = i" + Chain(" * 2 - i") + "; return String(n);", "-19997" },
    };

    /// <summary>Left-nested chains (numbers, strings, untyped values, ints) are walked without recursion, and lowered into flat C#.</summary>
    [Theory]
    [MemberData(nameof(LongChains))]
    public void LongOperatorChainCompiles(string body, string expected)
    {
        using var host = new ScriptHost();
        var assembly = host.Load("class P { static function Run() : String { " + body + " } }");
        Assert.Equal(expected, ScriptHost.Invoke(assembly, "P", "Run"));
    }

    /// <summary>Assignments nested in assignments: the lowered C# takes linear time to compile.</summary>
    [Theory]
    [InlineData("var a = a = … = 1")]
    [InlineData("v0 = v1 = … = 1")]
    [InlineData("(a = (b = (…)))")]
    public void NestedAssignmentsCompileAndAssignEach(string shape)
    {
        const int count = 40;
        string script = shape switch
        {
            "var a = a = … = 1" => "var a = " + string.Concat(Enumerable.Repeat("a = ", count)) + "1; return String(a);",
            "v0 = v1 = … = 1" => string.Concat(Enumerable.Range(0, count).Select(i => $"var v{i}; "))
                + string.Concat(Enumerable.Range(0, count).Select(i => $"v{i} = ")) + "1; return String(v0) + v" + (count - 1) + ";",
            _ => "var a, b; " + string.Concat(Enumerable.Range(0, count).Select(i => i % 2 == 0 ? "(a = " : "(b = ")) + "1"
                + new string(')', count) + "; return String(a) + b;",
        };
        using var host = new ScriptHost();
        var assembly = host.Load("class P { static function Run() : String { " + script + " } }");
        Assert.Equal(shape.StartsWith("var") ? "1" : "11", ScriptHost.Invoke(assembly, "P", "Run"));
    }

    [Fact]
    public void LongCommaListCompiles()
    {
        using var host = new ScriptHost();
        string list = string.Join(", ", Enumerable.Range(0, 20_000).Select(i => "n += " + i));
        var assembly = host.Load("class P { static function Run() : String { var n = 0; var last = (" + list + "); return n + ',' + last; } }");
        Assert.Equal("199990000,199990000", ScriptHost.Invoke(assembly, "P", "Run"));
    }

    [Fact]
    public void SwitchWithThousandsOfCasesCompiles()
    {
        using var host = new ScriptHost();
        string cases = string.Concat(Enumerable.Range(0, 5000).Select(i => "case " + i + ": r = " + i + "; break;\n"));
        var assembly = host.Load("class P { static function Run() : String { var r = -1; switch (4321) {\n" + cases + "} return String(r); } }");
        Assert.Equal("4321", ScriptHost.Invoke(assembly, "P", "Run"));
    }

    [Theory]
    [InlineData(900, 0)]
    [InlineData(0, 900)]
    public void DeepButLegalNestingCompiles(int parentheses, int terms)
    {
        using var host = new ScriptHost();
        string expression = new string('(', parentheses) + "1" + new string(')', parentheses) + string.Concat(Enumerable.Repeat(" + x", terms));
        var result = host.Compile("class P { static function Run() : String { var x = 1; return String(" + expression + "); } }");
        Assert.True(result.Success, string.Join("\n", result.Diagnostics));
    }

    [Fact]
    public void ErrorsFoundInTheLoweredCodeAreReportedAtTheScriptPosition()
    {
        using var host = new ScriptHost();
        var result = host.Compile("class A {\n    function ToString() { return 'x'; }\n}\nclass B extends System.Exception {\n  function B() { super(1, 2, 3); }\n}\n", @"X:\dir\lowered.js");
        Assert.False(result.Success);
        Assert.Equal([(@"X:\dir\lowered.js", 2), (@"X:\dir\lowered.js", 5)], result.Diagnostics.Select(d => (d.FileName, d.Line)));
        Assert.All(result.Diagnostics, d => Assert.DoesNotContain("__jsrt", d.Message));
        Assert.All(result.Diagnostics, d => Assert.DoesNotContain("global::", d.Message));
    }

    [Fact]
    public void InheritanceCyclesAreErrors()
    {
        using var host = new ScriptHost();
        var result = host.Compile("class A extends B { }\nclass B extends A { }\ninterface I extends I { }\n", "cycle.js");
        Assert.Equal([1, 3], result.Diagnostics.Select(d => d.Line));
        Assert.All(result.Diagnostics, d => Assert.EndsWith("inherits from itself", d.Message));
    }
}
