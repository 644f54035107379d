namespace Ambrel.JScript.Tests;

/// <summary>
/// Member reads, writes and calls whose site has learned where the member was, then meets a change it must see.
/// Every case repeats its site in a loop, so the change comes after the site is warm.
/// </summary>
public sealed class MemberSiteTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public MemberSiteTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        // the prototype changes under a warm site
        { "function P() {} var o = new P(); var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) P.prototype.m = 'p'; r += o.m + ','; } return r;", "undefined,undefined,undefined,p,p,p," },
        { "function P() {} P.prototype.m = 'p'; var o = new P(); var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) P.prototype.m = 'q'; r += o.m; } return r;", "pppqqq" },
        { "function P() {} P.prototype.m = 'p'; var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) P.prototype = { m: 'n' }; var o = new P(); r += o.m; } return r;", "pppnnn" },
        { "function P() {} P.prototype.m = 'p'; var o = new P(); var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) delete P.prototype.m; r += o.m + ','; } return r;", "p,p,p,undefined,undefined,undefined," },
        // own properties shadow and uncover the prototype's
        { "function P() {} P.prototype.m = 'p'; var o = new P(); var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) o.m = 'own'; r += o.m + ','; } return r;", "p,p,p,own,own,own," },
        { "function P() { this.m = 'own'; } P.prototype.m = 'p'; var o = new P(); var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) delete o.m; r += o.m + ','; } return r;", "own,own,own,p,p,p," },
        { "function P() { this.m = 'own'; } P.prototype.m = 'p'; var r = ''; for (var i = 0; i < 6; i++) { var o = new P(); if (i >= 3) delete o.m; r += o.m + ','; } return r;", "own,own,own,p,p,p," },
        // methods: replaced after the site is warm, 'this' of each receiver, a value that is not a function
        { "function P(v) { this.v = v; } P.prototype.f = function () { return this.v; }; var r = ''; for (var i = 0; i < 6; i++) { if (i == 3) P.prototype.f = function () { return -this.v; }; r += new P(i).f() + ','; } return r;", "0,1,2,-3,-4,-5," },
        { "function P(v) { this.v = v; } P.prototype.f = function () { return this.v; }; var a = new P('a'), b = new P('b'); var r = ''; for (var i = 0; i < 6; i++) r += (i % 2 ? a : b).f(); return r;", "bababa" },
        { "var o = { m: function () { return 'f'; } }; var r = ''; for (var i = 0; i < 4; i++) { if (i == 2) o.m = 1; try { r += o.m(); } catch (e) { r += e.message; } r += ';'; } return r;", "f;f;Object doesn't support this property or method: 'm';Object doesn't support this property or method: 'm';" },
        // one site, objects of many shapes: keys added in different orders, different counts, different prototypes
        { "var r = ''; for (var i = 0; i < 6; i++) { var o = {}; if (i % 2) { o.a = 1; o.b = 2; } else { o.b = 3; o.a = 4; } r += o.a + '' + o.b + ','; for (var k in o) r += k; r += ';'; } return r;", "43,ba;12,ab;43,ba;12,ab;43,ba;12,ab;" },
        { "var s = 0; for (var i = 0; i < 300; i++) { var o = {}; for (var j = 0; j < i % 37; j++) o['k' + j] = j; o.v = i; s += o.v; o.v = 1; s -= o.v; } return String(s);", "44550" },
        { "function A() { this.x = 'a'; } function B() { this.x = 'b'; } B.prototype.y = 'B'; A.prototype.y = 'A'; var r = ''; for (var i = 0; i < 6; i++) { var o = i % 3 ? new A() : new B(); r += o.x + o.y; } return r;", "bBaAaAbBaAaA" },
        // writes: existing slots of other shapes, an added key, read-only and hidden properties on the way
        { "function set(o) { o.x = 5; return o; } var r = ''; var objects = [{ x: 1 }, { y: 2, x: 3 }, {}, { x: 4 }]; for (var i = 0; i < 8; i++) { var o = set(objects[i % 4]); r += o.x; for (var k in o) r += k; r += ','; } return r;", "5x,5yx,5x,5x,5x,5yx,5x,5x," },
        { "function P() {} function Q() {} Q.prototype = Math; var r = ''; for (var i = 0; i < 6; i++) { var o = i < 3 ? new P() : new Q(); o.PI = 1; r += (o.PI == 1) + ','; } return r;", "true,true,true,false,false,false," },
        { "var r = ''; for (var i = 0; i < 4; i++) { var f = function () {}; f.prototype.constructor = i; for (var k in f.prototype) r += k; r += f.prototype.constructor; } return r;", "0123" },
        // members that are not in the property map: lengths of arrays, strings, functions beside an object's own
        { "var xs = [[1, 2], { length: 5 }, 'abc', function (a) {}, [], { }]; var r = ''; for (var i = 0; i < 12; i++) r += xs[i % 6].length + ','; return r;", "2,5,3,1,0,undefined,2,5,3,1,0,undefined," },
        { "var a = []; var r = ''; for (var i = 0; i < 4; i++) { a.length = i; a.tag = i; r += a.length + '' + a.tag; } return r;", "00112233" },
        // arrays: methods found on Array.prototype, an own member of one array, array-likes at the same site
        { "var a = [], b = []; var r = ''; for (var i = 0; i < 8; i++) { if (i == 4) b.push = function (x) { return 'own' + x; }; if (i == 6) delete b.push; r += (i % 2 ? b : a).push(i) + ','; } return r + a.length + b.length;", "1,1,2,2,3,own5,4,3,43" },
        { "var like = { length: 0, push: Array.prototype.push }; var xs = [[], like, [], { push: function (x) { return 'p' + x; } }]; var r = ''; for (var i = 0; i < 8; i++) r += xs[i % 4].push(i) + ','; return r + like.length + like[1] + xs[0].length;", "1,1,1,p3,2,2,2,p7,252" },
        { "var a = [1]; a.tag = 't'; var r = ''; for (var i = 0; i < 6; i++) { if (i == 2) a[100000000] = 1; if (i == 4) a.length = 1; r += a.tag + a.push(i) + ','; } return r + a[100000000];", "t2,t3,t100000002,t100000003,t2,t3,undefined" },
        // many properties: the object keeps a dictionary of its own
        { "var o = {}; for (var i = 0; i < 1500; i++) o['p' + i] = i; var s = 0; for (var i = 0; i < 10; i++) { s += o.p7 + o.p1499; o.p7 = o.p7 + 1; } delete o.p8; var n = 0; for (var k in o) n++; return s + ',' + n + ',' + o.p7 + ',' + o.p8;", "15105,1499,17,undefined" },
        // for-in keeps insertion order after deletes and re-adds
        { "var r = ''; for (var i = 0; i < 3; i++) { var o = { a: 1, b: 2, c: 3 }; delete o.b; o.b = 4; o.d = 5; for (var k in o) r += k + o[k]; r += ';'; } return r;", "a1c3b4d5;a1c3b4d5;a1c3b4d5;" },
        { "var r = ''; for (var i = 0; i < 3; i++) { var o = {}; o.a = 1; o.b = 2; delete o.a; o.c = 3; o.a = 6; for (var k in o) r += k + o[k]; r += o.a + ';'; } return r;", "b2c3a66;b2c3a66;b2c3a66;" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void WarmSitesSeeTheChange(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    // Calls and news of up to three arguments pass them without an array; built-ins still see how many were passed.
    public static TheoryData<string, string> FewArgumentCalls => new()
    {
        { "function f(a, b, c) { return String(a) + b + c; } var o = { f: f }; return o.f(1) + ',' + o.f(1, 2, 3) + ',' + o.f();", "1undefinedundefined,123,undefinedundefinedundefined" },
        { "var o = { f: function (a) { return a; } }; return String(o.f(1, 2, 3)) + o.f(4, 5, 6, 7);", "14" },
        { "var o = { g: function (a, b, c, d) { return a + b + c + d; } }; return String(o.g(1, 2, 3, 4)) + ',' + o.g(1, 2);", "10,NaN" },
        { "var a = []; var r = a.push(1, 2) + ',' + a.push() + ',' + Math.max(1, 5, 3) + ',' + Math.max() + ',' + String.fromCharCode(72, 105); return r;", "2,2,5,-Infinity,Hi" },
        { "return new Array(3).length + ',' + new Array(1, 2).length + ',' + new Array().length + ',' + new Array(1, 2, 3, 4).length;", "3,2,0,4" },
        { "function C(a) { this.a = a; } function D(a) { return { v: a }; } return new C(5).a + ',' + new D(6).v + ',' + new C().a + ',' + (new D(7) instanceof D);", "5,6,undefined,false" },
        { "var o = {}; o.h = function (a, b) { return (this === o) + ':' + a + b; }; return o.h(1) + ',' + o.h(1, 2);", "true:1undefined,true:12" },
        { "var o = {}; o.fact = function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }; return String(o.fact(5));", "120" },
        { "function t(n : int, s : String) { return n + s; } var o = { t: t }; return o.t(2.7, 5) + ',' + new t(1, 'x');", "25,[object Object]" },
        { "var log = ''; function k(x) { log += x; return x; } var o = { f: function (a, b) { return a + b; } }; var n = null; var r = o.f(k(1), k(2)); try { n.m(k(3)); } catch (e) { r += e.name; } return r + log;", "3TypeError12" },
    };

    [Theory]
    [MemberData(nameof(FewArgumentCalls))]
    public void CallsOfFewArgumentsMatchTheArrayForm(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    // Calls of .NET methods from untyped code: the site keeps the method it bound while the receiver's type and the
    // arguments' kinds stay, and binds again when they change.
    public static TheoryData<string, string> DotNetCalls => new()
    {
        { "var xs = [new System.Collections.ArrayList(), new System.Collections.Hashtable()]; xs[0].Add('a'); xs[1].Add('b', 1); var r = ''; for (var i = 0; i < 6; i++) r += xs[i % 2].Contains('a') + ','; return r;", "true,false,true,false,true,false," },
        { "var xs = [new System.Text.StringBuilder(), { Append: function (x) { return 'js' + x; } }]; var r = ''; for (var i = 0; i < 6; i++) r += xs[i % 2].Append('ab').Length + ','; return r;", "2,4,4,4,6,4," },
        { "var sb = new System.Text.StringBuilder(); var vs = [1, 1.5, 'a', 'ab', true, -0.25, 65, 'z']; for (var i = 0; i < 16; i++) sb.Append(vs[i % 8]).Append('|'); return sb.ToString();", "1|1.5|a|ab|True|-0.25|65|z|1|1.5|a|ab|True|-0.25|65|z|" },
        { "var a = new System.Collections.ArrayList(); var r = ''; for (var i = 0; i < 4; i++) { try { a.RemoveAt(5); } catch (e) { r += e.name + ';'; } } return r;", "ArgumentOutOfRangeException;ArgumentOutOfRangeException;ArgumentOutOfRangeException;ArgumentOutOfRangeException;" },
        { "var f = new System.Text.StringBuilder(); for (var i = 0; i < 3; i++) f.AppendFormat('{0}{1}{2}{3};', i, 'x', i * 2, null); return f.ToString();", "0x0;1x2;2x4;" },
        { "var a = new System.Collections.ArrayList(); var r = ''; for (var i = 0; i < 4; i++) { try { r += a.Add(i < 2 ? i : undefined) + ','; a.Insert(i, 'x', 'y'); } catch (e) { r += e.name + ';'; } } return r + a.Count;", "0,TypeError;1,TypeError;2,TypeError;3,TypeError;4" },
    };

    [Theory]
    [MemberData(nameof(DotNetCalls))]
    public void WarmDotNetCallSitesBindAgainForOtherReceiversAndArguments(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    [Fact]
    public void ExpandoClassInstancesTakeNewMembers()
    {
        const string script = """
            expando class Bag { var fixedField : int = 7; }
            class Probe {
                static function Run() : String {
                    var r = '';
                    for (var i = 0; i < 4; i++) { var b = new Bag(); b.extra = i; r += b.extra + ':' + b.fixedField + ','; }
                    return r;
                }
            }
            """;
        Assert.Equal("0:7,1:7,2:7,3:7,", ScriptHost.Invoke(_host.Load(script), "Probe", "Run"));
    }
}
