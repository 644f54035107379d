using System.Reflection;
using System.Runtime.Loader;
using Ambrel.Guard;

namespace Ambrel.Domains;

// What a domain's scripts leave outside the domain that would keep its code alive after the unload,
// taken back when it unloads: their handlers on the process's own events (the application domain's,
// the default load context's, the task scheduler's, the console's), and the values their ThreadLocal
// statics hold on threads that outlive the domain.
internal static class LeftBehind
{
    private const BindingFlags StaticFields = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;
    private const BindingFlags InstanceFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

    // The delegate fields behind the process's events, with the object that holds each (null for a static).
    private static readonly Lazy<(FieldInfo Field, object? Owner)[]> processEvents = new(FindProcessEvents);

    public static void TakeBack(IReadOnlyCollection<AssemblyLoadContext> contexts, InterruptState stopped)
    {
        if (contexts.Count == 0)
            return;
        var owned = new HashSet<AssemblyLoadContext>(contexts);
        RemoveProcessHandlers(owned);
        DisposeThreadLocals(owned, stopped);
    }

    private static (FieldInfo, object?)[] FindProcessEvents()
    {
        Type[] staticOwners = [typeof(AppContext), typeof(AssemblyLoadContext), typeof(TaskScheduler), typeof(Console)];
        object[] instanceOwners = [AppDomain.CurrentDomain, AssemblyLoadContext.Default];
        return
        [
            .. staticOwners.SelectMany(type => type.GetFields(StaticFields)).Where(IsDelegate).Select(field => (field, (object?)null)),
            .. instanceOwners.SelectMany(owner => owner.GetType().GetFields(InstanceFields).Where(IsDelegate).Select(field => (field, (object?)owner))),
        ];
    }

    private static bool IsDelegate(FieldInfo field) => typeof(Delegate).IsAssignableFrom(field.FieldType) && !field.IsInitOnly;

    private static void RemoveProcessHandlers(HashSet<AssemblyLoadContext> owned)
    {
        foreach ((FieldInfo field, object? owner) in processEvents.Value)
        {
            if (field.GetValue(owner) is not Delegate handlers)
                continue;
            Delegate[] all = handlers.GetInvocationList();
            Delegate[] kept = [.. all.Where(handler => !IsOwned(handler, owned))];
            if (kept.Length != all.Length)
                field.SetValue(owner, Delegate.Combine(kept));
        }
    }

    private static bool IsOwned(Delegate handler, HashSet<AssemblyLoadContext> owned) =>
        IsOwned(handler.Method.Module.Assembly, owned) || (handler.Target is { } target && IsOwned(target.GetType().Assembly, owned));

    private static bool IsOwned(Assembly assembly, HashSet<AssemblyLoadContext> owned) =>
        AssemblyLoadContext.GetLoadContext(assembly) is { } context && owned.Contains(context);

    // Reading a static may run the script's type initializer: it runs under the domain's interrupted
    // state, so its checks end it at once.
    private static void DisposeThreadLocals(HashSet<AssemblyLoadContext> owned, InterruptState stopped)
    {
        InterruptState? outer = ScriptGuard.Current;
        ScriptGuard.Current = stopped;
        try
        {
            foreach (FieldInfo field in owned.SelectMany(context => context.Assemblies).SelectMany(LoadableTypes)
                .SelectMany(type => type.GetFields(StaticFields)).Where(IsThreadLocal))
            {
                try
                {
                    (field.GetValue(null) as IDisposable)?.Dispose();
                }
                catch (Exception)
                {
                    // A type that cannot initialize holds no value.
                }
            }
        }
        finally
        {
            ScriptGuard.Current = outer;
        }
    }

    private static bool IsThreadLocal(FieldInfo field) =>
        !field.IsLiteral && field.FieldType.IsGenericType && field.FieldType.GetGenericTypeDefinition() == typeof(ThreadLocal<>);

    private static IEnumerable<Type> LoadableTypes(Assembly assembly)
    {
        try
        {
            return assembly.GetTypes();
        }
        catch (ReflectionTypeLoadException partly)
        {
            return partly.Types.OfType<Type>();
        }
    }
}
