using System.Diagnostics;
using System.Runtime.CompilerServices;

namespace Ambrel.Guard;

/// <summary>
/// The checks compiled into script code at loop back-edges and method entries. Each reads the
/// interrupt state of the domain the thread runs script code in: set for a call into the domain,
/// and flowing from there to the threads, work items, timers and tasks that the script starts. The
/// script's catch clauses get a filter that lets <see cref="ScriptInterruptedException"/> pass, and
/// the <see cref="ThreadInterruptedException"/> of a wait that an interrupt broke, and everything
/// deep in the handling of a stack exception. A filter runs on top of the deepest frame: the stack
/// check keeps a reserve below its floor for that.
/// </summary>
public static class ScriptGuard
{
    // The value of started for the thread's current context, kept by the runtime's notice of every
    // change: reading the context's value in each check would cost more than the loop it guards.
    [ThreadStatic]
    private static InterruptState? current;

    private static readonly AsyncLocal<InterruptState?> started = new(OnChange);

    // The state the calling thread's checks read, which the code the script starts from here takes
    // along (threads, pool work items, timers, tasks, continuations); null outside script code. Only
    // the component sets or reads it: script code sees just the checks.
    internal static InterruptState? Current
    {
        get => current;
        set => started.Value = value;
    }

    // A change of the thread's context (not a value set on it) starts or ends code that a script
    // started: the thread's blocking waits belong to that code's state.
    private static void OnChange(AsyncLocalValueChangedArgs<InterruptState?> change)
    {
        current = change.CurrentValue;
        if (change.ThreadContextChanged)
            ScriptThreads.SetFlowed(change.CurrentValue);
    }

    /// <summary>Whether an exception ends script code because its domain was interrupted (a wait it broke, for one).</summary>
    public static bool IsInterrupt(Exception exception)
    {
        Exception innermost = InnerChain.Of(exception).Last();
        return exception is ScriptInterruptedException || innermost is ScriptInterruptedException
            || innermost is ThreadInterruptedException && Stopping();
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

    /// <summary>
    /// After the script has returned, and before each call of script code into the host: throws if
    /// the domain was interrupted.
    /// </summary>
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
        ScriptStack.Check();
        if (current is { IsRequested: true })
            Stop();
    }

    /// <summary>
    /// In every catch clause's filter and at the start of every finally block: whether the code runs
    /// so deep in the handling of a stack exception that it must handle nothing, lest handlers that
    /// throw again nest dispatch on dispatch until the process ends.
    /// </summary>
    // Never inlined: a filter, catch or finally block keeps its locals in its method's frame, far
    // above where the block runs.
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static bool InStackFault() => ScriptStack.InStackFault();

    [StackTraceHidden]
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Stop() => throw new ScriptInterruptedException();
}
