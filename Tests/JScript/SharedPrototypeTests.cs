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
