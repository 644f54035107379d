using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Xunit;

namespace Ambrel.Tests.Interop;

public sealed class ComObjectCacheTests : IDisposable
{
    private readonly ComObjectCache cache = new();
    private readonly FakeAutomationObject host = new();
    private readonly FakeAutomationObject other = new();

    public void Dispose()
    {
        cache.Dispose();
        Assert.Empty(host.Faults);
        host.Dispose();
        other.Dispose();
    }

    [Fact]
    public void The_same_pointer_gives_the_same_wrapper_holding_one_reference()
    {
        object? first = cache.GetObjectForIUnknown(host.Pointer);
        object? second = cache.GetObjectForIUnknown(host.Pointer);

        Assert.IsType<DispatchObject>(first);
        Assert.Same(first, second);
        Assert.Equal(2, host.RefCount);
        Assert.Equal(host.Pointer, ((DispatchObject)first).Pointer);
    }

    [Fact]
    public void An_object_without_IDispatch_gets_a_plain_wrapper()
    {
        using var plain = new FakeAutomationObject(isDispatch: false);
        using var local = new ComObjectCache();

        var wrapper = Assert.IsType<UnknownObject>(local.GetObjectForIUnknown(plain.Pointer));

        Assert.Equal(plain.Pointer, wrapper.Pointer);
        Assert.Equal(2, plain.RefCount);
        local.Dispose();
        Assert.Equal(1, plain.RefCount);
    }

    [Fact]
    public void A_null_pointer_gives_null() => Assert.Null(cache.GetObjectForIUnknown(IntPtr.Zero));

    [Fact]
    public void Final_release_returns_the_reference_and_the_wrapper_becomes_unusable()
    {
        dynamic wrapper = cache.GetObjectForIUnknown(host.Pointer)!;

        Assert.Equal(0, cache.FinalRelease((object)wrapper));
        Assert.Equal(1, host.RefCount);
        cache.FinalRelease((object)wrapper);
        Assert.Equal(1, host.RefCount);

        var error = Assert.Throws<InvalidComObjectException>(() => (string)wrapper.Name);
        Assert.Equal("The automation object has been released and can no longer be used.", error.Message);
        Assert.Throws<InvalidComObjectException>(() => ((DispatchObject)wrapper).Pointer);
        Assert.NotSame(wrapper, cache.GetObjectForIUnknown(host.Pointer));
        Assert.Equal(2, host.RefCount);
    }

    [Fact]
    public void Final_release_by_pointer_releases_the_cached_wrapper()
    {
        object wrapper = cache.GetObjectForIUnknown(host.Pointer)!;

        cache.FinalRelease(host.Pointer);

        Assert.Equal(1, host.RefCount);
        Assert.Throws<InvalidComObjectException>(() => ((DispatchObject)wrapper).Pointer);
        cache.FinalRelease(other.Pointer);
        Assert.Equal(1, other.RefCount);
    }

    [Fact]
    public void Final_release_rejects_objects_that_are_not_wrappers()
    {
        var error = Assert.Throws<ArgumentException>(() => cache.FinalRelease("text"));
        Assert.StartsWith("System.String is not an automation object.", error.Message);
    }

    [Fact]
    public void Dispose_releases_every_wrapper_and_refuses_new_ones()
    {
        object first = cache.GetObjectForIUnknown(host.Pointer)!;
        cache.GetObjectForIUnknown(other.Pointer);

        cache.Dispose();

        Assert.Equal(1, host.RefCount);
        Assert.Equal(1, other.RefCount);
        Assert.Throws<InvalidComObjectException>(() => ((DispatchObject)first).Pointer);
        Assert.Throws<ObjectDisposedException>(() => cache.GetObjectForIUnknown(host.Pointer));
    }

    [Fact]
    public void A_collected_wrapper_is_released_by_the_next_call_into_the_cache()
    {
        WrapAndDrop(host.Pointer);
        Assert.Equal(2, host.RefCount);

        for (int attempt = 0; attempt < 10 && host.RefCount > 1; attempt++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            cache.FinalRelease(cache.GetObjectForIUnknown(other.Pointer)!);
        }

        Assert.Equal(1, host.RefCount);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private void WrapAndDrop(IntPtr pointer) => cache.GetObjectForIUnknown(pointer);
}
