using System.Diagnostics;
using System.Runtime.CompilerServices;

namespace Ambrel.Guard;

/// <summary>
/// The checks compiled into script code at loop back-edges and method entries. Each reads the
/// interrupt state of the domain the thread runs script code in. The script's catch clauses get a
/// filter that lets <see cref="ScriptInterruptedException"/> pass; it is a type test, not a call, as
/// a filter runs on top of the deepest frame, where a call may find no room to be prepared.
/// </summary>
public static class ScriptGuard
{
    [ThreadStatic]
    private static InterruptState? current;

    /// <summary>The state the calling thread's checks read; null outside every script domain.</summary>
    public static InterruptState? Current
    {
        get => current;
        set => current = value;
    }

    /// <summary>At a loop back-edge.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static void Loop()
    {
        if (current is { IsRequested: true })
            Stop();
    }

    /// <summary>At a loop back-edge where the check is a condition; always true.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static bool Passed()
    {
        Loop();
        return true;
    }

    /// <summary>
    /// At a loop back-edge of a VB method with On Error, whose handler would swallow the exception:
    /// whether to leave the method; the run throws once the script has returned.
    /// </summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static bool Stopping() => current is { IsRequested: true };

    /// <summary>After the script has returned: throws if it returned because its domain was interrupted.</summary>
    [StackTraceHidden]
    public static void ThrowIfStopped()
    {
        if (Stopping())
            Stop();
    }

    /// <summary>At a method entry: stack room first, so endless recursion ends in a catchable exception.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static void Enter()
    {
        RuntimeHelpers.EnsureSufficientExecutionStack();
        if (current is { IsRequested: true })
            Stop();
    }

    [StackTraceHidden]
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Stop() => throw new ScriptInterruptedException();
}
