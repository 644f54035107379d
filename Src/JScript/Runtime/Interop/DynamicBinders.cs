using System.Dynamic;
using System.Linq.Expressions;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.ExceptionServices;

namespace Ambrel.JScript.Runtime;

/// <summary>Member access on dynamic objects: <see cref="DynamicObject"/> directly, other providers through call sites.</summary>
public static class DynamicMembers
{
    public static object? Get(IDynamicMetaObjectProvider target, string name)
    {
        var binder = new ScriptGetMemberBinder(name);
        if (target is DynamicObject d)
        {
            return d.TryGetMember(binder, out object? result) ? FromDotNet(target, result) : throw Unsupported(name);
        }
        var site = CallSite<Func<CallSite, object, object?>>.Create(binder);
        return FromDotNet(target, site.Target(site, target));
    }

    public static void Set(IDynamicMetaObjectProvider target, string name, object? value)
    {
        value = ForDotNet(target, value);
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
        arguments = ForDotNet(target, arguments);
        var binder = new ScriptInvokeMemberBinder(name, arguments.Length);
        if (target is DynamicObject d)
        {
            if (d.TryInvokeMember(binder, arguments, out object? result)) return FromDotNet(target, result);
            if (d.TryGetMember(new ScriptGetMemberBinder(name), out object? member)) return Members.CallValue(FromDotNet(target, member), target, arguments);
            throw Unsupported(name);
        }
        return FromDotNet(target, InvokeSite(binder, target, arguments));
    }

    /// <summary>Calls the object itself, as <c>o(args)</c> does.</summary>
    public static object? InvokeValue(IDynamicMetaObjectProvider target, object?[] arguments)
    {
        arguments = ForDotNet(target, arguments);
        var binder = new ScriptInvokeBinder(arguments.Length);
        if (target is DynamicObject d)
        {
            return d.TryInvoke(binder, arguments, out object? result) ? FromDotNet(target, result) : throw FunctionExpected();
        }
        return FromDotNet(target, InvokeSite(binder, target, arguments));
    }

    /// <summary>
    /// .NET code sees null where a script has undefined, and an int where it has an integral number that fits
    /// (automation objects expect VT_I4 for counts and indexes).
    /// </summary>
    internal static object? ForDotNet(object? value) => value switch
    {
        Undefined => null,
        double d when IsInt32(d) => (int)d,
        _ => value,
    };

    /// <summary>A value for <paramref name="target"/>: as automation sends it to a host object, else <see cref="ForDotNet(object?)"/>.</summary>
    internal static object? ForDotNet(object target, object? value) =>
        AutomationValues.IsHostObject(target) ? AutomationValues.ToAutomation(value) : ForDotNet(value);

    internal static object?[] ForDotNet(object target, object?[] values) =>
        Array.ConvertAll(values, value => ForDotNet(target, value));

    /// <summary>What <paramref name="target"/> returned, as the script sees it.</summary>
    internal static object? FromDotNet(object target, object? value) =>
        AutomationValues.IsHostObject(target) ? AutomationValues.FromAutomation(value) : value;

    private static bool IsInt32(double d) =>
        d >= int.MinValue && d <= int.MaxValue && d == Math.Truncate(d) && !(d == 0 && double.IsNegative(d));

    /// <summary>A call site of the arguments' arity for a provider that is not a <see cref="DynamicObject"/>.</summary>
    private static object? InvokeSite(CallSiteBinder binder, IDynamicMetaObjectProvider target, object?[] arguments)
    {
        Type[] types = [typeof(CallSite), .. Enumerable.Repeat(typeof(object), arguments.Length + 1), typeof(object)];
        CallSite site = CallSite.Create(Expression.GetDelegateType(types), binder);
        var call = (Delegate)site.GetType().GetField(nameof(CallSite<Action>.Target))!.GetValue(site)!;
        try
        {
            return call.DynamicInvoke([site, target, .. arguments]);
        }
        catch (TargetInvocationException e) when (e.InnerException is { } inner)
        {
            ExceptionDispatchInfo.Throw(inner);
            throw;
        }
    }

    internal static JScriptException FunctionExpected() => Errors.TypeError("Function expected");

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

internal sealed class ScriptInvokeBinder : InvokeBinder
{
    public ScriptInvokeBinder(int argumentCount)
        : base(new CallInfo(argumentCount))
    {
    }

    public override DynamicMetaObject FallbackInvoke(DynamicMetaObject target, DynamicMetaObject[] args, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(Expression.Throw(Expression.Call(typeof(DynamicMembers).GetMethod(nameof(DynamicMembers.FunctionExpected), BindingFlags.NonPublic | BindingFlags.Static)!), ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}

internal sealed class ScriptInvokeMemberBinder : InvokeMemberBinder
{
    public ScriptInvokeMemberBinder(string name, int argumentCount)
        : base(name, ignoreCase: false, new CallInfo(argumentCount))
    {
    }

    public override DynamicMetaObject FallbackInvokeMember(DynamicMetaObject target, DynamicMetaObject[] args, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));

    // The target is a member's value computed inside the rule, which its restrictions cannot test.
    public override DynamicMetaObject FallbackInvoke(DynamicMetaObject target, DynamicMetaObject[] args, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported(Name, ReturnType), BindingRestrictions.Empty);
}
