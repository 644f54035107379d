using System.Dynamic;
using System.Linq.Expressions;

namespace Ambrel.Interop;

/// <summary>The late binding of a <see cref="TypedProxy"/>: every operation is bound on its target automation object.</summary>
internal sealed class ProxyMetaObject : DynamicMetaObject
{
    private readonly TypedProxy proxy;

    public ProxyMetaObject(Expression expression, TypedProxy proxy)
        : base(expression, BindingRestrictions.Empty, proxy) => this.proxy = proxy;

    public override DynamicMetaObject BindInvokeMember(InvokeMemberBinder binder, DynamicMetaObject[] args) =>
        OnTarget(target => target.BindInvokeMember(binder, args));

    public override DynamicMetaObject BindInvoke(InvokeBinder binder, DynamicMetaObject[] args) =>
        OnTarget(target => target.BindInvoke(binder, args));

    public override DynamicMetaObject BindGetMember(GetMemberBinder binder) => OnTarget(target => target.BindGetMember(binder));

    public override DynamicMetaObject BindSetMember(SetMemberBinder binder, DynamicMetaObject value) =>
        OnTarget(target => target.BindSetMember(binder, value));

    public override DynamicMetaObject BindGetIndex(GetIndexBinder binder, DynamicMetaObject[] indexes) =>
        OnTarget(target => target.BindGetIndex(binder, indexes));

    public override DynamicMetaObject BindSetIndex(SetIndexBinder binder, DynamicMetaObject[] indexes, DynamicMetaObject value) =>
        OnTarget(target => target.BindSetIndex(binder, indexes, value));

    public override DynamicMetaObject BindConvert(ConvertBinder binder) =>
        binder.Type.IsInstanceOfType(proxy) ? base.BindConvert(binder) : OnTarget(target => target.BindConvert(binder));

    /// <summary>
    /// Binds on the target, under the restriction that the object is a proxy. The target expression stays safe to
    /// evaluate for any other object, whatever order the restrictions are tested in.
    /// </summary>
    private DynamicMetaObject OnTarget(Func<DynamicMetaObject, DynamicMetaObject> bind)
    {
        Expression isProxy = Expression.TypeIs(Expression, typeof(TypedProxy));
        Expression target = Expression.Condition(isProxy,
            Expression.Property(Expression.Convert(Expression, typeof(TypedProxy)), nameof(TypedProxy.Target)),
            Expression.Constant(null, typeof(DispatchObject)));
        DynamicMetaObject bound = bind(proxy.Target.GetMetaObject(target));
        return new DynamicMetaObject(bound.Expression,
            BindingRestrictions.GetExpressionRestriction(isProxy).Merge(bound.Restrictions));
    }
}
