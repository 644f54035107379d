using System.Reflection;

namespace Ambrel.JScript.Tests;

public sealed class TypedCodeTests : IDisposable
{
    private readonly ScriptHost _host = new();

    public void Dispose() => _host.Dispose();

    [Theory]
    [InlineData(false)]
    [InlineData(true)]
    public void IntLoopBecomesAnIntLocalWithNativeArithmetic(bool optimize)
    {
        const string script = "class Loop { static function Sum(n : int) : int { var total : int = 0; for (var i : int = 0; i < n; i++) total += i; return total; } }";
        var method = _host.Load(script, optimize: optimize).GetTypes().Single(t => t.Name == "Loop").GetMethod("Sum")!;
        Assert.Equal(typeof(int), method.ReturnType);
        Assert.Equal(typeof(int), method.GetParameters()[0].ParameterType);
        // Unoptimized code keeps a local for the loop's condition.
        var locals = method.GetMethodBody()!.LocalVariables.Select(l => l.LocalType).ToList();
        Assert.True(locals.Count(t => t == typeof(int)) >= 2, string.Join(", ", locals));
        Assert.All(locals, t => Assert.Contains(t, optimize ? [typeof(int)] : new[] { typeof(int), typeof(bool) }));
        Assert.False(CompiledCode.UsesFloatingPoint(method));
        // Nothing converted, nothing called but the stack guard on entry.
        Assert.All(CompiledCode.Callees(method), c => Assert.Equal(typeof(Ambrel.JScript.Runtime.StackGuard), c.DeclaringType));
        Assert.Equal(4950, method.Invoke(null, [100]));
        // Past the range of int the sum wraps, as the conversion of each step's number to int does.
        Assert.Equal(unchecked((int)4_999_950_000L), method.Invoke(null, [100_000]));
    }

    [Theory]
    // Exact in 64-bit integers (below 2^53): computed so; the results are what the doubles give.
    [InlineData("r = (a * 7 + b) % 1000003;", 2_000_000_000, -2_000_000_000, true)]
    [InlineData("r = a * 3;", 2_000_000_000, 0, true)]
    [InlineData("r = (a - b) % 97;", int.MinValue, int.MaxValue, true)]
    // Beyond 2^53, or a divisor that may be 0: the double path as before.
    [InlineData("r = a * b;", 2_000_000_000, 2_000_000_001, false)]
    [InlineData("r = (a * 7) % b;", 2_000_000_000, 0, false)]
    public void IntResultsOfIntegerArithmeticMatchTheDoubles(string statement, int a, int b, bool inLongs)
    {
        string script = "class Calc { static function Run(a : int, b : int) : int { var r : int = 0; " + statement + " return r; } }";
        var method = _host.Load(script).GetTypes().Single(t => t.Name == "Calc").GetMethod("Run")!;
        Assert.Equal(!inLongs, CompiledCode.UsesFloatingPoint(method));
        Assert.Equal(ToInt32(Evaluate(statement, a, b)), method.Invoke(null, [a, b]));
    }

    // The statement's right side computed in doubles, as the language defines it.
    private static double Evaluate(string statement, double a, double b) => statement switch
    {
        "r = (a * 7 + b) % 1000003;" => (a * 7 + b) % 1000003,
        "r = a * 3;" => a * 3,
        "r = (a - b) % 97;" => (a - b) % 97,
        "r = a * b;" => a * b,
        _ => (a * 7) % b,
    };

    private static int ToInt32(double value)
    {
        if (double.IsNaN(value) || double.IsInfinity(value))
            return 0;
        double wrapped = Math.Truncate(value) % 4294967296.0;
        return unchecked((int)(uint)(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
    }

    [Fact]
    public void TypedArgumentsThatJScriptConvertsBindAtCompileTime()
    {
        const string script = "class P { static function Run(b : boolean, s : String) : String { return System.Uri.EscapeDataString(b) + System.Math.Sqrt(s) + System.Math.Max(b, 0.5); } }";
        var assembly = _host.Load(script);
        var callees = CompiledCode.Callees(assembly.GetTypes().Single(t => t.Name == "P").GetMethod("Run")!);
        Assert.Contains(typeof(Uri).GetMethod(nameof(Uri.EscapeDataString), [typeof(string)]), callees);
        Assert.Contains(typeof(Math).GetMethod(nameof(Math.Sqrt), [typeof(double)]), callees);
        Assert.DoesNotContain(callees, c => c.Name == "CallMember");
        Assert.Equal("true41", ScriptHost.Invoke(assembly, "P", "Run", true, "16"));
    }

    [Fact]
    public void UntypedLocalsUsedOnlyAsNumbersBecomeDoubles()
    {
        const string script = "function sum(n) { var s = 0; for (var i = 0; i < n; i++) s += i % 7; var text = 'x'; text += s; return text; }";
        var sum = _host.Load(script).GetTypes().SelectMany(t => t.GetMethods(BindingFlags.Public | BindingFlags.Static)).Single(m => m.Name == "sum");
        var locals = sum.GetMethodBody()!.LocalVariables.Select(l => l.LocalType).ToList();
        Assert.Equal(2, locals.Count(t => t == typeof(double)));
        Assert.Contains(typeof(string), locals);
        // n compares as a number, whatever it holds.
        Assert.Equal("x24", sum.Invoke(null, [10.0])?.ToString());
        Assert.Equal("x24", sum.Invoke(null, ["10"])?.ToString());
        Assert.Equal("x0", sum.Invoke(null, [false])?.ToString());
    }

    [Fact]
    public void TypedVariablesConvertWithScriptRules()
    {
        string result = _host.RunBody(
            "var i : int = 7.9; var d : Number = '2.5'; var s : String = 12; var b : boolean = 'x'; var big : int = 4294967297;" +
            "var hex : int = 255; var digits = hex.ToString('X') + (hex).toString(16);" +
            "var either : int = 15 || 81; var both : int = 0 && 5; var rest : int = i % 0;" +
            "return i + ',' + d + ',' + s + ',' + b + ',' + big + ',' + (i / 2) + ',' + either + ',' + both + ',' + rest + ',' + (i % 0) + ',' + digits;");
        Assert.Equal("7,2.5,12,true,1,3.5,15,0,0,NaN,FFff", result);
    }

    [Fact]
    public void ClassesInPackagesWithInheritancePropertiesAndStaticMethods()
    {
        const string script = """
            package Shapes {
                class Shape {
                    protected var name : String;
                    function Shape(name : String) { this.name = name; }
                    function Area() : Number { return 0; }
                    function get Name() : String { return name; }
                    function Describe() : String { return Name + ' ' + Area(); }
                }
                final class Square extends Shape {
                    private var side : Number;
                    static var Count : int = 0;
                    function Square(side : Number) { super('square'); this.side = side; Count++; }
                    override function Area() : Number { return side * side; }
                    function get Side() : Number { return side; }
                    function set Side(value : Number) { side = value; }
                }
            }
            import Shapes;
            class Program {
                static var log : String = '';
                static function Initialize(o : Object) { log = 'init:' + o; }
                static function Run() : String {
                    var s : Shape = new Square(3);
                    var q : Square = new Square(2);
                    q.Side = 5;
                    return s.Describe() + ';' + q.Area() + ';' + Square.Count + ';' + log;
                }
            }
            """;
        var assembly = _host.Load(script);
        var program = assembly.GetTypes().Single(t => t.Name == "Program");
        program.GetMethod("Initialize", BindingFlags.Public | BindingFlags.Static)!.Invoke(null, ["x"]);
        Assert.Equal("square 9;25;2;init:x", ScriptHost.Invoke(assembly, "Program", "Run"));

        var square = assembly.GetTypes().Single(t => t.Name == "Square");
        Assert.Equal("Shapes", square.Namespace);
        Assert.True(square.IsSealed);
        Assert.Equal("Shape", square.BaseType!.Name);
        Assert.Equal(typeof(double), square.GetProperty("Side")!.PropertyType);
    }

    [Fact]
    public void ImportedDotNetTypesAreCreatedAndCalled()
    {
        string result = _host.RunBody("var sb = new System.Text.StringBuilder(); sb.Append('x'); sb.Append(42); sb.Append(true); return sb.ToString() + ',' + sb.Length;");
        Assert.Equal("x42True,7", result);
        var assembly = _host.Load("""
            import System;
            import System.Text;
            class P {
                static function Run() : String {
                    var sb = new StringBuilder();
                    sb.Append("x");
                    return sb.ToString() + ',' + Math.max(1, 2) + ',' + System.Math.Max(3, 4) + ',' + String.Format('{0}-{1}', 'a', 1) + ',' + DayOfWeek.Monday;
                }
            }
            """);
        Assert.Equal("x,2,4,a-1,Monday", ScriptHost.Invoke(assembly, "P", "Run"));
    }

    [Fact]
    public void InterfacesEnumsAndTypedArrays()
    {
        const string script = """
            interface IGreeter { function Greet(name : String) : String; }
            enum Color { Red, Green = 5, Blue }
            class Greeter implements IGreeter {
                function Greet(name : String) : String { return 'hi ' + name; }
            }
            class P {
                static function Run() : String {
                    var g : IGreeter = new Greeter();
                    var squares : int[] = new int[4];
                    for (var i : int = 0; i < squares.length; i++) squares[i] = i * i;
                    var c : Color = Color.Blue;
                    return g.Greet('bob') + ',' + squares[3] + ',' + squares.length + ',' + int(c) + ',' + c;
                }
            }
            """;
        Assert.Equal("hi bob,9,4,6,Blue", ScriptHost.Invoke(_host.Load(script), "P", "Run"));
    }

    [Fact]
    public void ExpandoClassesTakeNewProperties()
    {
        const string script = """
            expando class Bag { var fixed : int = 1; }
            class P { static function Run() : String { var b = new Bag(); b.extra = 'e'; return b.fixed + b.extra; } }
            """;
        Assert.Equal("1e", ScriptHost.Invoke(_host.Load(script), "P", "Run"));
    }

    [Fact]
    public void AttributesAbstractMembersAndInterfaceProperties()
    {
        const string script = """
            System.ComponentModel.Description('plain') public class Plain { }
            interface INamed { function get Name() : String; }
            abstract class Base implements INamed {
                abstract function get Name() : String;
                System.Obsolete('use Other') function Old() : int { return 1; }
                hide function Hidden() : int { return 2; }
            }
            class Impl extends Base {
                function get Name() : String { return 'impl'; }
            }
            class P { static function Run() : String { var n : INamed = new Impl(); return n.Name; } }
            """;
        var assembly = _host.Load(script);
        Assert.Equal("impl", ScriptHost.Invoke(assembly, "P", "Run"));
        var types = assembly.GetTypes();
        var description = types.Single(t => t.Name == "Plain").GetCustomAttributes(typeof(System.ComponentModel.DescriptionAttribute), false).Single();
        Assert.Equal("plain", ((System.ComponentModel.DescriptionAttribute)description).Description);
        var baseType = types.Single(t => t.Name == "Base");
        Assert.True(baseType.IsAbstract);
        Assert.NotNull(baseType.GetMethod("Old")!.GetCustomAttributes(typeof(ObsoleteAttribute), false).SingleOrDefault());
    }

    [Fact]
    public void MembersOfTypedDotNetValuesAreBoundAtCompileTime()
    {
        const string script = """
            import System.Text;
            class P {
                static function Run(doc : Ambrel.JScript.Tests.IDocument) : String {
                    doc.Title = 'new';
                    var sb : StringBuilder = new StringBuilder();
                    sb.Append(doc.Title).Append(doc.Count('abc')).Append(System.Math.Max(3, 4));
                    return sb.ToString() + ',' + sb.Length;
                }
            }
            """;
        var assembly = _host.Load(script, ScriptHost.References(typeof(IDocument)));
        var callees = CompiledCode.Callees(assembly.GetTypes().Single(t => t.Name == "P").GetMethod("Run")!);
        Assert.Contains(typeof(IDocument).GetProperty(nameof(IDocument.Title))!.SetMethod, callees);
        Assert.Contains(typeof(IDocument).GetMethod(nameof(IDocument.Count), [typeof(string)]), callees);
        Assert.Contains(typeof(Math).GetMethod(nameof(Math.Max), [typeof(int), typeof(int)]), callees);
        Assert.Contains(typeof(System.Text.StringBuilder).GetProperty(nameof(System.Text.StringBuilder.Length))!.GetMethod, callees);
        Assert.Contains(typeof(System.Text.StringBuilder).GetConstructor(Type.EmptyTypes), callees);
        var document = new CountingDocument();
        Assert.Equal("new34,5", ScriptHost.Invoke(assembly, "P", "Run", document));
        Assert.Equal("new", document.Title);
    }

    private sealed class CountingDocument : IDocument
    {
        public string Title { get; set; } = "";

        public int Count(string word) => word.Length;
    }

    [Theory]
    [InlineData("doc.Nope = 1;", "'Nope' is not a member of 'Ambrel.JScript.Tests.IDocument'")]
    [InlineData("var n = doc.Count;", "")]
    [InlineData("System.String.Empty = 'x';", "'Empty' is read-only")]
    [InlineData("var s : System.Text.StringBuilder = null; s.Missing();", "'Missing' is not a member of 'System.Text.StringBuilder'")]
    public void MisusedDotNetMembersAreReported(string statement, string message)
    {
        string script = "class P { static function Run(doc : Ambrel.JScript.Tests.IDocument) { " + statement + " } }";
        var diagnostics = _host.Compile(script, "bad.js", ScriptHost.References(typeof(IDocument))).Diagnostics;
        Assert.Equal(message, diagnostics.FirstOrDefault()?.Message ?? "");
    }
}
