using System.Collections.Concurrent;
using System.Runtime.Loader;
using Ambrel.Guard;

namespace Ambrel.Domains;

// The bound of every script object's finalizer: it stops when its domain is interrupted or
// unloaded, and after a second at most, so that the process's one finalizer thread goes on.
internal static class FinalizerBounds
{
    private static readonly TimeSpan Bound = TimeSpan.FromSeconds(1);
    private static readonly ConcurrentDictionary<InterruptState, DomainInterrupts> running = new();

    public static void Attach() => ScriptFinalizers.Attach(Begin, End);

    private static InterruptState? Begin(object self)
    {
        if (AssemblyLoadContext.GetLoadContext(self.GetType().Assembly) is not ScriptLoadContext context)
            return null;
        DomainInterrupts interrupts = context.Domain.Interrupts;
        InterruptState state = interrupts.BeginFinalizer(Bound);
        running[state] = interrupts;
        return state;
    }

    private static void End(InterruptState state)
    {
        if (running.TryRemove(state, out DomainInterrupts? interrupts))
            interrupts.EndFinalizer(state);
    }
}
