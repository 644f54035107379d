namespace Ambrel.JScript.Tests;

/// <summary>Runaway recursion ends as a catchable RangeError whatever the thread's stack and the kind of call.</summary>
public sealed class StackGuardTests : IClassFixture<ConformanceTests.HostFixture>
{
    private const string Body = """
        var caught = '';
        for (var round = 0; round < 2; round++) {
            try { down(0); } catch (e) { caught += e.name + ': ' + e.message + ';'; }
        }
        return caught + up(100);
        """;

    private readonly ScriptHost _host;

    public StackGuardTests(ConformanceTests.HostFixture fixture)
    {
        _host = fixture.Host;
    }

    public static TheoryData<string, int> Cases => new()
    {
        { "function down(n : int) : int { return down(n + 1) + 1; }", 256 * 1024 },
        { "function down(n : int) : int { return down(n + 1) + 1; }", 16 * 1024 * 1024 },
        { "var down = function(n) { return down(n + 1) + 1; };", 256 * 1024 },
        { "function down(n) { var o = { f: down }; return o.f(n + 1) + 1; }", 1024 * 1024 },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void RecursionEndsAsAScriptErrorAndTheThreadRecursesAgainAfterIt(string down, int stackSize)
    {
        var assembly = _host.Load("class Probe {\nstatic function Run() : String {\n" + down + "\nfunction up(n : int) : int { return n == 0 ? 0 : up(n - 1) + 1; }\n" + Body + "\n}\n}\n");
        string? result = null;
        var thread = new Thread(() => result = (string?)ScriptHost.Invoke(assembly, "Probe", "Run"), stackSize);
        thread.Start();
        thread.Join();
        Assert.Equal("RangeError: Out of stack space;RangeError: Out of stack space;100", result);
    }
}
