using System.Runtime.CompilerServices;

namespace Ambrel.Domains;

// Puts the calling thread inside a domain for the length of a call, as a cross-domain call that
// runs on the calling thread would. The load context's contextual reflection is deliberately not
// entered: framework singletons made under it (the expression compiler's dynamic assembly, for one)
// would belong to the script's collectible context and keep it alive after the domain unloads.
// Script code binds through its own context anyway. The checks in script code read the domain's
// interrupt state, and JScript code the domain's realm, for the length of the call. The thread's
// culture, UI culture and principal are as they were when the call ends.
public readonly struct DomainScope : IDisposable
{
    private readonly ScriptDomain previous;
    private readonly StartedCode.Loan interrupts;
    private readonly ThreadSettings settings;

    private DomainScope(ScriptDomain previous, StartedCode.Loan interrupts, ThreadSettings settings)
    {
        this.previous = previous;
        this.interrupts = interrupts;
        this.settings = settings;
    }

    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    public static DomainScope Enter(ScriptDomain domain)
    {
        ThreadSettings settings = ThreadSettings.Capture();
        ScriptDomain previous = ScriptDomain.Current;
        ScriptDomain.Current = domain;
        return new DomainScope(previous, StartedCode.Lend(domain.Interrupts.State, domain.JScriptRealm), settings);
    }

    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    public void Dispose()
    {
        settings.Restore();
        interrupts.End();
        ScriptDomain.Current = previous;
    }
}
