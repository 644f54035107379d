using System.Reflection;
using System.Runtime.Loader;
using Ambrel.Guard;
using Ambrel.Interop;

namespace Ambrel.Domains;

// An isolated script domain over collectible load contexts; the default domain stands for the
// process's default context.
public sealed class ScriptDomain
{
    private const int DefaultDomainId = 1;
    private static int lastId = DefaultDomainId;

    [ThreadStatic]
    private static ScriptDomain? current;

    private static readonly List<WeakReference> unloadedContexts = new();

    private readonly List<ScriptLoadContext> contexts = new();

    // The contexts that hold a file loaded in place.
    private readonly List<ScriptLoadContext> inPlace = new();

    // The domain's own copies of the late-binding runtimes, shared by all its assemblies.
    private readonly Dictionary<string, Assembly> privateRuntimes = new(StringComparer.Ordinal);
    private ScriptLoadContext? runtimeContext;

    private ScriptDomain(int id, string friendlyName)
    {
        Id = id;
        FriendlyName = friendlyName;
        ScriptObjects = new ScriptObjectWrappers(this);
    }

    public static ScriptDomain Default { get; } = new(DefaultDomainId, "DefaultDomain");

    // The domain the calling thread is in: the default domain unless a call entered another.
    public static ScriptDomain Current
    {
        get => current ?? Default;
        internal set
        {
            current = value;
        }
    }

    public int Id { get; }

    public string FriendlyName { get; }

    public bool IsDefaultAppDomain => Id == DefaultDomainId;

    public bool IsUnloaded { get; private set; }

    internal DomainInterrupts Interrupts { get; } = new();

    // Where the domain's JScript built-ins and global object are kept, made when its first JScript runs.
    public DomainSlot JScriptRealm { get; } = new();

    // The wrappers of the host's automation objects used in this domain.
    public ComObjectCache ComObjects { get; } = new();

    // The native wrappers of this domain's objects the host holds.
    public ScriptObjectWrappers ScriptObjects { get; }

    // Asked in subscription order when an assembly cannot be bound; the first answer wins.
    public event ResolveEventHandler? AssemblyResolve;

    // Raised inside the domain, with the domain as sender, when it unloads.
    public event EventHandler? DomainUnload;

    public static ScriptDomain CreateDomain(string friendlyName)
    {
        ArgumentNullException.ThrowIfNull(friendlyName);
        return new ScriptDomain(Interlocked.Increment(ref lastId), friendlyName);
    }

    // Constructs an object while the thread is inside this domain.
    public T CreateInstance<T>(Func<T> construct)
    {
        using var scope = DomainScope.Enter(this);
        return construct();
    }

    // Runs an action while the thread is inside this domain.
    public void DoCallBack(Action action)
    {
        using var scope = DomainScope.Enter(this);
        action();
    }

    public Assembly LoadFromAssemblyPath(string path)
    {
        string fullPath = Path.GetFullPath(path);
        ScriptLoadContext context = NewContext();
        Assembly assembly = context.LoadFromAssemblyPath(fullPath);
        inPlace.Add(context);
        return assembly;
    }

    public Assembly LoadFromImage(byte[] image, byte[]? symbols)
    {
        using var imageStream = new MemoryStream(image, writable: false);
        using var symbolStream = symbols == null ? null : new MemoryStream(symbols, writable: false);
        ScriptLoadContext context = NewContext();
        context.LoadedImage = (image, symbols);
        return context.LoadFromStream(imageStream, symbolStream);
    }

    // How many load contexts of unloaded domains have not been collected yet.
    public static int LiveUnloadedContexts()
    {
        lock (unloadedContexts)
        {
            unloadedContexts.RemoveAll(reference => !reference.IsAlive);
            return unloadedContexts.Count;
        }
    }

    // How many load contexts of unloaded domains are watched, collected or not.
    internal static int WatchedUnloadedContexts()
    {
        lock (unloadedContexts)
            return unloadedContexts.Count;
    }

    public void Unload()
    {
        ObjectDisposedException.ThrowIf(IsUnloaded, this);
        if (IsDefaultAppDomain)
            throw new InvalidOperationException("The default domain cannot be unloaded.");
        using (DomainScope.Enter(this))
            DomainUnload?.Invoke(this, EventArgs.Empty);
        // Threads the domain's scripts started would keep its load contexts alive.
        InterruptState stopped = Interrupts.State;
        Interrupts.End();
        IsUnloaded = true;
        JScriptRealm.Drop();
        ComObjects.Dispose();
        ReportHeldScriptObjects(ScriptObjects.Disconnect());
        AssemblyResolve = null;
        DomainUnload = null;
        ScriptLoadContext[] released = [.. contexts];
        ScriptLoadContext[] releasedInPlace = [.. inPlace];
        contexts.Clear();
        inPlace.Clear();
        lock (unloadedContexts)
        {
            foreach (ScriptLoadContext context in released)
                unloadedContexts.Add(new WeakReference(context));
        }
        lock (privateRuntimes)
        {
            privateRuntimes.Clear();
            runtimeContext = null;
        }
        string name = $"'{FriendlyName}' (domain {Id})";
        BackgroundUnloads.Add(() => FinishUnload(name, released, releasedInPlace, stopped));
    }

    // What an unload does after the releasing thread has gone on.
    private static void FinishUnload(string name, ScriptLoadContext[] released, ScriptLoadContext[] releasedInPlace, InterruptState stopped)
    {
        LeftBehind.TakeBack(released, stopped);
        foreach (ScriptLoadContext context in released)
            context.Unload();
        lock (unloadedContexts)
        {
            // Those collected since the last unload go: the list stays as long as the contexts still alive.
            unloadedContexts.RemoveAll(reference => !reference.IsAlive);
        }
        UnloadWatch.Add(name, released, stopped);
        UnloadCollector.Collect(releasedInPlace);
    }

    // The host may still release them; until then only the small native wrappers stay.
    private void ReportHeldScriptObjects(IReadOnlyList<string> held)
    {
        if (held.Count == 0)
            return;
        string kinds = string.Join(", ", held.GroupBy(name => name).Select(group => $"{group.Count()} {group.Key}"));
        Native.NativeCallbacks.ReportWarning(
            $"The domain '{FriendlyName}' was unloaded while the host still held {held.Count} of its script objects ({kinds}); "
            + "they are disconnected, later calls on them fail and releasing them still works.");
    }

    // Script code of an interrupted domain asks the host nothing more: the binding fails with the interrupt.
    internal Assembly? RaiseAssemblyResolve(AssemblyName name)
    {
        if (AssemblyResolve is not { } handlers)
            return null;
        ScriptGuard.ThrowIfStopped();
        using var scope = DomainScope.Enter(this);
        var args = new ResolveEventArgs(name.FullName);
        foreach (ResolveEventHandler handler in handlers.GetInvocationList().Cast<ResolveEventHandler>())
        {
            if (handler(this, args) is { } answer)
                return answer;
        }
        return null;
    }

    internal Assembly LoadPrivateRuntime(string path)
    {
        lock (privateRuntimes)
        {
            if (!privateRuntimes.TryGetValue(path, out Assembly? runtime))
            {
                runtimeContext ??= NewContext();
                runtime = runtimeContext.LoadFromAssemblyPath(path);
                privateRuntimes.Add(path, runtime);
            }
            return runtime;
        }
    }

    // Every loaded assembly gets a context of its own, so that every binding request of the
    // domain's code, by full or by simple name, reaches the domain's handlers: a context answers a
    // name that it holds itself without asking anyone.
    private ScriptLoadContext NewContext()
    {
        ObjectDisposedException.ThrowIf(IsUnloaded, this);
        if (IsDefaultAppDomain)
            throw new InvalidOperationException("Assemblies are loaded into script domains only.");
        var added = new ScriptLoadContext(this, $"{FriendlyName}#{contexts.Count}");
        JScriptRealm.Own(added);
        contexts.Add(added);
        return added;
    }

    public override string ToString() => $"{FriendlyName} (domain {Id})";
}
