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

    private ScriptDomain(int id, string friendlyName)
    {
        Id = id;
        FriendlyName = friendlyName;
        if (!IsDefaultAppDomain)
            contexts.Add(new ScriptLoadContext(this, friendlyName));
    }

    public static ScriptDomain Default { get; } = new(DefaultDomainId, "DefaultDomain");

    // The domain the calling thread is in: the default domain unless a call entered another. The
    // checks in script code read the interrupts of the domain the thread is in.
    public static ScriptDomain Current
    {
        get => current ?? Default;
        internal set
        {
            current = value;
            ScriptGuard.Current = value.Interrupts.State;
        }
    }

    public int Id { get; }

    public string FriendlyName { get; }

    public bool IsDefaultAppDomain => Id == DefaultDomainId;

    public bool IsUnloaded { get; private set; }

    public DomainInterrupts Interrupts { get; } = new();

    // The wrappers of the host's automation objects used in this domain.
    public ComObjectCache ComObjects { get; } = new();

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
        return ContextFor(AssemblyName.GetAssemblyName(fullPath)).LoadFromAssemblyPath(fullPath);
    }

    public Assembly LoadFromImage(byte[] image, byte[]? symbols)
    {
        using var imageStream = new MemoryStream(image, writable: false);
        using var symbolStream = symbols == null ? null : new MemoryStream(symbols, writable: false);
        AssemblyName name = ImageIdentity.Read(image);
        return ContextFor(name).LoadFromStream(imageStream, symbolStream);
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

    public void Unload()
    {
        ObjectDisposedException.ThrowIf(IsUnloaded, this);
        if (IsDefaultAppDomain)
            throw new InvalidOperationException("The default domain cannot be unloaded.");
        using (DomainScope.Enter(this))
            DomainUnload?.Invoke(this, EventArgs.Empty);
        IsUnloaded = true;
        ComObjects.Dispose();
        AssemblyResolve = null;
        DomainUnload = null;
        lock (unloadedContexts)
        {
            foreach (ScriptLoadContext context in contexts)
            {
                unloadedContexts.Add(new WeakReference(context));
                context.Unload();
            }
        }
        contexts.Clear();
    }

    internal Assembly? RaiseAssemblyResolve(AssemblyName name)
    {
        if (AssemblyResolve is not { } handlers)
            return null;
        using var scope = DomainScope.Enter(this);
        var args = new ResolveEventArgs(name.FullName);
        foreach (ResolveEventHandler handler in handlers.GetInvocationList().Cast<ResolveEventHandler>())
        {
            if (handler(this, args) is { } answer)
                return answer;
        }
        return null;
    }

    // One context cannot hold two assemblies of one name, so a second copy gets a context of its own.
    private ScriptLoadContext ContextFor(AssemblyName name)
    {
        ObjectDisposedException.ThrowIf(IsUnloaded, this);
        foreach (ScriptLoadContext context in contexts)
        {
            if (!context.Holds(name))
                return context;
        }
        var added = new ScriptLoadContext(this, $"{FriendlyName}#{contexts.Count}");
        contexts.Add(added);
        return added;
    }

    public override string ToString() => $"{FriendlyName} (domain {Id})";
}
