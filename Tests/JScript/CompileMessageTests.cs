using System.Text.RegularExpressions;

namespace Ambrel.JScript.Tests;

/// <summary>
/// Compile errors read as JScript's, at the script's own line and column, whether the checker finds them or only
/// the C# compiler does in the lowered code.
/// </summary>
public sealed partial class CompileMessageTests : IClassFixture<ConformanceTests.HostFixture>
{
    private const string File = "messages.js";
    private readonly ScriptHost _host;

    public CompileMessageTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, int, int, string> Worded => new()
    {
        // constructors
        { "class A {\n    function A(x : int) {}\n}\nclass B extends A {\n}", 4, 1, "Wrong number of arguments: nothing is given for parameter 'x' of 'A.A(int)'" },
        { "class A {\r\n    function A(x : int) {}\r\n}\r\nclass B extends A {\r\n  function B() {\r\n    var y = 1;\r\n  }\r\n}", 5, 12, "Wrong number of arguments: nothing is given for parameter 'x' of 'A.A(int)'" },
        { "class C extends System.Exception {\n    function C() { super(1, 2, 3); }\n}", 2, 20, "Wrong number of arguments: 'Exception' has no constructor that takes 3 argument(s)" },
        { "class A {}\nclass B extends A { function B() { super(1); } }", 2, 36, "Wrong number of arguments: 'A' has no constructor that takes 1 argument(s)" },
        { "new System.Math();", 1, 1, "Cannot create an instance of 'System.Math'" },
        { "var d = new System.IDisposable();", 1, 9, "Cannot create an instance of 'System.IDisposable'" },
        // overriding
        { "class A { final function m() {} }\nclass B extends A {\n    function m() {}\n}", 3, 14, "'B.m()' cannot override 'A.m()', which is final" },
        { "class A { function m() {} }\nclass B extends A {\n    override function n() {}\n}", 3, 23, "There is no member in the base class for 'B.n()' to override" },
        { "class C {\n    function ToString() : int { return 1; }\n}", 2, 14, "'C.ToString()' must return 'String' to override 'Object.ToString()'" },
        { "class D extends System.Exception {\n    function get Message() : int { return 1; }\n}", 2, 18, "'D.Message' must be of type 'String' to override 'Exception.Message'" },
        { "class A { function m() {} }\nclass B extends A {\n    protected function m() {}\n}", 3, 24, "'B.m()' must be public to override 'A.m()'" },
        { "class A { function get P() : int { return 1; } }\nclass B extends A {\n    function set P(v : int) {}\n}", 3, 14, "'B.P' cannot override 'A.P', which has no setter" },
        // interfaces and abstract members
        { "interface I { function m(); }\nclass C implements I { }", 2, 20, "Class 'C' must provide an implementation of 'I.m()'" },
        { "interface I { function get P() : int; }\nclass C implements I {\n    function set P(v : int) {}\n}", 2, 20, "Class 'C' must provide an implementation of 'I.P'" },
        { "interface I { function m(); }\nclass C implements I {\n    static function m() {}\n}", 2, 20, "'C.m()' cannot implement 'I.m()' because it is static" },
        { "interface I { function m(); }\nclass C implements I {\n    private function m() {}\n}", 2, 20, "'C.m()' must be public to implement 'I.m()'" },
        { "abstract class A { abstract function m(x : int); }\nclass B extends A {\n    function m(x : String) {}\n}", 2, 7, "Class 'B' must provide an implementation of 'A.m(int)'" },
        { "class A { abstract function m(); }", 1, 29, "Class 'A' must be abstract, as it has the abstract method 'A.m()'" },
        { "interface I { function I(); }", 1, 24, "An interface cannot have a constructor" },
        { "interface I extends System.Text.StringBuilder {}", 1, 33, "'StringBuilder' is not an interface" },
        // class headers
        { "final class A {}\nclass B extends A {}", 2, 17, "'B' cannot extend 'A', which is final" },
        { "final abstract class A {}", 1, 22, "Class 'A' cannot be both abstract and final" },
        { "class A extends System.Text.StringBuilder {}", 1, 29, "'A' cannot extend 'StringBuilder', which is final" },
        { "class A extends System.Enum {}", 1, 24, "Class 'A' cannot extend 'Enum'" },
        // members and access
        { "class A { private var p : int; }\nvar a : A = new A();\n  a.p = 1;", 3, 5, "'A.p' is not accessible from this scope" },
        { "class A { protected function m() {} }\nnew A().m();", 2, 9, "'A.m()' is not accessible from this scope" },
        { "class A { private var $p : int; }\nvar a : A = new A();\na.$p = 1;", 3, 3, "'A.$p' is not accessible from this scope" },
        { "class A { function set P(v : int) {} }\nvar a : A = new A();\nvar x = a.P;", 3, 11, "Property 'A.P' has no getter" },
        { "class A { function m() {} function m() {} }", 1, 36, "'m' is already defined" },
        { "System.String.Nope;", 1, 15, "'Nope' is not a member of 'String'" },
        { "class A {\n    var A : int;\n}", 2, 9, "A member cannot have the name of its class, 'A'" },
        { "class System {}\nvar x = 1;", 1, 1, "'System' is already defined" },
        { "package Ambrel.JScript {\n    class Runtime {}\n}\nvar x = {};", 2, 5, "'Runtime' is already defined" },
        // attributes
        { "class A { System.Flags var x : int; }", 1, 11, "Attribute 'System.FlagsAttribute' is only valid on 'enum'" },
        { "class A { System.Diagnostics.Conditional(1) function m() {} }", 1, 11, "Type mismatch: argument 1 of type 'int' cannot be converted to 'String'" },
        { "System.Obsolete(1, 2, 3, 4) class A {}", 1, 1, "Wrong number of arguments: 'ObsoleteAttribute' has no constructor that takes 4 argument(s)" },
        { "enum E { value__ }", 1, 10, "The name of this enumeration value is reserved" },
        // types
        { "class A {\n    function get P() : int { return 1; }\n    function set P(v : String) {}\n}", 3, 5, "Type mismatch: cannot convert 'int' to 'String'" },
        { "enum E : byte { A = 300 }", 1, 17, "Type mismatch: the constant 300 does not fit in 'byte'" },
        { "var arr : int[,] = new int[2, 3];\narr[0] = 1;", 2, 1, "Wrong number of indices: the array has 2 dimensions" },
        { "var x : void;", 1, 9, "A variable, field or parameter cannot be of type 'void'" },
        { "function f(a : void) {}", 1, 16, "A variable, field or parameter cannot be of type 'void'" },
        { "class A { function get P() : void {} }", 1, 24, "Property 'A.P' cannot be of type 'void'" },
        // values that can never be of the declared type
        { "var sb : System.Text.StringBuilder = 'x';", 1, 38, "Type mismatch: 'String' cannot be converted to 'System.Text.StringBuilder'" },
        { "function f() : int[] {\n    return 5;\n}", 2, 12, "Type mismatch: 'int' cannot be converted to 'int[]'" },
        { "class A {}\nclass B {}\nvar a : A = new B();", 3, 13, "Type mismatch: 'B' cannot be converted to 'A'" },
        { "class A {}\nvar n : System.Exception = new A();", 2, 28, "Type mismatch: 'A' cannot be converted to 'System.Exception'" },
        { "var t : int[] = new int[2];\nvar m : int[,] = t;", 2, 18, "Type mismatch: 'int[]' cannot be converted to 'int[,]'" },
        { "var x : Object[] = new int[2];", 1, 20, "Type mismatch: 'int[]' cannot be converted to 'Object[]'" },
        { "class A { var f : System.Guid = 'x'; }", 1, 33, "Type mismatch: 'String' cannot be converted to 'System.Guid'" },
        { "var i : int = 1;\nvar s : System.Text.StringBuilder;\ns = i;", 3, 5, "Type mismatch: 'int' cannot be converted to 'System.Text.StringBuilder'" },
        { "f(3);\nfunction f(a : System.Text.StringBuilder) {}", 1, 3, "Type mismatch: 'int' cannot be converted to 'System.Text.StringBuilder'" },
        { "class A { function m(x : int, t : int[]) {} }\nnew A().m(1, 'x');", 2, 14, "Type mismatch: 'String' cannot be converted to 'int[]'" },
        // calls of .NET methods (a void value is placed at a name of the call, not inside its string)
        { "System.Console.WriteLine(System.Console.WriteLine('x'));", 1, 16, "Type mismatch: cannot convert 'void' to 'Object'" },
        { "var r = System.Math.Sqrt(1, 2);", 1, 9, "Wrong number of arguments: 'System.Math.Sqrt' does not take 2 argument(s)" },
        { "var l : System.Collections.ArrayList = new System.Collections.ArrayList();\nl.Add();", 2, 1, "Wrong number of arguments: 'System.Collections.ArrayList.Add' does not take 0 argument(s)" },
        { "System.String.Format();", 1, 1, "Wrong number of arguments: 'String.Format' does not take 0 argument(s)" },
    };

    /// <summary>Stores JScript converts, or that may hold an instance of the declared type at run time.</summary>
    [Theory]
    [InlineData("class A {} class B extends A {} var a : A = new B(); var b : B = a;")]
    [InlineData("class E extends System.Exception {} var x : System.Exception = new E(); var e : E = x;")]
    [InlineData("var x : System.Object = new System.Text.StringBuilder(); var y : System.Text.StringBuilder = x;")]
    [InlineData("interface I {} class A {} var i : I = new A();")]
    [InlineData("var o : System.IComparable = 5; var l : System.Collections.IEnumerable = new System.Collections.ArrayList();")]
    [InlineData("var c : char = 'a'; var d : decimal = 1.5; var e : System.DayOfWeek = 3; var f : System.DayOfWeek = 'Monday';")]
    [InlineData("enum E { P, Q } var e : E = 1;")]
    [InlineData("class A {} var x : A = null; var s : System.Text.StringBuilder = null; function f() : int[] { return null; }")]
    [InlineData("function f(s : System.Text.StringBuilder, a : int[]) {} f(null, null); var o = new System.Text.StringBuilder(); f(o, [1, 2]);")]
    [InlineData("System.Console.Write('{0}{1}{2}{3}{4}', 1, 2, 3, 4, 5); var s = System.String.Join(',', 'a', 'b', 'c');")]
    public void StoresThatMayConvertCompile(string script)
    {
        var result = _host.Compile(script, File);
        Assert.True(result.Success, string.Join("\n", result.Diagnostics));
    }

    [Theory]
    [MemberData(nameof(Worded))]
    public void ReportsInJScriptsWordsAtTheScriptsPosition(string script, int line, int column, string message)
    {
        var result = _host.Compile(script, File);
        Assert.False(result.Success);
        Assert.Contains((File, line, column, message), result.Diagnostics.Select(d => (d.FileName, d.Line, d.Column, d.Message)));
    }

    /// <summary>Scripts with errors of every kind, many found only in the lowered code.</summary>
    public static TheoryData<string> Erroneous => new(
        Worded.Select(row => (string)row[0]).Concat(
        [
            "class D extends System.IO.Stream {}",
            "class A { function m(x : int) {} }\nvar a : A = new A();\na.m(1, 2);",
            "class A { static function s() {} }\nvar a : A = new A();\na.s();",
            "class A { function i() {} }\nA.i();",
            "abstract class A { abstract function m(); }\nvar a = new A();",
            "class A { const c = 1; }\nA.c = 2;",
            "class B { private function m() {} }\nclass C extends B { function n() { this.m(); } }",
            "class A { private function A() {} }\nclass B extends A {}",
            "class A { function A() {} function A() {} }",
            "class A { function m() {} }\nclass B extends A { private function m() {} }",
            "class A { static abstract function m(); }",
            "class A extends System.Array {}",
            "class A extends System.DateTime {}",
            "package P { class A { private function m() {} } }\nclass B extends P.A { function n() { m(); } }",
            "var a : int[,] = new int[2, 2];\na[0, 0, 0] = 1;",
            "class A { var x : int; static function s() { x = 1; } }",
            "class A { static var x : int = this.y; }",
            "function f() : void { return 1; }",
            "System.Math.Nope(1);",
            "var e : System.DayOfWeek = System.DayOfWeek.Nope;",
            "System.Int32.MaxValue = 1;",
            "enum E { A = 'x' }",
            "var s = 'abc;",
            "x = 1;",
        ]).ToArray());

    /// <summary>No message shows the C# compiler's words, its type names or the lowering's names, or points outside the script.</summary>
    [Theory]
    [MemberData(nameof(Erroneous))]
    public void MessagesShowOnlyTheScript(string script)
    {
        var result = _host.Compile(script, File);
        Assert.False(result.Success);
        string[] lines = LineBreak().Split(script);
        Assert.All(result.Diagnostics, d =>
        {
            Assert.DoesNotMatch(CSharpWording(), d.Message);
            Assert.Equal(File, d.FileName);
            Assert.InRange(d.Line, 1, lines.Length);
            Assert.InRange(d.Column, 1, lines[d.Line - 1].Length + 1);
            Assert.StartsWith("JS", d.Code);
        });
    }

    [GeneratedRegex(@"'(string|object|bool|double)\??'|\bCS\d{4}\b|__|global::|Ambrel\.|Control cannot leave|cannot convert from")]
    private static partial Regex CSharpWording();

    [GeneratedRegex("\r\n|[\r\n]")]
    private static partial Regex LineBreak();
}
