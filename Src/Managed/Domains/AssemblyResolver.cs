using Ambrel.Native;
using Ambrel.Execution;
using System.Reflection;

namespace Ambrel.Domains;

// The resolver of one script domain: loads assemblies there, keeps them by full name and answers
// the domain's binding requests from that registry or through the host's callback.
public sealed class AssemblyResolver : IDisposable, IDomainBound
{
    private readonly Dictionary<string, Assembly> dictionary = new(StringComparer.Ordinal);
    private readonly IntPtr domain;
    private IntPtr externalCallback;
    private bool uninitialized;

    public AssemblyResolver(IntPtr nativeDomainPtr)
    {
        domain = nativeDomainPtr;
        Domain = ScriptDomain.Current;
        Domain.AssemblyResolve += ResolveAssembly;
    }

    // The script domain this resolver lives in.
    public ScriptDomain Domain { get; }

    public Assembly? ResolveAssembly(object? sender, ResolveEventArgs args)
    {
        if (dictionary.TryGetValue(args.Name, out Assembly? registered))
            return registered;
        if (externalCallback == IntPtr.Zero)
            return null;
        using var fullNameSink = NativeStringSink.Create();
        HostResolveOutcome outcome = NativeCallbacks.ResolveThroughHost(externalCallback, domain, args.Name, fullNameSink.Handle);
        string fullName = fullNameSink.Read();
        if (outcome == HostResolveOutcome.None)
            return null;
        InternalError.Check(outcome == HostResolveOutcome.ThisDomain,
            $"The assembly resolve callback answered '{args.Name}' with an assembly of another domain.");
        InternalError.Check(dictionary.ContainsKey(fullName),
            $"The assembly resolve callback answered '{args.Name}' with '{fullName}', which was not loaded through this domain's loading operations.");
        return dictionary.GetValueOrDefault(fullName);
    }

    // The runtime opens the file itself: a FIFO or a device there would block it, so the file is looked at first.
    public LoadedAssembly RegisterAssembly(string filePath)
    {
        CheckedFile.ThrowIfNotRegular(filePath);
        return Register(Domain.LoadFromAssemblyPath(filePath));
    }

    public LoadedAssembly RegisterAssembly(byte[] stream, byte[]? symbolStream)
        => Register(Domain.LoadFromImage(stream, symbolStream));

    public LoadedAssembly? RegisterFromGAC(string shortName)
        => PlatformAssemblyCache.LoadWithPartialName(shortName) is { } assembly ? Register(assembly) : null;

    // Makes the domain let go of the host's objects at once, from the last to the first.
    public void ReleaseCOMObjects(ReadOnlySpan<IntPtr> objects)
    {
        for (int index = objects.Length - 1; index >= 0; index--)
        {
            if (objects[index] == IntPtr.Zero)
                throw new ArgumentException($"Element {index} of the objects to release holds no object.", nameof(objects));
            Domain.ComObjects.FinalRelease(objects[index]);
        }
    }

    public void SetExternalCallback(IntPtr newValue) => externalCallback = newValue;

    public void Uninitialize()
    {
        if (uninitialized)
            return;
        try
        {
            Domain.AssemblyResolve -= ResolveAssembly;
            dictionary.Clear();
        }
        catch (Exception exception)
        {
            NativeExceptionCarrier.Discard(exception);
        }
        finally
        {
            uninitialized = true;
        }
    }

    public void Dispose()
    {
        Uninitialize();
        GC.SuppressFinalize(this);
    }

    private LoadedAssembly Register(Assembly assembly)
    {
        dictionary.TryAdd(assembly.FullName!, assembly);
        return new LoadedAssembly(assembly);
    }
}
