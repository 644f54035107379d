namespace Ambrel.Guard;

/// <summary>
/// Runs the finalizers of script objects under an interrupt state of their own: the runtime's one
/// finalizer thread must not be held by a script. The component says which state an object's
/// finalizer gets (stopped once its domain is interrupted or unloaded, or when it has run too long)
/// and is told when the finalizer ends.
/// </summary>
public static class ScriptFinalizers
{
    private static Func<object, InterruptState?>? begin;
    private static Action<InterruptState>? end;

    // Set once, by the component; script code cannot reach it.
    internal static void Attach(Func<object, InterruptState?> beginFinalizer, Action<InterruptState> endFinalizer)
    {
        begin = beginFinalizer;
        end = endFinalizer;
    }

    /// <summary>In place of a script finalizer's body: runs it, and ends it quietly when it was stopped.</summary>
    public static void Run(object self, Action body)
    {
        InterruptState? state = begin?.Invoke(self);
        if (state == null)
        {
            body();
            return;
        }
        InterruptState? outer = ScriptGuard.Current;
        ScriptGuard.Current = state;
        try
        {
            using (state.EnterCall())
                body();
        }
        catch (Exception exception) when (ScriptGuard.IsInterrupt(exception))
        {
        }
        finally
        {
            ScriptGuard.Current = outer;
            end?.Invoke(state);
        }
    }
}
