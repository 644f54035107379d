using System.Runtime.CompilerServices;
using System.Reflection;
using System.Runtime.Loader;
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
            Assert.True(BackgroundUnloads.WaitForAdded(TimeSpan.FromSeconds(10)));
            for (int collection = 0; collection < 5; collection++)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        }
        LoadAndUnload(image);
        Assert.True(BackgroundUnloads.WaitForAdded(TimeSpan.FromSeconds(10)));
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

    // The test's own directory holds the component beside files of other projects (xunit's): only the
    // names the component's deps file lists are the component's.
    [Theory]
    [InlineData("xunit.assert", false, "asked", "missing")]
    [InlineData("xunit.assert", true, "asked", "supplied")]
    [InlineData("System.CodeDom", false, "asked", "shared")]
    [InlineData("System.CodeDom", true, "asked", "supplied")]
    [InlineData("Ambrel.Guard", true, "not asked", "shared")]
    [InlineData("System.Xml", true, "not asked", "shared")]
    public void NamesBesideTheComponentButOffItsListGoToTheHandlers(string name, bool handlerSupplies, string handler, string outcome)
    {
        string file = Path.Combine(AppContext.BaseDirectory, name + ".dll");
        ScriptDomain domain = ScriptDomain.CreateDomain("listed");
        try
        {
            bool asked = false;
            Assembly? supplied = null;
            domain.AssemblyResolve += (_, args) =>
            {
                asked = true;
                return handlerSupplies ? supplied ??= domain.LoadFromAssemblyPath(file) : null;
            };
            AssemblyLoadContext context = AssemblyLoadContext.GetLoadContext(domain.LoadFromAssemblyPath(typeof(ScriptDomainTests).Assembly.Location))!;
            Assembly? bound = null;
            Exception? failure = Record.Exception(() => bound = context.LoadFromAssemblyName(new AssemblyName(name)));

            Assert.Equal(handler, asked ? "asked" : "not asked");
            string observed = failure is FileNotFoundException ? "missing"
                : bound != null && bound == supplied ? "supplied"
                : bound != null && AssemblyLoadContext.GetLoadContext(bound) == AssemblyLoadContext.Default ? "shared"
                : $"{bound} {failure}";
            Assert.Equal(outcome, observed);
        }
        finally
        {
            domain.Unload();
        }
    }

}
