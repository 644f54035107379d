namespace Ambrel.JScript.Tests;

/// <summary>ES3 and JScript pieces that programs written for other engines rely on; expected results as node gives them where ES3 agrees.</summary>
/// <remarks>Alone: RegExp's static properties belong to the realm, which the tests outside a domain share.</remarks>
[Collection(nameof(LanguageGapTests))]
[CollectionDefinition(nameof(LanguageGapTests), DisableParallelization = true)]
public sealed class LanguageGapTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public LanguageGapTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        // strings read by index, typed, untyped and through a key string
        { "var t = 'ABC'; var k = 2; var o : Object = t; return t[1] + t[k] + o[0] + o['2'] + typeof t[3] + typeof o[-1] + t[1.5];", "BCACundefinedundefinedundefined" },
        { "function first(s) { return s[0]; } var w = new String('xy'); return first('pq') + w[1] + 'abc'.length;", "py3" },
        // RegExp's static properties follow the last successful match of exec, test, match, search and replace
        { "'x-7-y'.match(/-(\\d)-/); return [RegExp.$1, RegExp.lastMatch, RegExp.leftContext, RegExp.rightContext, RegExp.input, RegExp.lastParen, RegExp.$2, RegExp['$_'], RegExp['$&']].join('|');", "7|-7-|x|y|x-7-y|7||x-7-y|-7-" },
        { "/(a)(b)?/.exec('za'); var r = RegExp.$1 + RegExp.$2 + RegExp.lastParen + ';'; /q/.test('zz'); r += RegExp.$1 + ';'; 'k1k2'.replace(/k(\\d)/g, 'x'); r += RegExp.$1 + RegExp.leftContext + ';'; 'ab'.search(/(b)/); r += RegExp.$1; 'm3m4'.match(/m(\\d)/g); return r + RegExp.lastMatch;", "a;a;2k1;bm4" },
        { "'a1b2'.replace(/(\\d)/g, function(m) { return m + m; }); return RegExp.$1 + RegExp.rightContext + ',' + ('$1' in RegExp) + ',' + typeof RegExp.$9 + ',' + /(x)/.exec('y') + RegExp.$1;", "2,true,string,null2" },
        // split matches too; a script's write of input is kept until the next match, writes of the others are ignored
        { "'p-q=r'.split(/([-=])/); var r = RegExp.$1 + RegExp.lastMatch + RegExp.leftContext + ';'; RegExp.input = 'set'; r += RegExp.input + RegExp['$_']; RegExp['$_'] = 7; RegExp.$1 = 'no'; r += RegExp.input + RegExp.$1 + ';'; /s/.test('as'); return r + RegExp.input;", "==p-q;setset7=;as" },
        // a compound assignment or update of a member reads the base, the key (converted once), the old value, then the right side
        { "var log = ''; var key = { toString: function() { log += 'key '; return 'p'; } }; function rhs() { log += 'rhs '; return 1; } var base = { p: 1 }; base[key] += rhs(); base[key]++; function b() { log += 'base '; return base; } b().p += rhs(); return log + base.p;", "key rhs key base rhs 4" },
        { "var log = ''; var o = { get: 0 }; function k() { log += 'k'; return 'get'; } function v() { log += 'v'; o.get = 10; return 1; } o[k()] += v(); o.get -= (o.get = 5, 1); return log + o.get;", "kv0" },
        { "var a = [1, 2]; var i = 0; a[i++] += 10; a[i]++; var s = 'x'; var o = { s: s }; o.s += o.s; return a.join() + ',' + i + ',' + o.s;", "11,3,1,xx" },
        // a var without a value of a function's name, before or after the function, is the function
        { "var f; function f() { return 'F'; } function g() { return 'G'; } var g; function h() { var q; function q() { return 1; } for (var i = 0; i < 2; i++) { var q; } return q(); } return f() + g() + h() + typeof f;", "FG1function" },
        // a variable named _ is an ordinary one; Object.prototype.toString names the class of a primitive's wrapper
        { "var _ = 1; function f(_) { _ + 1; return _; } var o = Object.prototype.toString; return f(5) + ',' + _ + ',' + o.call(2) + o.call('s') + o.call(true) + o.call([]);", "5,1,[object Number][object String][object Boolean][object Array]" },
        // the Array methods on array-likes read length with ES3's ToUint32: 2^32 is 0, 2^32 + 1 is 1, -1 is 2^32 - 1, fractions
        // are cut, Infinity and NaN are 0 (later editions clamp instead, so node differs here)
        { "var o = {length: 4294967296, 0: 'a'}; var r = Array.prototype.pop.call(o); var p = {length: 4294967297, 0: 'a'}; Array.prototype.push.call(p, 'x'); var q = {length: -1, 4294967294: 'last'}; return r + ',' + o.length + ';' + p.length + ',' + p[1] + ';' + Array.prototype.pop.call(q) + ',' + q.length;", "undefined,0;2,x;last,4294967294" },
        { "return Array.prototype.join.call({length: 2.7, 0: 'a', 1: 'b', 2: 'c'}, '-') + ';' + Array.prototype.join.call({length: Infinity, 0: 'a'}) + ';' + Array.prototype.slice.call({length: -4294967294, 0: 'x', 1: 'y'}).join() + ';' + Array.prototype.join.call({length: NaN, 0: 'a'});", "a-b;;x,y;" },
        // concat keeps holes; the String methods convert a this that is not a string
        { "var c = [1, , 3].concat([4, , 6], 7); return c.length + ',' + (1 in c) + (4 in c) + (5 in c) + ',' + c + ';' + String.prototype.indexOf.call(12345, '3') + ',' + String.prototype.charAt.call(true, 1) + ',' + String.prototype.lastIndexOf.call(1221, 2) + ',' + String.prototype.toUpperCase.call({toString: function () { return 'ab'; }});", "7,falsefalsetrue,1,,3,4,,6,7;2,r,2,AB" },
        // line terminators: "." matches none of them, "$" only the end of the input, multiline "^" and "$" at each of them
        { "return [/a$/.test('a\\n'), /^b/m.test('a\\rb'), /a$/m.test('a\\rb'), /./.test('\\r'), /./.test('\\u2028'), /a.c/.test('abc'), 'x\\ny\\rz'.replace(/$/gm, '!'), /^$/.test(''), 'ab\\ncd'.match(/^\\w/gm).join('')].join();", "false,true,true,false,false,true,x!\ny!\rz!,true,ac" },
        // RegExp SyntaxErrors: a flag twice, an unknown flag, "(?" of another engine's syntax
        { "var r = ''; var cases = [['a', 'gg'], ['a', 'x'], ['a(?<n>b)', ''], ['(?i)a', ''], ['a', 'gim']]; for (var i = 0; i < cases.length; i++) { try { new RegExp(cases[i][0], cases[i][1]); r += 'ok '; } catch (e) { r += e.name + ' '; } } return r;", "SyntaxError SyntaxError SyntaxError SyntaxError ok " },
    };

    /// <summary>Outside fast mode; each case uses global names of its own, as the realm outside a domain is shared.</summary>
    public static TheoryData<string, string> CompatibilityCases => new()
    {
        // an assignment to an undeclared name makes a global, which other code and the global object see
        { "cmA = 1; cmA += 2; cmA++; function read() { return cmA; } return read() + ',' + this.cmA + ',' + typeof cmA;", "4,4,number" },
        { "function set() { cmB = 'in'; } set(); var root = this; return cmB + ',' + root.cmB + ',' + (root === this) + ',' + (typeof root.Math);", "in,in,true,object" },
        // reading a name declared nowhere and never assigned is a ReferenceError; typeof gives undefined
        { "var r = typeof cmNever; try { r += cmNever; } catch (e) { r += ',' + e.name + ':' + e.message; } return r;", "undefined,ReferenceError:'cmNever' is undefined" },
        { "this.cmC = 5; cmD = cmC * 2; return String(cmD);", "10" },
        // declared functions can be assigned: calls, the function's own included, go through the new value
        { "function f() { return 'old'; } var keep = f; var r = f(); f = function () { return 'new ' + keep(); }; r += ',' + f(); function g(x) { return x * 2; } g = (function (inner) { return function (x) { return inner(x) + 1; }; })(g); r += ',' + g(5); function h() {} h = 3; h++; function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); } var original = fact; fact = function (n) { return 100; }; return r + ',' + h + ',' + typeof h + ',' + original(3);", "old,new old,11,4,number,300" },
        { "var r = typeof f; var f = 1; function f() {} r += typeof f; for (var f in {k: 1}) r += f; function g() { var q = 2; function q() {} return q; } return r + g();", "functionnumberk2" },
        // the arguments object of declared functions, function expressions, methods and constructors, called directly or as values
        { "function sum() { var t = 0; for (var i = 0; i < arguments.length; i++) t += arguments[i]; return t; } function two(a, b) { return a + '/' + b + '/' + arguments.length; } var f = function (x) { return x + ':' + arguments.length + ':' + Array.prototype.slice.call(arguments, 1).join('-'); }; var g = sum; return [sum(1, 2, 3, 4), two(1), two(1, 2, 3), f('a', 'b', 'c'), g(5, 6), sum.apply(null, [1, 2]), sum.call(null, 7), sum()].join(' ');", "10 1/undefined/1 1/2/3 a:3:b-c 11 3 7 0" },
        { "function C() { this.n = arguments.length; } function outer() { return function () { return arguments[0]; }('inner') + arguments[0]; } var o = { m: function () { return this === o && arguments.length == 2; } }; return new C(1, 2).n + ',' + outer('o') + ',' + o.m(1, 2) + ',' + typeof arguments;", "2,innero,true,undefined" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ProducesTheExpectedResult(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    [Theory]
    [MemberData(nameof(CompatibilityCases))]
    public void ProducesTheExpectedResultOutsideFastMode(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body, new JScriptOptions(Fast: false)));
    }

    [Fact]
    public void GlobalCodeOutsideFastModeHasTheArgumentsObjectAndImplicitGlobals()
    {
        const string program = "function count() { return arguments.length; }\nvar f = count;\ncmGlobal = count(1, 2, 3) + f(4);\n"
            + "class Probe { static function Run() : String { return cmGlobal + ',' + count() + ',' + (this.cmGlobal === cmGlobal); } }\n";
        var assembly = _host.Load(program, options: new JScriptOptions(Fast: false));
        Assert.Equal("4,0,true", ScriptHost.Invoke(assembly, "Probe", "Run"));
    }

    [Fact]
    public void TypeofOfAnUndeclaredNameIsUndefinedInFastModeToo()
    {
        Assert.Equal("undefined,undefined", _host.RunBody("return typeof window + ',' + typeof cmNeverInFast;"));
        Assert.Contains(_host.Compile("cmFast = 1;").Diagnostics, d => d.Message == "Variable 'cmFast' has not been declared");
    }

    [Fact]
    public void PrintIsThereOnlyWhenAsked()
    {
        Assert.Contains(_host.Compile("print('x');").Diagnostics, d => d.Message == "Variable 'print' has not been declared");
        var output = new StringWriter();
        var saved = Console.Out;
        Console.SetOut(output);
        try
        {
            Assert.Equal("", _host.RunBody("print('a', 1, [2, 3]); print(); return '';", new JScriptOptions(Print: true)));
            Assert.Equal("", _host.RunBody("eval(\"print('eval')\"); new Function(\"print('Function')\")(); return '';", new JScriptOptions(Fast: false, Print: true)));
        }
        finally
        {
            Console.SetOut(saved);
        }
        Assert.Equal("a 1 2,3\n\neval\nFunction\n", output.ToString().Replace("\r\n", "\n"));
    }
}
