using System.Diagnostics;
using System.Runtime.CompilerServices;

namespace Ambrel.Guard;

/// <summary>
/// The stack check of every entry into script code. Below the thread's floor it throws
/// <see cref="InsufficientExecutionStackException"/>, which the script may catch. A filter, catch or
/// finally block runs on top of the dispatch of the exception it handles (some 15 KB below the
/// throw), and an exception thrown from there nests another dispatch on top: a chain of handlers
/// that throw again would use up the stack and end the process. So script code that runs that deep
/// below the last stack exception no longer handles anything: its catch clauses let every
/// exception pass and its finally blocks are skipped, and the exception reaches the host.
/// </summary>
internal static unsafe class ScriptStack
{
    // Deeper than the last stack exception by more than this: thrown on top of its handling.
    private const nuint NestedGap = 4 * 1024;

    // Deeper by more than this: on top of a second dispatch.
    private const nuint NestedDispatch = 24 * 1024;

    // The complement of the thread's floor, so that a thread's zero means "not found yet".
    [ThreadStatic]
    private static nuint floorComplement;

    [ThreadStatic]
    private static bool limitsUnknown;

    // Where the last stack exception not thrown from its own handling was thrown; 0 for none.
    [ThreadStatic]
    private static nuint lastThrown;

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static void Check()
    {
        byte marker;
        nuint here = (nuint)(&marker);
        if (here <= ~floorComplement)
            Below(here);
    }

    /// <summary>Whether the calling code runs on top of a nested dispatch below the last stack exception.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static bool InStackFault()
    {
        if (lastThrown == 0)
            return false;
        byte marker;
        return (nuint)(&marker) + NestedDispatch < lastThrown;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Below(nuint here)
    {
        if (floorComplement == 0 && !limitsUnknown)
        {
            nuint floor = StackFloor.OfThisThread();
            limitsUnknown = floor == 0;
            if (floor != 0)
            {
                floorComplement = ~floor;
                if (here > floor)
                    return;
            }
        }
        if (limitsUnknown && RuntimeHelpers.TryEnsureSufficientExecutionStack())
            return;
        if (lastThrown == 0 || here + NestedGap >= lastThrown)
            lastThrown = here;
        Throw();
    }

    [StackTraceHidden]
    private static void Throw() => throw new InsufficientExecutionStackException();
}
