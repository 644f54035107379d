using Ambrel.Guard;
using Ambrel.JScript.Runtime;

namespace Ambrel.JScript.Tests;

/// <summary>Outside fast mode a procedure's top-level vars and functions are properties of its domain's global object, as global code's are.</summary>
public sealed class ProcedureGlobalTests : IDisposable
{
    private static readonly JScriptOptions Compatibility = new(Fast: false);

    private readonly ScriptHost _host = new();

    public void Dispose() => _host.Dispose();

    /// <summary>Runs the procedures one after the other in the domain and gives its global 'r'.</summary>
    private string Run(DomainSlot domain, JScriptOptions options, params string[] procedures)
    {
        foreach (string body in procedures) Execute(domain, options, body);
        return Convert.ToString(GlobalOf(domain).Get("r"))!;
    }

    /// <summary>Runs Main.Execute as code of the domain, on a task whose context alone has the domain as its current one.</summary>
    private void Execute(DomainSlot domain, JScriptOptions options, string body)
    {
        var assembly = _host.LoadProcedure(body, options);
        Task.Run(() =>
        {
            DomainSlot.Current = domain;
            ScriptHost.Invoke(assembly, "Main", "Execute");
        }).GetAwaiter().GetResult();
    }

    private static VariableObject GlobalOf(DomainSlot domain) => ((Realm)domain.Value!).Global;

    public static TheoryData<string[], string> Cases => new()
    {
        // this, this[...] and for-in see the procedure's declarations; a write through this is the variable's
        { ["var x = 5; function f() { return 'F'; } var root = this; r = root.x + ',' + root['x'] + ',' + root.f() + ',' + (root.f === f);"], "5,5,F,true" },
        { ["var a = 1; function b() {} var keys = []; for (var k in this) if (k == 'a' || k == 'b') keys.push(k); r = keys.sort().join();"], "a,b" },
        { ["var n = 1; function inc() { n++; } this.n = 10; inc(); this.inc(); r = n + ',' + this.n;"], "12,12" },
        // a library loaded as one procedure and a program loaded as the next see each other's globals
        { ["var Lib = { twice: function (v) { return v * 2; } }; function helper() { return 'h'; }", "r = Lib.twice(21) + helper();"], "42h" },
        { ["var count = 0; function bump() { return ++count; }", "count = 10; r = bump() + ',' + count;"], "11,11" },
        { ["function later() { return typeof laterVar; }", "var laterVar = 's'; r = later();"], "string" },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void DeclarationsAreGlobalObjectProperties(string[] procedures, string expected)
    {
        Assert.Equal(expected, Run(new DomainSlot(), Compatibility, procedures));
    }

    [Fact]
    public void AnotherDomainDoesNotSeeThem()
    {
        var library = new DomainSlot();
        var program = new DomainSlot();
        Run(library, Compatibility, "var Shared = 1; function sharedFn() {} r = typeof Shared;");
        Assert.Equal("undefined,undefined", Run(program, Compatibility, "r = typeof Shared + ',' + typeof sharedFn;"));
        Assert.Equal("number", Convert.ToString(GlobalOf(library).Get("r")));
    }

    [Fact]
    public void FastModeKeepsThemLocal()
    {
        var domain = new DomainSlot();
        Execute(domain, new JScriptOptions(), "var fastVar : int = 3; function fastFn() : int { return fastVar; } fastFn();");
        Assert.Equal("undefined,undefined", Run(domain, Compatibility, "r = typeof fastVar + ',' + typeof fastFn;"));
    }
}
