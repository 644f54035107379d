using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// Turns runaway recursion in a script into a catchable error instead of a stack overflow of the host.
/// The runtime is asked only once per <see cref="Step"/> of new depth: it keeps far more than that free
/// when it answers yes, so every frame above the mark it leaves is safe.
/// </summary>
public static class StackGuard
{
    private const nuint Step = 16 * 1024;

    // The complement of the address below which the next call asks the runtime (the stack grows down),
    // so that a thread's zero means "ask now".
    [ThreadStatic]
    private static nuint t_askBelowComplement;

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static unsafe void Enter()
    {
        byte marker;
        nuint here = (nuint)(&marker);
        if (here <= ~t_askBelowComplement) Ask(here);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Ask(nuint here)
    {
        if (!RuntimeHelpers.TryEnsureSufficientExecutionStack()) throw Errors.RangeError("Out of stack space");
        t_askBelowComplement = ~(here - Step);
    }
}
