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
}
