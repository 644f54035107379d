namespace Ambrel.JScript.Tests;

public sealed class SmokeTests
{
    [Fact]
    public void RunsAFunctionBody()
    {
        using var host = new ScriptHost();
        Assert.Equal("3", host.RunBody("var a = 1; var b = 2; return String(a + b);"));
    }
}
