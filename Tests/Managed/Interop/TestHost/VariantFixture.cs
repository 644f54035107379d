using Ambrel.Interop;

namespace Ambrel.Tests.Interop.TestHost;

// Native scratch memory, a wrapper cache and host objects that outlive the cache.
public abstract class VariantFixture : IDisposable
{
    private readonly List<FakeAutomationObject> hosts = [];

    private protected readonly NativeScratch scratch = new();

    private protected readonly ComObjectCache cache = new();

    public void Dispose()
    {
        cache.Dispose();
        hosts.ForEach(host => host.Dispose());
        scratch.Dispose();
    }

    private protected FakeAutomationObject NewHost(bool isDispatch = true)
    {
        var host = new FakeAutomationObject(isDispatch);
        hosts.Add(host);
        return host;
    }
}
