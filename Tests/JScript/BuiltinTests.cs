namespace Ambrel.JScript.Tests;

/// <summary>The built-in objects and global functions, run as script code.</summary>
public sealed class BuiltinTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public BuiltinTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        { "var re = /a(\\d)/g; var s = 'a1 a2 a3'; var out = ''; var m; while ((m = re.exec(s)) != null) out += m[1] + '@' + m.index + ' '; return out + re.lastIndex;", "1@0 2@3 3@6 0" },
        { "return 'a1b2c3'.split(/\\d/).join('|') + ',' + 'a,b,c'.split(',', 2).join('|') + ',' + ''.split(',').length;", "a|b|c|,a|b,1" },
        { "return (1234.5678).toFixed(2) + ',' + (0.000001234).toPrecision(2) + ',' + (1e21).toFixed(2) + ',' + (-1.5).toFixed(0) + ',' + (12345).toExponential();", "1234.57,0.0000012,1e+21,-2,1.2345e+4" },
        { "var d = new Date(2000, 1, 29); d.setDate(d.getDate() + 1); return d.getMonth() + '/' + d.getDate() + ',' + new Date(2000, 0, 1).getDay();", "2/1,6" },
        { "var t = Date.parse('Tue, 01 Jan 2002 00:00:00 UTC'); return String(t) + ',' + new Date(t).toUTCString();", "1009843200000,Tue, 1 Jan 2002 00:00:00 UTC" },
        { "var d = new Date(0); d.setUTCFullYear(2020, 5, 15); return d.getUTCFullYear() + '-' + d.getUTCMonth() + '-' + d.getUTCDate() + ' ' + d.getUTCHours();", "2020-5-15 0" },
        { "var d = new Date(2021, 2, 4, 5, 6, 7); var e = new Date(d.toString()); return String(e.getTime() == d.getTime()) + ',' + isNaN(new Date('nonsense').getTime());", "true,true" },
        { "return [1, [2, 3], null, undefined, 'x'].toString() + '|' + Object.prototype.toString.call([]) + '|' + Object.prototype.toString.call(new Date(0));", "1,2,3,,,x|[object Array]|[object Date]" },
        { "var a = new Array(3); var b = new Array(1, 2); return a.length + ',' + (0 in a) + ',' + b.join('+') + ',' + [].pop() + ',' + [5].shift();", "3,false,1+2,undefined,5" },
        { "try { decodeURIComponent('%'); } catch (e) { return e.name + (e instanceof URIError); }", "URIErrortrue" },
        { "var e = new Error(5, 'numbered'); return e.message + ',' + e.number + ',' + e.description;", "numbered,5,numbered" },
        { "return String(Math.floor(Math.random() * 0)) + ',' + Math.sqrt(16) + ',' + Math.ceil(-0.5) + ',' + Math.atan2(1, 1).toFixed(4) + ',' + Math.PI.toFixed(5);", "0,4,0,0.7854,3.14159" },
        { "return 'abc'.localeCompare('abd') + ',' + 'ABC'.toLowerCase() + ',' + 'a-b-c'.lastIndexOf('-') + ',' + 'abc'.indexOf('') + ',' + 'abc'.substring(2, 0) + ',' + 'abc'.slice(-2) + ',' + 'abc'.substr(-2, 1);", "-1,abc,3,0,ab,bc,b" },
        { "var s = 'x'; s = s.replace(/x/, '$&$&$$'); return s + ',' + 'aaa'.replace(/a/g, '$`|');", "xx$,|a|aa|" },
        { "return String(0.1 * 3) + ',' + (100 / 3).toFixed(3) + ',' + (5e-7).toString() + ',' + (-1e-7) + ',' + 2e-6 + ',' + 123e20 + ',' + 1.5e300 * 1.5e300;", "0.30000000000000004,33.333,5e-7,-1e-7,0.000002,1.23e+22,Infinity" },
        { "return Number('  0x10  ') + ',' + Number('1e3') + ',' + Number(null) + ',' + Number(undefined) + ',' + Number(true) + ',' + Number([5]) + ',' + Number([1, 2]) + ',' + Number('.5') + ',' + Number('5.') + ',' + Number('+5');", "16,1000,0,NaN,1,5,NaN,0.5,5,5" },
        { "return String(null) + String([1, [2]]) + String({}) + String(-0) + String(1e-7);", "null1,2[object Object]01e-7" },
        { "function f(a, b) { return typeof b; } return f(1) + ',' + f.length;", "undefined,2" },
        { "var o = {}; o[1] = 'a'; o['1'] = 'b'; var k = ''; for (var p in o) k += p; return k + o[1];", "1b" },
        { "var a = [3, 1, 2]; a.sort(); a.reverse(); var u = [undefined, 3, , 1].sort(); return a.join() + '|' + u.length + '|' + u.join();", "3,2,1|4|1,3,," },
        { "var r = new RegExp('b+', 'i'); return r.source + r.global + r.ignoreCase + ',' + r.test('aBBc') + ',' + String(r) + ',' + 'x'.match(/y/);", "b+falsetrue,true,/b+/i,null" },
        { "return (-255).toString(16) + ',' + (0.1).toFixed(20).length + ',' + (123.456).toString(36).substring(0, 4) + ',' + parseInt('z', 36) + ',' + parseInt('11', 2) + ',' + parseInt('', 10);", "-ff,22,3f.g,35,3,NaN" },
        { "var o = {a: 1}; var c = Object(o) === o; var n = new Number(5); var s = new String('ab'); return c + ',' + typeof n + ',' + (n + 1) + ',' + s.length + ',' + (s == 'ab') + ',' + (s === 'ab') + ',' + new Boolean(false).valueOf();", "true,object,6,2,true,false,false" },
        { "var o = {}; return o.hasOwnProperty('toString') + ',' + ('toString' in o) + ',' + Object.prototype.isPrototypeOf(o) + ',' + o.propertyIsEnumerable('x') + ',' + [].propertyIsEnumerable('length');", "false,true,true,false,false" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void BehavesAsScriptsExpect(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }
}
