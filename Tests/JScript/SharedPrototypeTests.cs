namespace Ambrel.JScript.Tests;

[CollectionDefinition(nameof(SharedPrototypeTests), DisableParallelization = true)]
public sealed class SharedPrototypeCollection;

/// <summary>Scripts that change the built-in prototypes every script shares; run alone and undo what they did.</summary>
[Collection(nameof(SharedPrototypeTests))]
public sealed class SharedPrototypeTests : IClassFixture<ConformanceTests.HostFixture>
{
    private readonly ScriptHost _host;

    public SharedPrototypeTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    [Fact]
    public void ArrayMethodsSeeInheritedElements()
    {
        const string body = """
            var r = '';
            Array.prototype[1] = 1;
            try { r = [0, , 2].reverse().join() + ';' + [0, , 2].join() + ';' + [0, , 2].slice(1)[0] + ';' + [5, , ].pop(); }
            finally { delete Array.prototype[1]; }
            return r + ';' + [0, , 2].join();
            """;
        Assert.Equal("2,1,0;0,1,2;1;1;0,,2", _host.RunBody(body));
    }

    // Warm sites of String.prototype's methods called on strings see the method replaced, added and deleted, and
    // .NET's String members where the prototype has none.
    public static TheoryData<string, string> StringMethodCases => new()
    {
        { "var s = ['xyz'][0], r = '', saved = String.prototype.charAt; try { for (var i = 0; i < 6; i++) { if (i == 3) String.prototype.charAt = function (n) { return 'c' + n; }; r += s.charAt(1); } } finally { String.prototype.charAt = saved; } return r + 'xyz'.charAt(2);", "yyyc1c1c1z" },
        { "var s = ['ab'][0], r = ''; try { for (var i = 0; i < 6; i++) { if (i == 3) String.prototype.twice = function () { return this + this; }; try { r += s.twice(); } catch (e) { r += e.name; } r += ','; } } finally { delete String.prototype.twice; } return r;", "TypeError,TypeError,TypeError,abab,abab,abab," },
        { "var s = ['q'][0], r = ''; String.prototype.tag = function () { return 's'; }; Object.prototype.tag = function () { return 'o'; }; try { for (var i = 0; i < 4; i++) { if (i == 2) delete String.prototype.tag; r += s.tag(); } } finally { delete String.prototype.tag; delete Object.prototype.tag; } return r;", "ssoo" },
        { "var s = ['ab'][0], r = ''; try { for (var i = 0; i < 4; i++) { if (i == 2) String.prototype.ToUpper = function () { return 'js'; }; r += s.ToUpper() + ','; } } finally { delete String.prototype.ToUpper; } return r;", "AB,AB,js,js," },
        { "var xs = ['ab', { charAt: function (n) { return 'o' + n; } }, 'cd']; var r = ''; for (var i = 0; i < 6; i++) r += xs[i % 3].charAt(1) + ','; return r;", "b,o1,d,b,o1,d," },
    };

    [Theory]
    [MemberData(nameof(StringMethodCases))]
    public void WarmStringMethodSitesSeeStringPrototypeChange(string body, string expected)
    {
        Assert.Equal(expected, _host.RunBody(body));
    }

    // A warm site of an array method sees a replaced built-in and a member added to Array.prototype at once.
    [Fact]
    public void WarmArraySitesSeeArrayPrototypeChange()
    {
        const string body = """
            var a = [], push = Array.prototype.push, r = '';
            try {
                for (var i = 0; i < 6; i++) {
                    if (i == 2) Array.prototype.push = function (x) { return 'mine' + x; };
                    if (i == 3) Array.prototype.extra = 'e';
                    r += a.push(i) + '' + a.extra + ',';
                }
            }
            finally { Array.prototype.push = push; delete Array.prototype.extra; }
            return r + [].push(1) + '' + a.extra;
            """;
        Assert.Equal("1undefined,2undefined,mine2undefined,mine3e,mine4e,mine5e,1undefined", _host.RunBody(body));
    }
}
