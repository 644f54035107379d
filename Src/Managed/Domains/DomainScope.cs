using System.Runtime.Loader;

namespace Ambrel.Domains;

// Puts the calling thread inside a domain for the length of a call, as a cross-domain call that
// runs on the calling thread would.
public readonly struct DomainScope : IDisposable
{
    private readonly ScriptDomain previous;
    private readonly AssemblyLoadContext.ContextualReflectionScope reflection;

    private DomainScope(ScriptDomain previous, AssemblyLoadContext.ContextualReflectionScope reflection)
    {
        this.previous = previous;
        this.reflection = reflection;
    }

    public static DomainScope Enter(ScriptDomain domain)
    {
        ScriptDomain previous = ScriptDomain.Current;
        ScriptDomain.Current = domain;
        return new DomainScope(previous, domain.EnterContextualReflection());
    }

    public void Dispose()
    {
        reflection.Dispose();
        ScriptDomain.Current = previous;
    }
}
