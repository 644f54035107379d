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

    private static readonly Lazy<Expression?> FlagsOfCurrentCall = new(FindFlags);

    public static bool IsVisualBasic(DynamicMetaObjectBinder binder) => binder.GetType().Namespace == BinderNamespace;

    /// <summary>
    /// Reads the flags of the call in progress (null when no argument can be copied back); null itself when this
    /// runtime's binder keeps them elsewhere.
    /// </summary>
    public static Expression? Flags => FlagsOfCurrentCall.Value;

    private static Expression? FindFlags()
    {
        Type? binder = Type.GetType($"{BinderNamespace}.IDOBinder, Microsoft.VisualBasic.Core", throwOnError: false);
        MethodInfo? getCopyBack = binder?.GetMethod("GetCopyBack", BindingFlags.NonPublic | BindingFlags.Static, Type.EmptyTypes);
        return getCopyBack?.ReturnType == typeof(bool[]) ? Expression.Call(getCopyBack) : null;
    }
}
