using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Runtime.Loader;
using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Xunit;

namespace Ambrel.Tests.Interop;

public interface IHostItem
{
    string Name { get; set; }
    int Count { get; set; }
    IHostItem? Child { get; set; }
    int this[int index] { get; set; }
    int Add(int a, int b);
    string Concat(string a, string b);
    void Fail();
}

public interface IGreetingItem : IHostItem
{
    string Greet(string name);
}

/// <summary>Declares other return types for the fake's members.</summary>
public interface ILooseItem
{
    long Count { get; }
    string Add(int a, int b);
    decimal Concat(string a, string b);
    DayOfWeek TypeOf(object value);
    IHostItem? Child { get; }
}

public interface IByRefItem
{
    void Add(ref int a);
}

public sealed class TypedProxyTests : IDisposable
{
    private readonly FakeAutomationObject host = new();
    private readonly FakeAutomationObject child = new() { Name = "Kid" };
    private readonly ComObjectCache cache = new();
    private readonly DispatchObject wrapper;

    public TypedProxyTests() => wrapper = (DispatchObject)cache.GetObjectForIUnknown(host.Pointer)!;

    public void Dispose()
    {
        cache.Dispose();
        Assert.Empty(host.Faults);
        host.Dispose();
        child.Dispose();
    }

    [Fact]
    public void Properties_methods_and_indexers_are_forwarded_by_name()
    {
        var item = (IGreetingItem)TypedProxyFactory.CreateTypedProxy(typeof(IGreetingItem), wrapper);

        item.Name = "Typed";
        item.Count = item.Add(20, 22);
        item[1] = 9;

        Assert.Equal("Typed", host.Name);
        Assert.Equal(42, item.Count);
        Assert.Equal(9, item[1]);
        Assert.Equal("ab", item.Concat("a", "b"));
        Assert.Equal("Hello, Ann", item.Greet("Ann"));
    }

    [Fact]
    public void Automation_objects_pass_both_ways_as_typed_proxies()
    {
        var item = (IHostItem)TypedProxyFactory.CreateTypedProxy(typeof(IHostItem), wrapper);
        var childItem = (IHostItem)TypedProxyFactory.CreateTypedProxy(typeof(IHostItem), (DispatchObject)cache.GetObjectForIUnknown(child.Pointer)!);

        Assert.Null(item.Child);
        item.Child = childItem;

        Assert.Equal(child.Pointer, host.Child);
        Assert.Equal("Kid", item.Child!.Name);
    }

    [Fact]
    public void Results_are_converted_to_the_declared_return_types()
    {
        host.Count = 7;
        var item = (ILooseItem)TypedProxyFactory.CreateTypedProxy(typeof(ILooseItem), wrapper);

        Assert.Equal(7L, item.Count);
        Assert.Equal("5", item.Add(2, 3));
        Assert.Equal(12m, item.Concat("1", "2"));
        Assert.Equal(DayOfWeek.Wednesday, item.TypeOf(1));
        Assert.Null(item.Child);
    }

    [Fact]
    public void A_result_that_does_not_convert_is_an_invalid_cast()
    {
        var item = (ILooseItem)TypedProxyFactory.CreateTypedProxy(typeof(ILooseItem), wrapper);

        var error = Assert.Throws<InvalidCastException>(() => item.Concat("x", "y"));

        Assert.StartsWith("Ambrel.Tests.Interop.ILooseItem.Concat of the automation object returned System.String, which does not convert to System.Decimal.", error.Message);
    }

    [Fact]
    public void Host_exceptions_pass_through_the_proxy()
    {
        var item = (IHostItem)TypedProxyFactory.CreateTypedProxy(typeof(IHostItem), wrapper);

        var error = Assert.Throws<COMException>(item.Fail);

        Assert.Equal("Boom from host", error.Message);
    }

    [Fact]
    public void Interfaces_that_cannot_be_forwarded_are_refused()
    {
        var byRef = Assert.Throws<NotSupportedException>(() => TypedProxyFactory.CreateTypedProxy(typeof(IByRefItem), wrapper));
        var notInterface = Assert.Throws<ArgumentException>(() => TypedProxyFactory.CreateTypedProxy(typeof(string), wrapper));

        Assert.StartsWith("Ambrel.Tests.Interop.IByRefItem.Add cannot be called on an automation object", byRef.Message);
        Assert.StartsWith("System.String is not a closed interface type.", notInterface.Message);
    }

    [Fact]
    public void An_internal_interface_of_a_collectible_context_works_and_the_context_unloads()
    {
        var context = RunScriptInCollectibleContext();

        for (int attempt = 0; attempt < 10 && context.IsAlive; attempt++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }

        Assert.False(context.IsAlive);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private WeakReference RunScriptInCollectibleContext()
    {
        const string source = """
            interface IItem
            {
                string Name { get; set; }
                int Add(int a, int b);
                IItem Child { get; }
            }

            public static class Script
            {
                public static string Run(object host)
                {
                    var item = (IItem)host;
                    item.Name = "Typed";
                    return $"{item.Name}:{item.Add(2, 3)}:{item.Child.Name}";
                }
            }
            """;
        var context = new AssemblyLoadContext("typed proxies", isCollectible: true);
        Assembly script = ScriptCompiler.LoadCSharp(source, context);
        ((dynamic)wrapper).Child = cache.GetObjectForIUnknown(child.Pointer);

        object proxy = TypedProxyFactory.CreateTypedProxy(script.GetType("IItem")!, wrapper);
        object? result = script.GetType("Script")!.GetMethod("Run")!.Invoke(null, [proxy]);

        Assert.Equal("Typed:5:Kid", result);
        context.Unload();
        return new WeakReference(context);
    }
}
