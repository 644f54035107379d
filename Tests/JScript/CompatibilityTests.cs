namespace Ambrel.JScript.Tests;

/// <summary>eval, with, the Function constructor and the arguments object outside fast mode; expected results as node gives them where ES3 agrees.</summary>
[Collection(nameof(LanguageGapTests))]
public sealed class CompatibilityTests : IClassFixture<ConformanceTests.HostFixture>
{
    private static readonly JScriptOptions Compatibility = new(Fast: false);

    private readonly ScriptHost _host;

    public CompatibilityTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        // eval sees and changes the caller's variables; its vars and functions land in the caller's scope
        { "function f(a) { var b = 2; eval(\"b = a + b; var c = 5;\"); return b + c; } return String(f(1));", "8" },
        { "var x = 1; var r = eval(\"x + 1\") + ',' + eval(\"var y = x * 10; y\") + ',' + y + ',' + typeof eval + ',' + eval(5) + ',' + eval(\"1;;\") + ',' + eval(\"if (x) 'yes'; else 'no'\") + ',' + eval(\"\"); return r;", "2,10,10,function,5,1,yes,undefined" },
        { "function k() { var x = 1; function inner() { return eval(\"x += 1\"); } var got = inner(); return got + ',' + x; } return k();", "2,2" },
        { "function g() { eval(\"function h(n) { return n * 2; } var v = 'set';\"); return h(4) + v + typeof h; } return g();", "8setfunction" },
        { "var s = 'outer'; function m() { var s = 'inner'; return eval('s') + (0, eval)('typeof s'); } return m();", "innerundefined" },
        { "var r = ''; try { eval(\"var = 1\"); } catch (e) { r = e.name + ',' + (e instanceof SyntaxError); } try { eval(\"a b\"); } catch (e) { r += ',' + e.name; } return r;", "SyntaxError,true,SyntaxError" },
        // eval code has the caller's this; eval inside eval and recursion through it
        { "function t() { return eval(\"this\"); } var o = { t: t }; return String(o.t() === o);", "true" },
        { "var n = 0; function rec(d) { return d == 0 ? eval('n') : eval('rec(' + (d - 1) + ')') + 1; } n = 5; return String(rec(3));", "8" },
        // a var of eval code hides a variable of the code around the function that called eval
        { "function outer() { var x = 'outer'; function inner() { eval('var x = \"inner\"'); return x; } function keep() { eval('1'); return x; } return inner() + ',' + keep() + ',' + x; } return outer();", "inner,outer,outer" },
        { "var g = 'kept'; function h(flag) { if (flag) eval('var g = \"hidden\"'); return g; } function k() { return eval('g'); } return h(true) + ',' + h(false) + ',' + k() + ',' + g;", "hidden,kept,kept,kept" },
        // eval code sees the caller's arguments object, linked to its parameters
        { "function f(a) { var r = eval('arguments.length + arguments[0]'); eval('arguments[0] = 10'); return r + ',' + a; } function g() { return eval('typeof arguments'); } return f(5, 6) + ',' + g();", "7,10,object" },
        // with: the object's properties come before the variables, a var inside it is the function's, a call of its method has it as this
        { "var o = {p: 1, q: 2}; var r = ''; with (o) { p = 5; r += p + q; } return r + ',' + o.p;", "7,5" },
        { "function w(obj) { var z = 'local'; with (obj) { return z + q; } } return w({z: 'obj', q: '!'}) + w({q: '?'});", "obj!local?" },
        { "var o = {v: 1}; var log = []; with (o) { var v = 2; log.push(v); } log.push(o.v, typeof v); return log.join();", "2,2,undefined" },
        { "var o = { f: function () { return this === o; } }; with (o) { return String(f()); }", "true" },
        // the Function constructor: parameters (several in one string too) and body, compiled at the top level
        { "var add = new Function(\"a\", \"b\", \"return a + b\"); var none = new Function(); var joined = Function(\"a, b\", \"c\", \"return a + b + c\"); return add(2, 3) + ',' + typeof add + ',' + typeof none() + ',' + joined(1, 2, 3) + ',' + add.length;", "5,function,undefined,6,2" },
        { "var r = ''; try { new Function(\"return (\"); } catch (e) { r = e.name; } return r;", "SyntaxError" },
        // arguments: the indices of the parameters passed are the parameters (delete unlinks), callee, length
        { "function f(a, b) { arguments[0] = 'x'; b = 'y'; return a + arguments[1] + arguments.length; } function g(a, b) { arguments[1] = 'set'; return String(b) + arguments.length; } return f(1, 2, 3) + ',' + g(1);", "xy3,undefined1" },
        { "var fact = function (n) { return n <= 1 ? 1 : n * arguments.callee(n - 1); }; function h() { return arguments.callee === h; } var named = function me() { return arguments.callee === me; }; return fact(5) + ',' + h() + ',' + named();", "120,true,true" },
        { "function d(a) { delete arguments[0]; arguments[0] = 9; return a + ',' + arguments[0]; } function e(a) { var k = []; for (var i in arguments) k.push(i); arguments.length = 5; return k.join() + ',' + arguments.length; } return d(1) + ';' + e(1, 2);", "1,9;0,1,5" },
        { "function u(a) { a = 2; return arguments[0] + ',' + typeof arguments[0]; } function v(a, b) { var s = 0; for (var i = 0; i < arguments.length; i++) { arguments[i] *= 2; s += arguments[i]; } return s + ',' + a + ',' + b; } return u() + ';' + u(1) + ';' + v(1, 2, 3);", "undefined,undefined;2,number;12,2,4" },
        { "function inner() { return arguments.length + ':' + Array.prototype.join.call(arguments, '-'); } function outer() { return inner.apply(null, arguments) + ',' + inner.call(null, arguments[1]); } return outer(1, 2, 3);", "3:1-2-3,1:2" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ProducesTheExpectedResult(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body, Compatibility));
    }

    [Fact]
    public void GlobalVariablesAndFunctionsAreGlobalObjectPropertiesThatTopLevelEvalSees()
    {
        const string program = "var cgv = 1; function cgf() { return 'F'; }\n"
            + "var cgSeen = this.cgv + ',' + this['cgv'] + ',' + eval('cgv + 1') + ',' + eval('cgf()') + ',' + (this.cgf === cgf);\n"
            + "this.cgv = 5; eval('var cgFromEval = 7');\n"
            + "var cgKeys = []; for (var k in this) if (k.indexOf('cg') == 0) cgKeys.push(k); cgKeys = cgKeys.sort().join(' ');\n"
            + "class Probe { static function Run() : String { return cgSeen + ',' + cgv + ',' + cgFromEval + ',' + cgKeys; } }\n";
        var assembly = _host.Load(program, options: Compatibility);
        Assert.Equal("1,1,2,F,true,5,7,cgFromEval cgKeys cgSeen cgf cgv", ScriptHost.Invoke(assembly, "Probe", "Run"));
    }

    [Fact]
    public void ASyntaxErrorOfEvalCodeIsCatchableAndGivesTheLineInTheText()
    {
        Assert.Equal("SyntaxError true 3", _host.RunBody(
            "try { eval('1;\\n2;\\nvar = 3'); } catch (e) { return e.name + ' ' + (e instanceof SyntaxError) + ' ' + /line (\\d+)/.exec(e.message)[1]; }", Compatibility));
    }

    [Fact]
    public void EvalRecursionEndsInAnErrorTheScriptCanCatch()
    {
        Assert.Equal("caught", _host.RunBody("function r(d) { return eval('r(d + 1)'); } try { r(0); } catch (e) { return 'caught'; } return 'returned';", Compatibility));
    }
}
