using System.Dynamic;
using System.Linq.Expressions;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>
/// The late binding of a <see cref="DispatchObject"/>. A call with arguments a caller may have passed by reference
/// (C# ref and out, the arguments VB would copy back) passes them as VT_BYREF|VT_VARIANT and assigns what the host
/// changed; every other operation is bound as for any <see cref="DynamicObject"/>.
/// </summary>
internal sealed class DispatchMetaObject : DynamicMetaObject
{
    private static readonly MethodInfo InvokeMemberMethod = Method(nameof(DispatchObject.InvokeMember));
    private static readonly MethodInfo InvokeDefaultMethod = Method(nameof(DispatchObject.InvokeDefault));

    private readonly DynamicMetaObject dynamicBinding;

    public DispatchMetaObject(Expression expression, DispatchObject value, DynamicMetaObject dynamicBinding)
        : base(expression, BindingRestrictions.Empty, value) => this.dynamicBinding = dynamicBinding;

    public override DynamicMetaObject BindInvokeMember(InvokeMemberBinder binder, DynamicMetaObject[] args) =>
        ByReferenceFlags(binder, args) is { } byReference
            ? BindCall(InvokeMemberMethod, [Expression.Constant(binder.Name)], binder.CallInfo, binder.ReturnType, args, byReference)
            : dynamicBinding.BindInvokeMember(binder, args);

    public override DynamicMetaObject BindInvoke(InvokeBinder binder, DynamicMetaObject[] args) =>
        ByReferenceFlags(binder, args) is { } byReference
            ? BindCall(InvokeDefaultMethod, [], binder.CallInfo, binder.ReturnType, args, byReference)
            : dynamicBinding.BindInvoke(binder, args);

    public override DynamicMetaObject BindGetMember(GetMemberBinder binder) => dynamicBinding.BindGetMember(binder);

    public override DynamicMetaObject BindSetMember(SetMemberBinder binder, DynamicMetaObject value) =>
        dynamicBinding.BindSetMember(binder, value);

    public override DynamicMetaObject BindDeleteMember(DeleteMemberBinder binder) => dynamicBinding.BindDeleteMember(binder);

    public override DynamicMetaObject BindGetIndex(GetIndexBinder binder, DynamicMetaObject[] indexes) =>
        dynamicBinding.BindGetIndex(binder, indexes);

    public override DynamicMetaObject BindSetIndex(SetIndexBinder binder, DynamicMetaObject[] indexes, DynamicMetaObject value) =>
        dynamicBinding.BindSetIndex(binder, indexes, value);

    public override DynamicMetaObject BindDeleteIndex(DeleteIndexBinder binder, DynamicMetaObject[] indexes) =>
        dynamicBinding.BindDeleteIndex(binder, indexes);

    public override DynamicMetaObject BindConvert(ConvertBinder binder) => dynamicBinding.BindConvert(binder);

    public override DynamicMetaObject BindCreateInstance(CreateInstanceBinder binder, DynamicMetaObject[] args) =>
        dynamicBinding.BindCreateInstance(binder, args);

    public override DynamicMetaObject BindUnaryOperation(UnaryOperationBinder binder) => dynamicBinding.BindUnaryOperation(binder);

    public override DynamicMetaObject BindBinaryOperation(BinaryOperationBinder binder, DynamicMetaObject arg) =>
        dynamicBinding.BindBinaryOperation(binder, arg);

    public override IEnumerable<string> GetDynamicMemberNames() => dynamicBinding.GetDynamicMemberNames();

    /// <summary>The flags of the arguments passed by reference, read when called; null when there are none.</summary>
    private static Expression? ByReferenceFlags(DynamicMetaObjectBinder binder, DynamicMetaObject[] args)
    {
        if (VisualBasicCopyBack.IsVisualBasic(binder))
            return VisualBasicCopyBack.Flags(binder);
        if (!args.Any(IsByReference))
            return null;
        return Expression.NewArrayInit(typeof(bool), args.Select(arg => Expression.Constant(IsByReference(arg))));
    }

    private static bool IsByReference(DynamicMetaObject arg) => arg.Expression is ParameterExpression { IsByRef: true };

    /// <summary><c>array = new object[] { args }; result = target.method(leading, array, names, byReference); ref args = array[i]; result</c></summary>
    private DynamicMetaObject BindCall(MethodInfo method, Expression[] leading, CallInfo callInfo, Type returnType,
        DynamicMetaObject[] args, Expression byReference)
    {
        ParameterExpression array = Expression.Variable(typeof(object[]), "arguments");
        ParameterExpression result = Expression.Variable(typeof(object), "result");
        var body = new List<Expression>
        {
            Expression.Assign(array, Expression.NewArrayInit(typeof(object), args.Select(arg => Expression.Convert(arg.Expression, typeof(object))))),
            Expression.Assign(result, Expression.Call(Expression.Convert(Expression, typeof(DispatchObject)), method,
                [.. leading, array, Expression.Constant(callInfo.ArgumentNames, typeof(IReadOnlyList<string>)), byReference])),
        };
        for (int index = 0; index < args.Length; index++)
            if (args[index].Expression is ParameterExpression { IsByRef: true } parameter)
                body.Add(Expression.Assign(parameter, Expression.Convert(Expression.ArrayIndex(array, Expression.Constant(index)), parameter.Type)));
        body.Add(returnType == typeof(object) ? result : Expression.Convert(result, returnType));
        return new DynamicMetaObject(Expression.Block([array, result], body),
            BindingRestrictions.GetTypeRestriction(Expression, typeof(DispatchObject)));
    }

    private static MethodInfo Method(string name) =>
        typeof(DispatchObject).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance)!;
}
