using System.Reflection;
using System.Runtime.CompilerServices;
using Ambrel.JScript.Runtime;

namespace Ambrel.Interop;

/// <summary>
/// What automation does with values of JScript's runtime. The runtime is optional: a host that compiles no JScript
/// leaves it out. So only the methods here name its types, each is called only for a value or an assembly that
/// comes from it, and none is inlined into a caller that would then need the runtime to compile.
/// </summary>
internal static class JScriptValues
{
    private const string RuntimeName = "Ambrel.JScript.Runtime";

    /// <summary>Whether <paramref name="value"/> is an object of JScript's runtime (a JScript object, undefined, an Error).</summary>
    public static bool IsFromRuntime(object value) =>
        value.GetType() is { Namespace: RuntimeName } type && IsRuntime(type.Assembly);

    public static bool IsRuntime(Assembly assembly) => assembly.GetName().Name == RuntimeName;

    /// <summary>Whether <paramref name="assembly"/> was compiled from JScript.</summary>
    public static bool IsCompiledFromJScript(Assembly assembly) =>
        assembly.GetReferencedAssemblies().Any(name => name.Name == RuntimeName) && IsMarked(assembly);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static bool IsUndefined(object value) => value is Undefined;

    /// <summary>The members a host reaches on a JScript object, or null for another value of the runtime.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static ScriptMembers? MembersOf(object value) => value is JSObject ? new JScriptObjectMembers() : null;

    /// <summary>A host's value as JScript reads it.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? FromAutomation(object? value) => AutomationValues.FromAutomation(value);

    /// <summary>A JScript Error's name and message, for the host's EXCEPINFO; null for another exception.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static (string Source, string Description)? ErrorTexts(Exception exception) =>
        exception is JScriptException { Value: ErrorObject error }
            ? (JSConvert.ToString(error.Get("name")), JSConvert.ToString(error.Get("message")))
            : null;

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static bool IsMarked(Assembly assembly) => assembly.IsDefined(typeof(JScriptAssemblyAttribute));
}
