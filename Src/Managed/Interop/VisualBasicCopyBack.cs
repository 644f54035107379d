using System.Dynamic;
using System.Linq.Expressions;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>
/// VB's late binder calls a dynamic object with every argument by reference and copies back afterwards the ones whose
/// copy-back flag it still finds set. It keeps the flags of the call in progress in a thread-static of its binder.
/// </summary>
internal static class VisualBasicCopyBack
{
    private const string BinderNamespace = "Microsoft.VisualBasic.CompilerServices";

    public static bool IsVisualBasic(DynamicMetaObjectBinder binder) => binder.GetType().Namespace == BinderNamespace;

    /// <summary>
    /// Reads the flags of the call in progress (null when no argument can be copied back), from the runtime the
    /// binder belongs to (a script may load its own); null itself when that runtime keeps them elsewhere.
    /// </summary>
    public static Expression? Flags(DynamicMetaObjectBinder binder)
    {
        Type? lateBinder = binder.GetType().Assembly.GetType($"{BinderNamespace}.IDOBinder", throwOnError: false);
        MethodInfo? getCopyBack = lateBinder?.GetMethod("GetCopyBack", BindingFlags.NonPublic | BindingFlags.Static, Type.EmptyTypes);
        return getCopyBack?.ReturnType == typeof(bool[]) ? Expression.Call(getCopyBack) : null;
    }
}
