namespace Ambrel.JScript.Tests;

/// <summary>The fifth edition's methods the runtime has for programs written for current engines; expected results as node gives them.</summary>
public sealed class LaterEditionTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public LaterEditionTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, string> Cases => new()
    {
        { "return [Array.isArray([]), Array.isArray({length: 0}), Array.isArray('a')].join() + ';' + [1, 2, 3].map(function (x, i) { return x * i; }).join() + ';' + [1, , 3].map(String).length + ';' + [5, 6, 7, 8].filter(function (x) { return x % 2; }).join();", "true,false,false;0,2,6;3;5,7" },
        { "var s = []; [1, , 3].forEach(function (x, i, a) { s.push(x + '@' + i + (a.length)); }, null); var o = {length: 2, 0: 'p', 1: 'q'}; return s.join() + ';' + Array.prototype.map.call(o, function (x) { return x.toUpperCase(); }).join() + ';' + [1, 2].some(function (x) { return x > 1; }) + [1, 2].every(function (x) { return x > 1; });", "1@03,3@23;P,Q;truefalse" },
        { "return [[1, 2, 1].indexOf(1), [1, 2, 1].lastIndexOf(1), [1, 2, 1].indexOf(1, 1), [1, 2].indexOf('1'), [NaN].indexOf(NaN), [1, 2, 3].indexOf(3, -1)].join() + ';' + [1, 2, 3].reduce(function (a, b) { return a + b; }) + ',' + ['a', 'b'].reduceRight(function (a, b) { return a + b; }, '>');", "0,2,2,-1,-1,2;6,>ba" },
        { "var r = ''; try { [].reduce(function () {}); } catch (e) { r = e.name; } try { [1].forEach(3); } catch (e) { r += ',' + e.name; } return r;", "TypeError,TypeError" },
        { "var p = {greet: function () { return 'hi ' + this.n; }}; var o = Object.create(p); o.n = 'o'; var keys = Object.keys({b: 1, a: 2}); return o.greet() + ',' + (Object.getPrototypeOf(o) === p) + ',' + keys.join() + ',' + (Object.create(null) instanceof Object);", "hi o,true,b,a,false" },
        { "var o = {}; Object.defineProperty(o, 'hidden', {value: 1}); Object.defineProperty(o, 'shown', {value: 2, enumerable: true, writable: true}); o.hidden = 5; o.shown = 6; var k = []; for (var x in o) k.push(x); return o.hidden + ',' + o.shown + ',' + k.join() + ',' + (delete o.hidden) + (delete o.shown);", "1,6,shown,falsefalse" },
        { "function add(a, b, c) { return this.base + a + b + c; } var b = add.bind({base: 'x'}, 1); return b(2, 3) + ',' + b.length + ',' + ' \\t pad \\n'.trim() + '|' + (typeof Date.now()) + ',' + String.prototype.trim.call(12);", "x123,2,pad|number,12" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void ProducesTheExpectedResult(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    [Fact]
    public void AGetterOrSetterInAPropertyDescriptorIsATypeError()
    {
        Assert.Equal("TypeError", _host.RunBody("try { Object.defineProperty({}, 'g', {get: function () { return 1; }}); } catch (e) { return e.name; } return 'defined';"));
    }
}
