using System.Runtime.CompilerServices;
using System.Reflection;
using Ambrel.Domains;
using Xunit;

namespace Ambrel.Tests.Domains;

public class ScriptDomainTests
{
    [Fact]
    public void HandlersAreAskedInOrderAndTheFirstAnswerWins()
    {
        ScriptDomain domain = ScriptDomain.CreateDomain("order");
        var asked = new List<string>();
        domain.AssemblyResolve += (_, _) => { asked.Add("first"); return null; };
        domain.AssemblyResolve += (_, _) => { asked.Add("second"); return typeof(object).Assembly; };
        domain.AssemblyResolve += (_, _) => { asked.Add("third"); return null; };
        Assert.Same(typeof(object).Assembly, domain.RaiseAssemblyResolve(new AssemblyName("Anything")));
        Assert.Equal(new[] { "first", "second" }, asked);
        domain.Unload();
    }

    [Fact]
    public void UnloadIsRaisedInsideTheDomainWithTheDomainAsSender()
    {
        ScriptDomain domain = ScriptDomain.CreateDomain("unloading");
        object? sender = null;
        ScriptDomain? current = null;
        domain.DomainUnload += (s, _) => { sender = s; current = ScriptDomain.Current; };
        domain.Unload();
        Assert.Same(domain, sender);
        Assert.Same(domain, current);
        Assert.Same(ScriptDomain.Default, ScriptDomain.Current);
        Assert.True(domain.IsUnloaded);
        Assert.Throws<ObjectDisposedException>(domain.Unload);
    }

    [Fact]
    public void UnloadsForgetTheContextsCollectedSinceThePreviousOne()
    {
        byte[] image = File.ReadAllBytes(typeof(Ambrel.Guard.ScriptGuard).Assembly.Location);
        for (int round = 0; round < 3; round++)
        {
            for (int domain = 0; domain < 20; domain++)
                LoadAndUnload(image);
            // Not LiveUnloadedContexts, which forgets the collected contexts itself.
            for (int collection = 0; collection < 5; collection++)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
        LoadAndUnload(image);
        // Other tests may unload domains meanwhile; without the pruning this would be 61 or more.
        Assert.InRange(ScriptDomain.WatchedUnloadedContexts(), 1, 20);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void LoadAndUnload(byte[] image)
    {
        ScriptDomain domain = ScriptDomain.CreateDomain("watched");
        domain.LoadFromImage(image, null);
        domain.Unload();
    }

    [Fact]
    public void IdsAreUniqueAndTheDefaultDomainIsOne()
    {
        Assert.Equal(1, ScriptDomain.Default.Id);
        Assert.True(ScriptDomain.Default.IsDefaultAppDomain);
        ScriptDomain a = ScriptDomain.CreateDomain("a");
        ScriptDomain b = ScriptDomain.CreateDomain("a");
        Assert.NotEqual(a.Id, b.Id);
        Assert.False(a.IsDefaultAppDomain);
        a.Unload();
        b.Unload();
    }

    [Fact]
    public void PlatformCacheMatchesFrameworkNamesIgnoringCase()
    {
        Assert.Equal("System.Xml", PlatformAssemblyCache.LoadWithPartialName("system.xml")!.GetName().Name);
        Assert.Equal("System.Xml", PlatformAssemblyCache.LoadWithPartialName("SYSTEM.XML, Version=4.0.0.0")!.GetName().Name);
        Assert.Null(PlatformAssemblyCache.LoadWithPartialName("system.xml.dll"));
        Assert.Null(PlatformAssemblyCache.LoadWithPartialName("No.Such.Thing"));
    }
}
