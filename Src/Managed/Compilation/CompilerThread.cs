using System.Collections.Concurrent;

namespace Ambrel.CodeProviders;

/// <summary>
/// Runs every language's compiles on threads of ours whose stack is deep enough for the deepest text the
/// compilers accept; the caller waits. Threads are started on demand and kept for later compiles.
/// </summary>
internal static class CompilerThread
{
    private const int StackSize = 256 * 1024 * 1024;

    private static readonly BlockingCollection<Action> Work = [];
    private static readonly Lock Gate = new();
    private static int _idleThreads;

    [ThreadStatic]
    private static bool _isCompilerThread;

    /// <summary>Runs <paramref name="work"/> on a compiler thread; a work item not yet started when the token is cancelled does not start.</summary>
    public static T Run<T>(Func<T> work, CancellationToken cancellation = default)
    {
        ArgumentNullException.ThrowIfNull(work);
        cancellation.ThrowIfCancellationRequested();
        if (_isCompilerThread) return work();
        // Only this thread waits on the outcome, so its completion may wake it directly.
        var outcome = new TaskCompletionSource<T>();
        Schedule(() =>
        {
            T result;
            try
            {
                cancellation.ThrowIfCancellationRequested();
                result = work();
            }
            catch (Exception failure)
            {
                BecomeIdle();
                outcome.SetException(failure);
                return;
            }
            BecomeIdle();
            outcome.SetResult(result);
        });
        return outcome.Task.GetAwaiter().GetResult();
    }

    // Before the caller goes on, so that its next work item finds this thread idle.
    private static void BecomeIdle()
    {
        lock (Gate) _idleThreads++;
    }

    /// <summary>Each work item has a thread of its own: an idle one, or a new one.</summary>
    private static void Schedule(Action item)
    {
        lock (Gate)
        {
            if (_idleThreads > 0) _idleThreads--;
            else StartThread();
        }
        Work.Add(item);
    }

    private static void StartThread()
    {
        var thread = new Thread(Serve, StackSize) { IsBackground = true, Name = "Ambrel compiler" };
        // Kept for later compiles: takes no script's context along.
        thread.UnsafeStart();
    }

    private static void Serve()
    {
        _isCompilerThread = true;
        foreach (var item in Work.GetConsumingEnumerable())
        {
            item();
        }
    }
}
