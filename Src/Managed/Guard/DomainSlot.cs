using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Loader;

namespace Ambrel.Guard;

/// <summary>
/// A value of one domain that a language runtime makes when the domain first needs it (the JScript runtime keeps its
/// built-ins here), so a domain that never needs it pays nothing. Code running in the domain reaches it as it reaches
/// the interrupt state: a call into the domain makes the slot the thread's current one, and it flows from there to the
/// threads, work items, timers and tasks the script starts. Dropped when the domain unloads: a thread or a captured
/// context that still refers to the slot keeps nothing of the value alive.
/// </summary>
public sealed class DomainSlot
{
    // The value of flowing for the thread's current context, kept by the runtime's notice of every change: reading
    // the context's value at each use would cost more than most uses.
    [ThreadStatic]
    private static DomainSlot? current;

    private static readonly AsyncLocal<DomainSlot?> flowing = new(change => current = change.CurrentValue);

    // The slot of each load context of a domain, for code that runs without its domain's context.
    private static readonly ConditionalWeakTable<AssemblyLoadContext, DomainSlot> byContext = new();
    private static volatile bool anyOwned;

    private readonly Lock gate = new();
    private volatile object? value;
    private bool dropped;

    /// <summary>The slot of the domain the calling thread runs script code in; null outside every domain.</summary>
    public static DomainSlot? Current
    {
        get => current;
        set => flowing.Value = value;
    }

    /// <summary>Whether any load context belongs to a domain's slot: else no code runs in a domain.</summary>
    public static bool AnyOwned => anyOwned;

    /// <summary>The slot of the domain whose load context holds the assembly; null for the process's own.</summary>
    public static DomainSlot? Of(Assembly assembly) =>
        AssemblyLoadContext.GetLoadContext(assembly) is { } context && byContext.TryGetValue(context, out DomainSlot? slot) ? slot : null;

    /// <summary>Makes this the slot of the code a load context of the domain holds.</summary>
    public void Own(AssemblyLoadContext context)
    {
        byContext.AddOrUpdate(context, this);
        anyOwned = true;
    }

    /// <summary>The value once made, until the domain unloads; null otherwise.</summary>
    public object? Value => value;

    /// <summary>The value, made by <paramref name="create"/> if this is the first use; fails once the domain has unloaded.</summary>
    public object GetOrCreate(Func<object> create)
    {
        if (value is { } made)
            return made;
        lock (gate)
        {
            if (dropped)
                throw new ObjectDisposedException(null, "The script's domain was unloaded.");
            return value ??= create();
        }
    }

    /// <summary>Forgets the value when the domain unloads.</summary>
    public void Drop()
    {
        lock (gate)
        {
            dropped = true;
            value = null;
        }
    }
}
