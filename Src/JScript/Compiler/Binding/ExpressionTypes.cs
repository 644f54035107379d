using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>The static type of an expression from its symbol and its operands' types.</summary>
public static class ExpressionTypes
{
    public static JsType Compute(Expression expression) => expression switch
    {
        Identifier id => OfSymbol(id.Symbol, id.Type),
        MemberExpression { Symbol: FieldSymbol or PropertySymbol or ClrMemberSymbol } m => OfSymbol(m.Symbol, m.Type),
        MemberExpression { Symbol: null, Name: "length" } m when m.Target.Type is ArrayType || m.Target.Type == JsType.String => JsType.Int,
        MemberExpression { Symbol: null } => JsType.Object,
        IndexExpression { Target.Type: ArrayType array } => array.Element,
        UnaryExpression u => Unary(u.Operator),
        UpdateExpression u => u.Operand.Type == JsType.Int ? JsType.Int : JsType.Double,
        BinaryExpression b => Binary(b.Operator, b.Left.Type, b.Right.Type),
        ConditionalExpression c => Unify(c.WhenTrue.Type, c.WhenFalse.Type),
        AssignmentExpression a => a.Target.Type,
        CommaExpression c => c.Expressions[^1].Type,
        _ => expression.Type,
    };

    private static JsType OfSymbol(Symbol? symbol, JsType current) => symbol switch
    {
        VariableSymbol v => v.Type,
        FieldSymbol f => f.Type,
        PropertySymbol p => p.Type,
        ClrMemberSymbol c => c.Type,
        BuiltinSymbol { Name: "NaN" or "Infinity" } => JsType.Double,
        _ => current,
    };

    public static JsType Unary(string op) => op switch
    {
        "!" or "delete" => JsType.Boolean,
        "typeof" => JsType.String,
        "-" or "+" => JsType.Double,
        "~" => JsType.Int,
        _ => JsType.Object,
    };

    public static JsType Binary(string op, JsType left, JsType right) => op switch
    {
        "&&" or "||" => left.Equals(right) ? left : JsType.Object,
        "+" when left == JsType.String || right == JsType.String => JsType.String,
        "+" when left.IsNumeric && right.IsNumeric => JsType.Double,
        "+" => JsType.Object,
        "-" or "*" or "/" or "%" or ">>>" => JsType.Double,
        "&" or "|" or "^" or "<<" or ">>" => JsType.Int,
        _ => JsType.Boolean,
    };

    public static JsType Unify(JsType a, JsType b) =>
        a.Equals(b) ? a : (a.IsNumeric && b.IsNumeric ? JsType.Double : JsType.Object);

    /// <summary>Recomputes the types in a function body after variable types changed (nested functions excluded).</summary>
    public static void Refresh(Node node)
    {
        foreach (var child in SyntaxChildren.Of(node)) Refresh(child);
        if (node is Expression e) e.Type = Compute(e);
    }
}
