namespace Ambrel.JScript.Tests;

/// <summary>
/// RegExp objects of one pattern and flags share its compiled form; each object still has its own lastIndex, and a
/// literal gives a new object each time it is evaluated, as in node.
/// </summary>
public sealed class RegExpSharingTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public RegExpSharingTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        { "var r = '', prev = null; for (var i = 0; i < 3; i++) { var re = /o/g; re.exec('foo'); r += re.lastIndex + String(re === prev) + ','; prev = re; } return r;", "2false,2false,2false," },
        { "var a = new RegExp('o', 'g'), b = new RegExp('o', 'g'); a.exec('foo'); a.exec('foo'); b.exec('foo'); return a.lastIndex + ',' + b.lastIndex;", "3,2" },
        { "return /a/i.test('A') + ',' + /a/.test('A') + ',' + new RegExp('a', 'i').test('A') + new RegExp('a').test('A') + ',' + /a/m.multiline + /a/.multiline;", "true,false,truefalse,truefalse" },
        { "var r = ''; for (var i = 0; i < 3; i++) { try { new RegExp('a', 'gg'); r += 'ok'; } catch (e) { r += e.name; } } return r;", "SyntaxErrorSyntaxErrorSyntaxError" },
        { "var r = ''; for (var i = 0; i < 3; i++) r += /(?:(a)|b)+/.exec('ab')[1] + ','; return r;", "undefined,undefined,undefined," },
        { "var re = /o/g; re.lastIndex = 5; var s = 'foo'.replace(re, '0'); var t = 'foo'.replace(/o/g, '0'); return s + t + re.lastIndex;", "f00f000" },
        { "var r = ''; for (var i = 0; i < 3; i++) { var m = /(b)/.exec('abc'); var keys = []; for (var k in m) keys.push(k); m.index += i; m.extra = i; r += keys.join() + ':' + m.index + m.input + m.length + m.extra + ';'; } return r;", "0,1,index,input:1abc20;0,1,index,input:2abc21;0,1,index,input:3abc22;" },
        { "return 'abc'.replace('b', '[$&]') + ',' + 'abcb'.replace('b', 'x') + ',' + 'abc'.replace('z', 'x') + ',' + 'abc'.replace('', '-') + ',' + 'a.c'.replace('.', '$$');", "a[b]c,axcb,abc,-abc,a$c" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ObjectsOfOnePatternShareItsCompiledFormOnly(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }
}
