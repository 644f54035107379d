using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private void CheckExpression(Expression expression)
    {
        if (++_depth > MaxDepth) throw new NestingTooDeepException(expression.Position);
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
                _diagnostics.Error(s.Position, Messages.Generic("'super' must be followed by a member access or called in a constructor"));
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
                if (i.Target.Type is ArrayType array) i.Type = array.Element;
                break;
            case CallExpression c:
                CheckCall(c);
                break;
            case NewExpression n:
                CheckNew(n);
                break;
            case UnaryExpression u:
                CheckExpression(u.Operand);
                u.Type = UnaryType(u.Operator);
                break;
            case UpdateExpression u:
                CheckAssignmentTarget(u.Operand);
                u.Type = u.Operand.Type == JsType.Int ? JsType.Int : JsType.Double;
                break;
            case BinaryExpression b:
                CheckExpression(b.Left);
                CheckExpression(b.Right);
                b.Type = BinaryType(b.Operator, b.Left.Type, b.Right.Type);
                break;
            case ConditionalExpression c:
                CheckExpression(c.Test);
                CheckExpression(c.WhenTrue);
                CheckExpression(c.WhenFalse);
                c.Type = Unify(c.WhenTrue.Type, c.WhenFalse.Type);
                break;
            case AssignmentExpression a:
                CheckAssignmentTarget(a.Target);
                CheckExpression(a.Value);
                a.Type = a.Target.Type;
                break;
            case CommaExpression c:
                foreach (var e in c.Expressions) CheckExpression(e);
                c.Type = c.Expressions[^1].Type;
                break;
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
            _diagnostics.Error(r.Position, Messages.Generic(((Runtime.ErrorObject)e.Value!).Describe()));
        }
    }

    private static JsType UnaryType(string op) => op switch
    {
        "!" or "delete" => JsType.Boolean,
        "typeof" => JsType.String,
        "-" or "+" => JsType.Double,
        "~" => JsType.Int,
        _ => JsType.Object,
    };

    internal static JsType BinaryType(string op, JsType left, JsType right) => op switch
    {
        "&&" or "||" => left.Equals(right) ? left : JsType.Object,
        "+" when left == JsType.String || right == JsType.String => JsType.String,
        "+" when left.IsNumeric && right.IsNumeric => JsType.Double,
        "+" => JsType.Object,
        "-" or "*" or "/" or "%" or ">>>" => JsType.Double,
        "&" or "|" or "^" or "<<" or ">>" => JsType.Int,
        _ => JsType.Boolean,
    };

    private static JsType Unify(JsType a, JsType b) =>
        a.Equals(b) ? a : (a.IsNumeric && b.IsNumeric ? JsType.Double : JsType.Object);

    private void CheckThis(ThisExpression t)
    {
        if (_scope.HasThisParameter)
        {
            _scope.UsesThis = true;
            return;
        }
        if (_scope.Kind == FunctionKind.GlobalCode) return;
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

    private void CheckAssignmentTarget(Expression target)
    {
        CheckExpression(target);
        switch (target)
        {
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
                _diagnostics.Error(target.Position, Messages.Generic("Property '" + p.Name + "' is read-only"));
                break;
            case MemberExpression { Symbol: PropertySymbol { Setter: null } p }:
                _diagnostics.Error(target.Position, Messages.Generic("Property '" + p.Name + "' is read-only"));
                break;
            case Identifier { Symbol: TypeSymbol or NamespaceSymbol or MethodSymbol }:
            case MemberExpression { Symbol: TypeSymbol or NamespaceSymbol or MethodSymbol }:
            case CallExpression or NewExpression:
                _diagnostics.Error(target.Position, Messages.InvalidAssignmentTarget);
                break;
        }
    }
}
