using Ambrel.Domains;
using Xunit;

namespace Ambrel.Tests.Domains;

public class StorageTests
{
    [Fact]
    public void IdsRiseFromTwoAndEachAddIsANewEntry()
    {
        var storage = new ObjectStorage();
        var shared = new object();
        Assert.Equal(2, storage.Add(shared));
        Assert.Equal(3, storage.Add(shared));
        Assert.Equal(4, storage.Add(new object()));
        storage.Release(3);
        Assert.Same(shared, storage.Get(2));
        Assert.Throws<KeyNotFoundException>(() => storage.Get(3));
        Assert.Equal(5, storage.Add(shared));
        storage.Release(99);
        Assert.Equal(3, storage.Count);
    }

    [Fact]
    public void IdZeroIsAnInternalError()
    {
        var storage = new ObjectStorage();
        Assert.Throws<InvalidOperationException>(() => storage.Get(0));
        Assert.Throws<InvalidOperationException>(() => storage.Release(0));
    }

    [Fact]
    public void DefaultAssemblyResolutionAnswersTheComponentOncePerDomain()
    {
        ScriptDomain domain = ScriptDomain.CreateDomain("resolve-default");
        try
        {
            string component = typeof(ObjectStorage).Assembly.FullName!;
            CInitializeStorageOnDomain initializer = domain.CreateInstance(() => new CInitializeStorageOnDomain());
            domain.DoCallBack(() => initializer.Initialize(new ObjectStorage()));
            Assert.Same(typeof(ObjectStorage).Assembly, Resolve(domain, component));
            Assert.Null(Resolve(domain, component));
            Assert.True(ObjectStorage.HasEntry(domain));
        }
        finally
        {
            domain.Unload();
        }
        Assert.False(ObjectStorage.HasEntry(domain));
    }

    private static System.Reflection.Assembly? Resolve(ScriptDomain domain, string name)
        => domain.RaiseAssemblyResolve(new System.Reflection.AssemblyName(name));
}
