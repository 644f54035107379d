namespace Ambrel.JScript.Tests;

/// <summary>Strings built piece by piece in loops, then observed every way a script can observe a string.</summary>
public sealed class StringBuildingTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public StringBuildingTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        // numbers as pieces: the shortest form, the sign of zero dropped, exponents past 1e21
        { "var s = ''; for (var i = 0; i < 12; i++) s += i % 10; return s;", "012345678901" },
        { "var s = ''; var z = -0; var xs = [1e21, 1e20, 0.1 + 0.2, NaN, -1 / 0, 2147483648, -2147483649, 1e-7, 0.5]; for (var i = 0; i < xs.length; i++) { var x : Number = xs[i]; s += x + '|'; } return s + z;",
            "1e+21|100000000000000000000|0.30000000000000004|NaN|-Infinity|2147483648|-2147483649|1e-7|0.5|0" },
        { "var s = ''; for (var x = -1; x <= 1; x += 0.5) s = s + x + ','; return s;", "-1,-0.5,0,0.5,1," },
        { "var s = ''; for (var i : int = -2; i < 2; i++) s = s + i + (i < 0) + ';'; return s;", "-2true;-1true;0false;1false;" },
        // the built string is a string: typeof, ===, ==, indexing, methods
        { "var s = ''; for (var i = 0; i < 3; i++) s += 'ab'; return typeof s + ',' + (s === 'ababab') + ',' + (s == 'ababab') + ',' + s.length + ',' + s.charAt(4) + ',' + (s[1] === 'ababab'[1]) + ',' + s.indexOf('ba');",
            "string,true,true,6,a,true,1" },
        { "var s = ''; for (var i = 0; i < 100000; i++) s += i % 10; return s.length + ',' + s.charAt(99999) + ',' + s.substring(12345, 12349) + ',' + s.lastIndexOf('0') + ',' + s.charCodeAt(3);",
            "100000,9,5678,99990,51" },
        // as a property key, and through .NET
        { "var o = {}; var k = ''; for (var i = 0; i < 3; i++) k += 'x'; o[k] = 1; return o.xxx + ',' + ('xxx' in o) + ',' + o['x' + 'xx'];", "1,true,1" },
        { "var s = ''; for (var i = 0; i < 3; i++) s += 'a'; return System.String.Concat(s, '!') + ',' + s.Replace('a', 'b') + ',' + new System.Text.StringBuilder(s).Append('z');", "aaa!,bbb,aaaz" },
        // read between appends, reassigned, appended to itself, appended in a for update
        { "var s = ''; var lengths = ''; for (var i = 0; i < 4; i++) { s += i; lengths += s.length; } return s + '/' + lengths;", "0123/1234" },
        { "var s = 'x'; for (var i = 0; i < 4; i++) { if (i == 2) s = 'y'; s += i; } return s;", "y23" },
        { "var s = 'a'; for (var i = 0; i < 3; i++) s = s + s; return s;", "aaaaaaaa" },
        { "for (var s = ''; s.length < 3; s += 'x') { } return s;", "xxx" },
        { "var s = ''; for (var i = 0; i < 3; i++) { try { s += i; if (i == 1) break; } finally { s += 'f'; } } return s;", "0f1f" },
        { "var s = ''; for (var i = 0; i < 3; i++) { try { s += i; } finally { if (i == 1) return s + '!'; } } return s;", "01!" },
        { "var s = ''; outer: for (var i = 0; i < 3; i++) { switch (i) { case 1: s += 'one'; continue outer; default: s += i; } s += ';'; } return s;", "0;one2;" },
        { "var s : String; for (var i = 0; i < 2; i++) s += 'x'; return s;", "nullxx" },
        // a piece that assigns the string, or a function that does, sees the value of the moment
        { "var s = 'a'; for (var i = 0; i < 2; i++) s += (s = 'b'); return s;", "abb" },
        { "var s : String = ''; var f = function() { s = 'reset'; return 'z'; }; for (var i = 0; i < 2; i++) s += f(); return s;", "zz" },
        { "var s : String = ''; var o = { toString: function() { s = 'gone'; return 'o'; } }; for (var i = 0; i < 2; i++) s = s + '-' + o; return s;", "-o-o" },
        // a piece whose conversion throws leaves the string as it was
        { "var s = 'a'; var bad = { toString: function() { throw 'no'; } }; for (var i = 0; i < 2; i++) { try { s = s + 'b' + bad; } catch (e) { s += '!'; } } return s;", "a!!" },
        // join and push
        { "var parts = []; for (var k = 0; k < 5; k++) parts.push('item' + k); var j = parts.join(','); return j + '|' + j.length + '|' + parts.push('z');", "item0,item1,item2,item3,item4|29|6" },
        { "var a = [1, null, undefined, , 'x']; a.length = 7; return a.join('-') + '|' + [].join() + '|' + [[1, 2], 3].join(';');", "1----x--||1,2;3" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void BuiltStringsBehaveAsStrings(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    // Untyped globals and shared locals that statements append to: each case is global code, then Probe.Run's body.
    public static TheoryData<string, string, string> SharedVariableCases => new()
    {
        // a global appended by a function, read in the middle and at the end
        { "var g = ''; function add(x) { g += x; }", "var mid = ''; for (var i = 0; i < 300; i++) { add('ab'); if (i == 150) mid = g.length + g.charAt(301); } return mid + ',' + g.length + ',' + typeof g + ',' + (g === new Array(301).join('ab'));", "302b,600,string,true" },
        // a local two closures append to
        { "", "var c = ''; var a = function (x) { c += x; }; var b = function () { c += '-'; }; for (var i = 0; i < 200; i++) { a(i % 10); b(); } return c.length + c.substring(0, 6) + c.slice(-2);", "400" + "0-1-2-9-" },
        // the right side sets the variable or appends to it: the result is the old value and the right side
        { "var g = ''; function reset() { g = 'reset'; return '!'; } function more() { g += 'y'; return '?'; }", "for (var i = 0; i < 300; i++) g += 'x'; g += reset(); var r = g.length + g.slice(-2); g += more(); return r + ',' + g.length + g.slice(-2);", "301x!,302!?" },
        { "var g = '';", "for (var i = 0; i < 300; i++) g += 'x'; g += g.length; return g.length + g.slice(-4);", "303x300" },
        // values that are not strings: numbers add, objects convert by valueOf first, undefined and null
        { "var n = 1, u, z = null;", "n += 2; var first = n; n += 'a'; n += 3; u += 'x'; z += 1; return first + typeof first + ',' + n + ',' + u + ',' + z;", "3number,3a3,undefinedx,1" },
        { "var g = '';", "for (var i = 0; i < 300; i++) g += '.'; g += { valueOf: function () { return 5; }, toString: function () { return 'T'; } }; g += { toString: function () { return 'T'; } }; return g.slice(-3) + g.length;", ".5T302" },
        // ++ and -- on such a variable, an append used as a value, a failing conversion
        { "var c = '5';", "c += ''; c++; var r = c + typeof c; c--; --c; return r + ',' + c;", "6number,4" },
        { "var g = '';", "for (var i = 0; i < 300; i++) g += 'ab'; var h = (g += 'c'); return h.length + typeof h + (h === g);", "601stringtrue" },
        { "var g = ''; var bad = { toString: function () { throw 'no'; } };", "for (var i = 0; i < 300; i++) g += 'x'; try { g += bad; } catch (e) { g += '!'; } return g.length + g.slice(-2);", "301x!" },
    };

    [Theory]
    [MemberData(nameof(SharedVariableCases))]
    public void AppendsToGlobalsAndSharedLocalsBehaveAsConcatenation(string globals, string body, string expected)
    {
        var assembly = _host.Load(globals + "\nclass Probe {\nstatic function Run() : String {\n" + body + "\n}\n}\n");
        Assert.Equal(expected, ScriptHost.Invoke(assembly, "Probe", "Run"));
    }

    [Theory]
    [InlineData("var s = ''; for (var i = 0; i < n; i++) s += i; return s;", "012", true)]
    [InlineData("var s : String = ''; var i : int = 0; while (i < n) { s = s + i + ','; i++; } return s;", "0,1,2,", true)]
    [InlineData("var s = ''; s += n; return s;", "3", false)]
    [InlineData("var s : String = ''; var f = function() { return s; }; for (var i = 0; i < n; i++) s += i; return s + f();", "012012", false)]
    public void OnlyLoopAppendsToLocalsNoFunctionSeesAreAccumulated(string body, string built, bool accumulated)
    {
        var assembly = _host.Load("class Builder { static function Build(n : int) : String { " + body + " } }");
        Assert.Equal(built, ScriptHost.Invoke(assembly, "Builder", "Build", 3));
        Assert.Equal(accumulated, CompiledCode.HoldsValuesOf(assembly, typeof(Ambrel.JScript.Runtime.StringAccumulator)));
    }

    // Threads that append to and read one variable at once may lose appends, as with plain strings, but every read
    // sees a whole string and nothing fails.
    [Fact]
    public void AnAppendedVariableSharedByThreadsStaysAString()
    {
        var variable = new Ambrel.JScript.Runtime.AppendableValue { Value = "" };
        var failures = new System.Collections.Concurrent.ConcurrentBag<string>();
        var threads = Enumerable.Range(0, 4).Select(_ => new Thread(() =>
        {
            for (int i = 0; i < 20000; i++)
            {
                variable.Append(variable.Read(), "ab");
                if (i % 100 == 0 && !(variable.Value is string seen && seen.Length % 2 == 0)) failures.Add("a read saw " + variable.Value);
            }
        })).ToList();
        threads.ForEach(t => t.Start());
        threads.ForEach(t => t.Join());
        Assert.Empty(failures);
        var text = Assert.IsType<string>(variable.Value);
        Assert.InRange(text.Length, 2, 2 * 4 * 20000);
        Assert.Equal(string.Concat(Enumerable.Repeat("ab", text.Length / 2)), text);
    }

    [Fact]
    public void ABuiltStringReachesTheCallerAsAString()
    {
        var assembly = _host.Load("class Builder { static function Build(n : int) : Object { var s = ''; for (var i = 0; i < n; i++) s += 'ab'; return s; } }");
        Assert.Equal(string.Concat(Enumerable.Repeat("ab", 500)), ScriptHost.Invoke(assembly, "Builder", "Build", 500));
    }
}
