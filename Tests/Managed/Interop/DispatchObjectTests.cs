using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Loader;
using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Microsoft.VisualBasic.CompilerServices;
using Xunit;

namespace Ambrel.Tests.Interop;

public sealed class DispatchObjectTests : IDisposable
{
    private readonly FakeAutomationObject host = new();
    private readonly FakeAutomationObject child = new();
    private readonly ComObjectCache cache = new();
    private readonly object wrapper;

    public DispatchObjectTests() => wrapper = cache.GetObjectForIUnknown(host.Pointer)!;

    private dynamic Target => wrapper;

    public void Dispose()
    {
        cache.Dispose();
        Assert.Equal(1, host.RefCount);
        Assert.Empty(host.Faults);
        host.Dispose();
        child.Dispose();
    }

    [Fact]
    public void Properties_are_read_and_written()
    {
        Target.Name = "Renamed";
        Target.count = 41;
        Target.Count++;

        Assert.Equal("Renamed", host.Name);
        Assert.Equal(42, host.Count);
        Assert.Equal("Renamed", (string)Target.NAME);
        Assert.Equal(42, (int)Target.Count);
    }

    [Fact]
    public void Methods_take_arguments_and_return_results()
    {
        Assert.Equal(5, (int)Target.Add(2, 3));
        Assert.Equal("ab", (string)Target.concat("a", "b"));
    }

    [Fact]
    public void Optional_and_named_arguments_reach_the_host()
    {
        Assert.Equal("Hello, Ann", (string)Target.Greet("Ann"));
        Assert.Equal("Hello, Ann", (string)Target.Greet("Ann", Missing.Value));
        Assert.Equal("Hi, Ann", (string)Target.Greet("Ann", greeting: "Hi"));
        Assert.Equal("Hey, Bo", (string)Target.Greet(greeting: "Hey", name: "Bo"));
        Assert.Equal(10, (int)Target.TypeOf(Type.Missing));
    }

    [Fact]
    public void An_unknown_named_argument_is_reported()
    {
        var error = Assert.Throws<ArgumentException>(() => Target.Greet("Ann", tone: "x"));
        Assert.Equal("Member 'Greet' of the automation object has no parameter named 'tone'.", error.Message);
    }

    [Fact]
    public void The_default_member_is_reached_by_index_and_by_call()
    {
        Target[3] = 7;

        Assert.Equal(7, host.Items[3]);
        Assert.Equal(7, (int)Target[3]);
        Assert.Equal(7, (int)Target(3));
    }

    [Fact]
    public void An_automation_object_is_assigned_by_reference_when_the_host_refuses_the_value()
    {
        object childWrapper = cache.GetObjectForIUnknown(child.Pointer)!;

        Target.Child = childWrapper;

        Assert.Equal(child.Pointer, host.Child);
        Assert.Same(childWrapper, Target.Child);
        Assert.Equal(3, child.RefCount);
    }

    [Theory]
    [InlineData("Fail")]
    [InlineData("FailLater")]
    public void The_host_exception_text_reaches_the_script(string member)
    {
        var error = Assert.Throws<COMException>(() => NewLateBinding.LateCall(wrapper, null, member, [], null, null, null, true));

        Assert.Equal("Boom from host", error.Message);
        Assert.Equal("TestHost", error.Source);
        Assert.Equal(FakeAutomationObject.ExceptionCode, error.HResult);
    }

    [Fact]
    public void Other_failures_name_the_member_and_the_error()
    {
        var count = Assert.Throws<COMException>(() => Target.Add(1));
        var mismatch = Assert.Throws<COMException>(() => Target.Add(1, "two"));
        var index = Assert.Throws<COMException>(() => Target[99]);

        Assert.Equal("Member 'Add' of the automation object failed: 0x8002000E (wrong number of arguments).", count.Message);
        Assert.Equal(unchecked((int)0x8002000E), count.HResult);
        Assert.Equal("Member 'Add' of the automation object failed: 0x80020005 (type mismatch), argument 2.", mismatch.Message);
        Assert.Equal("The default member of the automation object failed: 0x8002000B (invalid index).", index.Message);
    }

    [Fact]
    public void An_unknown_member_is_a_missing_member()
    {
        var get = Assert.Throws<MissingMemberException>(() => Target.Nope);
        var call = Assert.Throws<MissingMemberException>(() => Target.Nope(1));

        Assert.Equal("The automation object has no member 'Nope'.", get.Message);
        Assert.Equal("The automation object has no member 'Nope'.", call.Message);
    }

    [Fact]
    public void Visual_Basic_late_binding_reaches_the_host()
    {
        NewLateBinding.LateSet(wrapper, null, "Name", ["FromVb"], null, null);
        object? sum = NewLateBinding.LateGet(wrapper, null, "Add", [2, 3], null, null, null);
        NewLateBinding.LateSet(wrapper, null, "Count", [sum], null, null);

        Assert.Equal("FromVb", NewLateBinding.LateGet(wrapper, null, "name", [], null, null, null));
        Assert.Equal(5, host.Count);
        Assert.Equal("FromVb!", NewLateBinding.LateCall(wrapper, null, "Concat", ["FromVb", "!"], null, null, null, false));
    }

    [Fact]
    public void Compiled_CSharp_and_Visual_Basic_scripts_reach_the_host()
    {
        const string csharp = """
            public static class Script
            {
                public static object Run(object host)
                {
                    dynamic d = host;
                    d.Name = "Cs";
                    d.Count = d.Add(2, 3);
                    return d.Concat(d.Name, "!") + d.Greet("Ann", greeting: "Hi");
                }
            }
            """;
        const string visualBasic = """
            Option Strict Off
            Public Module Script
                Public Function Run(host As Object) As Object
                    host.Name = "Vb"
                    host.Count = host.Add(3, 4)
                    Return host.Concat(host.Name, "!") & host.Greet("Bo", greeting:="Hey")
                End Function
            End Module
            """;
        var context = new AssemblyLoadContext("scripts", isCollectible: true);
        try
        {
            Assert.Equal("Cs!Hi, Ann", RunScript(ScriptCompiler.LoadCSharp(csharp, context)));
            Assert.Equal(5, host.Count);
            Assert.Equal("Vb!Hey, Bo", RunScript(ScriptCompiler.LoadVisualBasic(visualBasic, context)));
            Assert.Equal(7, host.Count);
        }
        finally
        {
            context.Unload();
        }
    }

    private object? RunScript(Assembly script) =>
        script.GetType("Script")!.GetMethod("Run")!.Invoke(null, BindingFlags.DoNotWrapExceptions, null, [wrapper], null);
}
