using System.Reflection;
using Ambrel.Domains;

namespace Ambrel;

// Lives in the script domain beside one loaded assembly and does the reflection work there.
public sealed class CAssemblyProxy
{
    public const string MainClassName = "Main";
    public const string MainMethodName = "Execute";
    public const string InitializeStaticObjectMethodName = "Initialize";

    private readonly Assembly assembly;

    public CAssemblyProxy(Assembly _assembly)
    {
        assembly = _assembly;
        Domain = ScriptDomain.Current;
    }

    // The script domain the proxy was made in.
    public ScriptDomain Domain { get; }

    // Empty for an image loaded from memory.
    public string Location => assembly.Location;

    public AssemblyName AssemblyName => assembly.GetName();

    public bool IsExecutable => findExecuteMethod() != null;

    // The host's VARIANTs are read in place; nothing is written back.
    public void ExecuteAssembly(IntPtr variants, int count)
        => throw new NotSupportedException("Running scripts is not available in this build.");

    public bool InitializeStaticObject(string staticObjectName, IntPtr value)
        => throw new NotSupportedException("Static objects are not available in this build.");

    private MethodInfo? findExecuteMethod() => assembly.GetType(MainClassName)?.GetMethod(MainMethodName);
}
