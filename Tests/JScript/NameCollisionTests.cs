namespace Ambrel.JScript.Tests;

/// <summary>Script identifiers that spell the C# names of other identifiers or of names the compiler makes up.</summary>
public sealed class NameCollisionTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public NameCollisionTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Programs => new()
    {
        // '$' and its former spelling
        { "var a$b = 1; var a_24_b = 2; return a$b + ',' + a_24_b;", "1,2" },
        { "var $a = 1; var __S_Da = 2; var _$a = 3; var __S___Da = 4; return [$a, __S_Da, _$a, __S___Da].join();", "1,2,3,4" },
        // temporaries of for-in, compound assignment and catch
        { "var __key1 = 'k'; var s = ''; for (var p in {x: 1}) s += p; return s + __key1;", "xk" },
        { "var __target1 = 5, __index2 = 1; var o = [1, 2]; o[__index2] += __target1; return o.join() + __target1 + __index2;", "1,751" },
        { "var e__catch1 = 'v'; var __catch1_e = 'w'; try { throw 'x'; } catch (e) { return e + e__catch1 + __catch1_e; }", "xvw" },
        // the names of a function's value and of a named function expression's self
        { "function f() { return 1; } var f__value = 2, __value_f = 3; var g = f; return g() + ',' + f__value + __value_f;", "1,23" },
        { "var h = function g(n) { var g__self = 10, __self_g = 20; return n ? g(n - 1) : g__self + __self_g; }; return String(h(2));", "30" },
        // the runtime's alias and keywords of C#
        { "var __jsrt = 'r'; var params = 'p', base = 'b', value = 'v'; return __jsrt + params + base + value + String(1);", "rpbv1" },
    };

    [Theory]
    [MemberData(nameof(Programs))]
    public void KeepsTheNamesApart(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    [Fact]
    public void CSharpNamesAreDistinctAndReadBack()
    {
        string[] names = ["a$b", "a_24_b", "$", "$$", "_$", "$_", "__", "___", "__S", "__S_D", "__key1", "class", "value", "x", "_"];
        var cSharp = names.Select(Binding.CSharpNames.Escape).ToList();
        Assert.Equal(names.Length, cSharp.Distinct().Count());
        Assert.DoesNotContain(cSharp, n => n.StartsWith("__", StringComparison.Ordinal) && !n.StartsWith("__S", StringComparison.Ordinal));
        Assert.Equal(names, cSharp.Select(Binding.CSharpNames.ScriptName));
    }

    [Fact]
    public void KeepsGlobalsAndMembersApart()
    {
        const string program = """
            var a$b = 'g1', a_24_b = 'g2', __RunGlobalCode = 'g3';
            function k() { return 'k'; }
            var k__value = 'kv';
            expando class Bag { var __expando : String = 'e'; var ExpandoProperties : String = 'p'; var $x : String = 'x'; var __S_Dx : String = 'y'; }
            package P$Q { class C$ { static function Name() : String { return 'c'; } } }
            class Probe {
                static function Run() : String {
                    var b : Bag = new Bag();
                    b['more'] = 'm';
                    var f = k;
                    return a$b + a_24_b + __RunGlobalCode + f() + k__value + b.__expando + b.ExpandoProperties + b.$x + b.__S_Dx + b['more'] + P$Q.C$.Name();
                }
            }
            """;
        Assert.Equal("g1g2g3kkvepxymc", ScriptHost.Invoke(_host.Load(program), "Probe", "Run"));
    }
}
