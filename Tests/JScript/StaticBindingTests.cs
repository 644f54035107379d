namespace Ambrel.JScript.Tests;

/// <summary>
/// Untyped code that the compiler binds statically (Math's functions, numbers in loop variables and in functions) computes what the
/// late-bound forms compute, and falls back to them where the script changes Math or reads a variable outside its loop.
/// </summary>
public sealed class StaticBindingTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public StaticBindingTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        // Math's functions: conversions of the argument, special values
        { "function f(x) { return Math.sqrt(x) + Math.floor(x / 3) + Math.abs(-x); } return f(16) + ',' + f('9') + ',' + Math.sqrt({ valueOf: function () { return 4; } });", "25,15,2" },
        { "return Math.sqrt(-1) + ',' + 1 / Math.ceil(-0.5) + ',' + Math.floor() + ',' + Math.cos(0, 'ignored');", "NaN,-Infinity,NaN,1" },
        { "var sum = 0; for (var i = 1; i <= 4; i++) sum += Math.sqrt(i * i); return sum + ',' + typeof sum;", "10,number" },
        // a script that changes Math, or holds it as a value, sees its changes
        { "var saved = Math.sqrt; Math.sqrt = function (x) { return 'root of ' + x; }; try { return Math.sqrt(4); } finally { Math.sqrt = saved; }", "root of 4" },
        { "var m = Math; return typeof m.sqrt + ',' + m.floor(2.5) + ',' + Math.floor(3.5);", "function,2,3" },
        { "function Math2() { var Math = { sqrt: function () { return 'local'; } }; return Math.sqrt(4); } return Math2() + ',' + Math.sqrt(4);", "local,2" },
        // variables declared in a for loop's head
        { "function g(n) { var s = 0; for (var m = 2; m <= n; m += 2) s += m; return s; } return g(10) + ',' + g(1);", "30,0" },
        { "function h() { var before = typeof m; for (var m = 1; m < 100; m += m) {} return before + ',' + m; } return h();", "undefined,128" },
        { "var c = 0; for (var p = 0; p < 3; p++) for (var q = p; q < 3; q++) c++; return c + ',' + p + ',' + q;", "6,3,3" },
        { "var r = ''; for (var k = 0; k < 3; k++) { r += k; if (k == 1) k = 'x'; } return r + ',' + k;", "01,NaN" },
        // declared functions called with numbers only
        { "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } return fib(10) + ',' + fib(-1) + ',' + typeof fib(3);", "55,-1,number" },
        { "function m(a, b) { return typeof b == 'undefined' ? -1 : a + b; } return m(1, 2) + ',' + m(1);", "3,-1" },
        { "function f(x) { if (x > 0) return x; } return f(1) + ',' + f(-1);", "1,undefined" },
        { "function p(x) { return x * 2; } var q = p; return q('4') + ',' + p(1);", "8,2" },
        { "function t(x) { return x * 2; } return t(1) + ',' + t('3');", "2,6" },
        { "function c(n) { (function () { n = 'x'; })(); return n * 1; } return String(c(5));", "NaN" },
        { "function s(n) { return n > 0 ? 'pos' : 0; } return s(1) + ',' + s(-1);", "pos,0" },
        // a chain of concatenations is one concatenation: the same conversions, in the same order
        { "var o = { toString: function () { return 'o'; } }; return 1 + 2 + 'x' + o + 1 + (3 + 4) + null + undefined + true;", "3xo17nullundefinedtrue" },
        { "var log = ''; function f(v) { log += v; return v; } var s = f('a') + f(1) + f({ toString: function () { log += 'S'; return 'b'; } }); return s + '|' + log;", "a1b|a1bS" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ComputesWhatTheLateBoundFormComputes(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }
}
