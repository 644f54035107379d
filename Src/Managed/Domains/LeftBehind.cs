using System.Reflection;
using System.Reflection.Metadata;
using System.Reflection.Metadata.Ecma335;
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
    private const BindingFlags InstanceFields = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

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
        (Type Declaring, object Owner)[] instanceOwners = [(typeof(AppDomain), AppDomain.CurrentDomain), (typeof(AssemblyLoadContext), AssemblyLoadContext.Default)];
        return
        [
            .. staticOwners.SelectMany(type => type.GetFields(StaticFields)).Where(IsDelegate).Select(field => (field, (object?)null)),
            .. instanceOwners.SelectMany(owner => owner.Declaring.GetFields(InstanceFields).Where(IsDelegate).Select(field => (field, (object?)owner.Owner))),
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
            foreach (FieldInfo field in owned.SelectMany(context => context.Assemblies).SelectMany(ThreadLocalStatics))
            {
                try
                {
                    if (field.GetValue(null) is IDisposable local && local.GetType().Assembly == typeof(ThreadLocal<>).Assembly)
                        local.Dispose();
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

    // The static ThreadLocal fields the assembly declares, found in its metadata: resolving the type of
    // every field would bind every assembly the script refers to.
    private static unsafe List<FieldInfo> ThreadLocalStatics(Assembly assembly)
    {
        var found = new List<FieldInfo>();
        if (!assembly.TryGetRawMetadata(out byte* blob, out int length))
            return found;
        var reader = new MetadataReader(blob, length);
        foreach (FieldDefinitionHandle handle in reader.FieldDefinitions)
        {
            FieldDefinition field = reader.GetFieldDefinition(handle);
            if ((field.Attributes & (FieldAttributes.Static | FieldAttributes.Literal)) != FieldAttributes.Static || !IsThreadLocal(reader, field))
                continue;
            try
            {
                if (assembly.ManifestModule.ResolveField(MetadataTokens.GetToken(handle)) is { } info)
                    found.Add(info);
            }
            catch (Exception)
            {
                // A field of a type that does not load holds no value.
            }
        }
        return found;
    }

    private static bool IsThreadLocal(MetadataReader reader, FieldDefinition field)
    {
        BlobReader signature = reader.GetBlobReader(field.Signature);
        if (signature.ReadSignatureHeader().Kind != SignatureKind.Field)
            return false;
        SignatureTypeCode code = signature.ReadSignatureTypeCode();
        while (code is SignatureTypeCode.RequiredModifier or SignatureTypeCode.OptionalModifier)
        {
            signature.ReadTypeHandle();
            code = signature.ReadSignatureTypeCode();
        }
        if (code != SignatureTypeCode.GenericTypeInstance || signature.ReadSignatureTypeCode() != SignatureTypeCode.TypeHandle)
            return false;
        EntityHandle type = signature.ReadTypeHandle();
        if (type.Kind != HandleKind.TypeReference)
            return false;
        TypeReference reference = reader.GetTypeReference((TypeReferenceHandle)type);
        return reader.StringComparer.Equals(reference.Name, "ThreadLocal`1") && reader.StringComparer.Equals(reference.Namespace, "System.Threading");
    }
}
