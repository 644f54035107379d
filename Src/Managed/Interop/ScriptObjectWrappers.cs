using Ambrel.Domains;

namespace Ambrel.Interop;

/// <summary>
/// The native wrappers of one domain's script objects that the host holds: one per object, alive until the host's
/// last Release. The domain's unloading disconnects them all; the host may still Release them afterwards.
/// </summary>
public sealed class ScriptObjectWrappers
{
    private readonly object gate = new();
    private readonly Dictionary<object, IntPtr> live = new(ReferenceEqualityComparer.Instance);
    private readonly Dictionary<Type, ClrScriptMembers> clrMembers = [];
    private ScriptDomain? domain;

    public ScriptObjectWrappers(ScriptDomain domain) => this.domain = domain;

    /// <summary>The domain the objects' calls enter, null once disconnected.</summary>
    internal ScriptDomain? Domain => Volatile.Read(ref domain);

    /// <summary>How many script objects the host holds.</summary>
    public int Count
    {
        get
        {
            lock (gate)
                return live.Count;
        }
    }

    /// <summary>An IDispatch* for <paramref name="target"/> with a reference the caller owns.</summary>
    internal IntPtr GetOrCreate(object target)
    {
        lock (gate)
        {
            if (Domain == null)
                throw new InvalidOperationException("The domain has been unloaded: its objects cannot be handed to the host.");
            if (live.TryGetValue(target, out IntPtr existing) && CallableWrapper.TryAddReference(existing))
                return existing;
            IntPtr created = CallableWrapper.Create(new ScriptObjectBinding(this, target, MembersOf(target)));
            live[target] = created;
            return created;
        }
    }

    internal void OnFinalRelease(ScriptObjectBinding binding, IntPtr wrapper)
    {
        lock (gate)
        {
            if (binding.Target is { } target && live.TryGetValue(target, out IntPtr current) && current == wrapper)
                live.Remove(target);
        }
    }

    /// <summary>Disconnects every wrapper; returns the type names of the objects the host still held.</summary>
    public IReadOnlyList<string> Disconnect()
    {
        lock (gate)
        {
            domain = null;
            List<string> held = [];
            foreach (IntPtr wrapper in live.Values)
            {
                ScriptObjectBinding binding = CallableWrapper.BindingOf(wrapper);
                held.Add(binding.TypeName);
                binding.Disconnect();
            }
            live.Clear();
            clrMembers.Clear();
            return held;
        }
    }

    private ScriptMembers MembersOf(object target)
    {
        if (JScriptValues.IsFromRuntime(target) && JScriptValues.MembersOf(target) is { } scriptMembers)
            return scriptMembers;
        Type type = target.GetType();
        if (!clrMembers.TryGetValue(type, out ClrScriptMembers? members))
        {
            members = new ClrScriptMembers(type);
            clrMembers[type] = members;
        }
        return members;
    }
}
