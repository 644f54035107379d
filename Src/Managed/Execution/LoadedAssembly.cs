using Ambrel.Native;
using System.Reflection;
using System.Runtime.CompilerServices;
using Ambrel.Domains;
using Ambrel.Guard;
using Ambrel.Interop;

namespace Ambrel.Execution;

// Lives in the script domain beside one loaded assembly and does the reflection work there.
public sealed class LoadedAssembly : IDomainBound
{
    public const string MainClassName = "Main";
    public const string MainMethodName = "Execute";
    public const string InitializeStaticObjectMethodName = "Initialize";

    private readonly Assembly assembly;
    private EntryPoint? entryPoint;

    public LoadedAssembly(Assembly _assembly)
    {
        assembly = _assembly;
        Domain = ScriptDomain.Current;
    }

    // The script domain the proxy was made in.
    public ScriptDomain Domain { get; }

    // Empty for an image loaded from memory.
    public string Location => assembly.Location;

    public AssemblyName AssemblyName => assembly.GetName();

    public bool IsExecutable => FindExecuteMethod() != null;

    // Runs Main.Execute with the host's VARIANTs, read in place; nothing is written back. Returns the
    // number it returned, null for none. Script code that an interrupt made return early (VB with On
    // Error) ends as interrupted all the same.
    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    public int? ExecuteAssembly(IntPtr variants, int count)
    {
        EntryPoint entry = entryPoint ??= new EntryPoint(FindExecuteMethod()
            ?? throw new MissingMethodException(
                $"The assembly '{assembly.FullName}' has no public method {MainClassName}.{MainMethodName} to run."));
        int? number = null;
        RunScript(() => number = ScriptResult.Await(entry.Invoke(variants, count, Domain.ComObjects)));
        return number;
    }

    // Calls the static Initialize of the first type of that simple name with the host's object.
    public bool InitializeStaticObject(string staticObjectName, IntPtr value)
    {
        InternalError.Check(value != IntPtr.Zero, "InitializeStaticObject: value is null.");
        Type? type = assembly.GetTypes().FirstOrDefault(candidate => candidate.Name == staticObjectName);
        if (type == null)
            return false;
        MethodInfo initialize = type.GetMethod(InitializeStaticObjectMethodName)
            ?? throw new MissingMethodException(
                $"The static object '{type.FullName}' has no public method {InitializeStaticObjectMethodName}.");
        InternalError.Check(initialize.IsPublic && initialize.IsStatic,
            $"The static object '{type.FullName}' has a method {InitializeStaticObjectMethodName} that is not static.");
        object? wrapper = Domain.ComObjects.GetObjectForIUnknown(value);
        InternalError.Check(wrapper != null, "InitializeStaticObject: value is not an automation object.");
        RunScript(() => initialize.Invoke(null, [wrapper]));
        return true;
    }

    // An interrupt breaks the script's blocking waits on this thread too; the wait's exception ends
    // the call as interrupted.
    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    private static void RunScript(Action script)
    {
        InterruptState state = ScriptGuard.Current!;
        using (state.EnterCall())
        {
            try
            {
                script();
            }
            catch (Exception failure) when (failure is not ScriptInterruptedException && ScriptGuard.IsInterrupt(failure))
            {
                throw new ScriptInterruptedException();
            }
        }
        ScriptGuard.ThrowIfStopped();
    }

    private MethodInfo? FindExecuteMethod() => assembly.GetType(MainClassName)?.GetMethod(MainMethodName);
}
