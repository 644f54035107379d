using System.Dynamic;
using System.Linq.Expressions;
using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>Member access on dynamic objects: <see cref="DynamicObject"/> directly, other providers through call sites.</summary>
public static class DynamicMembers
{
    public static object? Get(IDynamicMetaObjectProvider target, string name)
    {
        var binder = new ScriptGetMemberBinder(name);
        if (target is DynamicObject d)
        {
            return d.TryGetMember(binder, out object? result) ? result : throw Unsupported(name);
        }
        var site = CallSite<Func<CallSite, object, object?>>.Create(binder);
        return site.Target(site, target);
    }

    public static void Set(IDynamicMetaObjectProvider target, string name, object? value)
    {
        value = ForDotNet(value);
        var binder = new ScriptSetMemberBinder(name);
        if (target is DynamicObject d)
        {
            if (!d.TrySetMember(binder, value)) throw Unsupported(name);
            return;
        }
        var site = CallSite<Func<CallSite, object, object?, object?>>.Create(binder);
        site.Target(site, target, value);
    }

    public static object? Invoke(IDynamicMetaObjectProvider target, string name, object?[] arguments)
    {
        arguments = Array.ConvertAll(arguments, ForDotNet);
        var binder = new ScriptInvokeMemberBinder(name, arguments.Length);
        if (target is DynamicObject d)
        {
            if (d.TryInvokeMember(binder, arguments, out object? result)) return result;
            if (d.TryGetMember(new ScriptGetMemberBinder(name), out object? member)) return Members.CallValue(member, target, arguments);
            throw Unsupported(name);
        }
        return Members.CallValue(Get(target, name), target, arguments);
    }

    /// <summary>.NET code sees null where a script has undefined.</summary>
    private static object? ForDotNet(object? value) => value is Undefined ? null : value;

    internal static JScriptException Unsupported(string name) =>
        Errors.TypeError("Object doesn't support this property or method: '" + name + "'");

    internal static Expression ThrowUnsupported(string name, Type resultType) =>
        Expression.Throw(Expression.Call(typeof(DynamicMembers).GetMethod(nameof(Unsupported), System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static)!, Expression.Constant(name)), resultType);
}

internal sealed class ScriptGetMemberBinder : GetMemberBinder
{
    public ScriptGetMemberBinder(string name)
        : base(name, ignoreCase: false)
    {
    }

    public override DynamicMetaObject FallbackGetMember(DynamicMetaObject target, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}

internal sealed class ScriptSetMemberBinder : SetMemberBinder
{
    public ScriptSetMemberBinder(string name)
        : base(name, ignoreCase: false)
    {
    }

    public override DynamicMetaObject FallbackSetMember(DynamicMetaObject target, DynamicMetaObject value, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}

internal sealed class ScriptInvokeMemberBinder : InvokeMemberBinder
{
    public ScriptInvokeMemberBinder(string name, int argumentCount)
        : base(name, ignoreCase: false, new CallInfo(argumentCount))
    {
    }

    public override DynamicMetaObject FallbackInvokeMember(DynamicMetaObject target, DynamicMetaObject[] args, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));

    public override DynamicMetaObject FallbackInvoke(DynamicMetaObject target, DynamicMetaObject[] args, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}
