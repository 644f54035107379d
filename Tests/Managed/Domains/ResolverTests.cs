using System.Reflection;
using Ambrel.Domains;
using Ambrel.Execution;
using Xunit;

namespace Ambrel.Tests.Domains;

public class ResolverTests
{
    [Fact]
    public void RegistryAnswersByFullNameUntilUninitializedOnce()
    {
        ScriptDomain domain = ScriptDomain.CreateDomain("resolver");
        try
        {
            var resolver = domain.CreateInstance(() => new AssemblyResolver(IntPtr.Zero));
            byte[] image = File.ReadAllBytes(typeof(ResolverTests).Assembly.Location);
            LoadedAssembly proxy = domain.CreateInstance(() => resolver.RegisterAssembly(image, null));
            AssemblyName name = proxy.AssemblyName;

            Assert.NotNull(domain.RaiseAssemblyResolve(name));
            Assert.Null(domain.RaiseAssemblyResolve(new AssemblyName(name.Name!)));
            Assert.True(string.IsNullOrEmpty(proxy.Location));

            resolver.Uninitialize();
            resolver.Uninitialize();
            Assert.Null(domain.RaiseAssemblyResolve(name));
        }
        finally
        {
            domain.Unload();
        }
    }
}
