using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private void CheckExpression(Expression expression)
    {
        if (++_depth > MaxDepth) throw new NestingTooDeepException(expression.Position, TooDeep);
        try
        {
            CheckExpressionCore(expression);
        }
        finally
        {
            _depth--;
        }
    }

    private void CheckExpressionCore(Expression expression)
    {
        switch (expression)
        {
            case NumberLiteral n:
                n.Type = n.IsInt32 ? JsType.Int : JsType.Double;
                break;
            case StringLiteral s:
                s.Type = JsType.String;
                break;
            case BooleanLiteral b:
                b.Type = JsType.Boolean;
                break;
            case RegExpLiteral r:
                CheckRegExp(r);
                break;
            case Identifier id:
                BindIdentifier(id);
                if (id.Symbol is FunctionSymbol function) function.IsUsedAsValue = true;
                break;
            case ThisExpression t:
                CheckThis(t);
                break;
            case SuperExpression s:
                _diagnostics.Error(s.Position, Messages.Generic("JS1310", "'super' must be followed by a member access or called in a constructor"));
                break;
            case ArrayLiteral a:
                foreach (var element in a.Elements.Where(e => e is not null)) CheckExpression(element!);
                break;
            case ObjectLiteral o:
                foreach (var property in o.Properties) CheckExpression(property.Value);
                break;
            case FunctionExpression f:
                CheckFunctionExpression(f);
                break;
            case MemberExpression m:
                CheckMember(m);
                break;
            case IndexExpression i:
                CheckExpression(i.Target);
                CheckExpression(i.Index);
                i.Type = ExpressionTypes.Compute(i);
                break;
            case CallExpression c:
                CheckCall(c);
                break;
            case NewExpression n:
                CheckNew(n);
                break;
            case UnaryExpression { Operator: "typeof", Operand: Identifier name } u when TryBindAsGlobalProperty(name):
                u.Type = ExpressionTypes.Compute(u);
                break;
            case UnaryExpression u:
                CheckExpression(u.Operand);
                u.Type = ExpressionTypes.Compute(u);
                break;
            case UpdateExpression u:
                CheckAssignmentTarget(u.Operand, u);
                u.Type = ExpressionTypes.Compute(u);
                break;
            case BinaryExpression b:
                CheckBinaryChain(b);
                break;
            case ConditionalExpression c:
                CheckExpression(c.Test);
                CheckExpression(c.WhenTrue);
                CheckExpression(c.WhenFalse);
                c.Type = ExpressionTypes.Compute(c);
                break;
            case AssignmentExpression a:
                CheckAssignmentTarget(a.Target, a);
                CheckExpression(a.Value);
                if (a.Operator == "=") CheckStore(a.Value, a.Target.Type);
                a.Type = ExpressionTypes.Compute(a);
                break;
            case CommaExpression c:
                foreach (var e in c.Expressions) CheckExpression(e);
                c.Type = ExpressionTypes.Compute(c);
                break;
        }
    }

    /// <summary>A left-nested chain such as a + b + c … is checked along its spine, so its length takes no stack.</summary>
    private void CheckBinaryChain(BinaryExpression top)
    {
        var spine = new Stack<BinaryExpression>();
        Expression left = top;
        for (; left is BinaryExpression b; left = b.Left) spine.Push(b);
        CheckExpression(left);
        while (spine.TryPop(out var b))
        {
            CheckExpression(b.Right);
            b.Type = ExpressionTypes.Compute(b);
        }
    }

    private void CheckRegExp(RegExpLiteral r)
    {
        try
        {
            _ = new Runtime.RegExpObject(r.Pattern, r.Flags);
        }
        catch (Runtime.JScriptException e)
        {
            _diagnostics.Error(r.Position, Messages.Generic("JS1311", ((Runtime.ErrorObject)e.Value!).Describe()));
        }
    }

    private void CheckThis(ThisExpression t)
    {
        if (_scope.HasThisParameter)
        {
            _scope.UsesThis = true;
            return;
        }
        if (_scope.Kind == FunctionKind.GlobalCode) return;
        if (_scope.IsStatic && !_options.Fast) return;
        if (_scope.IsStatic) _diagnostics.Error(t.Position, Messages.ThisNotAvailable);
        else t.Type = _scope.OwnerClass!.Type;
    }

    private void CheckFunctionExpression(FunctionExpression f)
    {
        CheckFunction(f.Function, _scope, FunctionKind.FunctionExpression, _scope.OwnerClass, isStatic: true, DeclareSelfName);
    }

    /// <summary>A named function expression sees its own name inside its body.</summary>
    private static void DeclareSelfName(FunctionNode function, FunctionScope scope)
    {
        if (function.Name is not { } name || scope.Names.ContainsKey(name)) return;
        scope.SelfName = new VariableSymbol(name, JsType.Object, VariableKind.Local, isConst: true, CSharpNames.Escape(name));
        scope.Names.Add(name, scope.SelfName);
    }

    /// <param name="write">The assignment or update; null for a for-in target.</param>
    private void CheckAssignmentTarget(Expression target, Expression? write)
    {
        CheckExpression(target);
        if (target is Identifier { Symbol: VariableSymbol variable })
        {
            if (write is null) _inference.Exclude(variable);
            else _inference.RecordWrite(variable, write);
        }
        switch (target)
        {
            case Identifier { Symbol: FunctionSymbol f } when !_options.Fast:
                f.IsReassigned = true;
                f.IsUsedAsValue = true;
                break;
            case Identifier { Symbol: FunctionSymbol f }:
                _diagnostics.Error(target.Position, Messages.AssignToFunction(f.Name));
                break;
            case Identifier { Symbol: VariableSymbol { IsConst: true } v }:
                _diagnostics.Error(target.Position, Messages.AssignToConstant(v.Name));
                break;
            case Identifier { Symbol: FieldSymbol { IsConst: true } f }:
                _diagnostics.Error(target.Position, Messages.AssignToConstant(f.Name));
                break;
            case MemberExpression { Symbol: FieldSymbol { IsConst: true } f }:
                _diagnostics.Error(target.Position, Messages.AssignToConstant(f.Name));
                break;
            case Identifier { Symbol: PropertySymbol { Setter: null } p }:
                _diagnostics.Error(target.Position, Messages.Generic("JS1312", "Property '" + p.Name + "' is read-only"));
                break;
            case MemberExpression { Symbol: PropertySymbol { Setter: null } p }:
                _diagnostics.Error(target.Position, Messages.Generic("JS1312", "Property '" + p.Name + "' is read-only"));
                break;
            case MemberExpression { Symbol: ClrMemberSymbol { IsWritable: false } c }:
                _diagnostics.Error(target.Position, Messages.Generic("JS1313", "'" + c.Name + "' is read-only"));
                break;
            case Identifier { Symbol: TypeSymbol or NamespaceSymbol or MethodSymbol }:
            case MemberExpression { Symbol: TypeSymbol or NamespaceSymbol or MethodSymbol }:
            case CallExpression or NewExpression:
                _diagnostics.Error(target.Position, Messages.InvalidAssignmentTarget);
                break;
        }
    }
}
