using System.Globalization;
using System.Text;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    private static readonly Dictionary<string, string> RuntimeBinaryOperators = new(StringComparer.Ordinal)
    {
        ["+"] = "Add",
        ["-"] = "Subtract",
        ["*"] = "Multiply",
        ["/"] = "Divide",
        ["%"] = "Modulo",
        ["<<"] = "LeftShift",
        [">>"] = "RightShift",
        [">>>"] = "UnsignedRightShift",
        ["&"] = "BitAnd",
        ["|"] = "BitOr",
        ["^"] = "BitXor",
    };

    /// <summary>The expression converted to a static type; int arithmetic stays int where the result is an int.</summary>
    private string EmitAs(Expression expression, JsType type)
    {
        // A literal, not a cast of one: the C# compiler folds long chains of literals faster.
        if (type == JsType.Double && expression is NumberLiteral n) return Literals.Double(n.Value);
        if (type == JsType.Int && expression is BinaryExpression { Operator: "%" } m && IsWrappingSafe(m))
            return R + ".Operators.IntModulo(" + EmitAs(m.Left, JsType.Int) + ", " + EmitAs(m.Right, JsType.Int) + ")";
        if (type == JsType.Int && expression is BinaryExpression { Operator: "+" or "-" } b && IsWrappingSafe(b))
            return EmitIntSum(b);
        if (type == JsType.Int && expression is BinaryExpression && expression.Type != JsType.Int
            && ExactIntegerBound(expression) != null)
            return "unchecked((int)" + EmitLong(expression) + ")";
        if (expression.Type == JsType.Void && type != JsType.Void)
        {
            return Convert("((global::System.Func<object?>)(() => { " + Emit(expression) + "; return " + R + ".Undefined.Value; }))()", JsType.Object, type);
        }
        return Convert(Emit(expression), expression.Type, type);
    }

    /// <summary>A wrapping-safe chain of + and - in ints; a left-nested chain is one flat C# expression.</summary>
    private string EmitIntSum(BinaryExpression top)
    {
        var spine = new Stack<BinaryExpression>();
        Expression left = top;
        for (; left is BinaryExpression { Operator: "+" or "-" } b; left = b.Left) spine.Push(b);
        var code = new StringBuilder("unchecked(").Append(EmitAs(left, JsType.Int));
        while (spine.TryPop(out var b)) code.Append(' ').Append(b.Operator).Append(' ').Append(EmitAs(b.Right, JsType.Int));
        return code.Append(')').ToString();
    }

    /// <summary>
    /// Whether int arithmetic gives the same int as computing in doubles and converting with ToInt32:
    /// sums and differences of ints (exact in doubles), and remainders of ints.
    /// </summary>
    private static bool IsWrappingSafe(Expression expression)
    {
        // A left-nested chain is walked in a loop: long chains stay linear.
        for (; expression is BinaryExpression { Operator: "+" or "-" } b && b.Type != JsType.Int; expression = b.Left)
        {
            if (!IsWrappingSafe(b.Right)) return false;
        }
        return expression switch
        {
            _ when expression.Type == JsType.Int => true,
            BinaryExpression { Operator: "%" } m => m.Left.Type == JsType.Int && m.Right.Type == JsType.Int,
            _ => false,
        };
    }

    /// <summary>
    /// The largest magnitude an integer expression reaches, or null when 64-bit integer arithmetic would not
    /// compute it exactly. Below 2^53 a double holds every integer, so the exact value is also what the
    /// doubles give, and ToInt32 of it is its low 32 bits.
    /// </summary>
    private static double? ExactIntegerBound(Expression expression) => expression switch
    {
        NumberLiteral n when n.Value == Math.Floor(n.Value) && Math.Abs(n.Value) < MaxExactInteger => Math.Abs(n.Value),
        _ when expression.Type == JsType.Int => -(double)int.MinValue,
        BinaryExpression { Operator: "+" or "-" or "*" or "%" } b => CombinedBound(b),
        _ => null,
    };

    private static double? CombinedBound(BinaryExpression b)
    {
        if (ExactIntegerBound(b.Left) is not double left || ExactIntegerBound(b.Right) is not double right)
            return null;
        // A remainder is exact unless the divisor can be 0 (which gives NaN).
        if (b.Operator == "%" && b.Right is not NumberLiteral { Value: not 0 })
            return null;
        double bound = b.Operator switch { "*" => left * right, "%" => left, _ => left + right };
        return bound < MaxExactInteger ? bound : null;
    }

    private string EmitLong(Expression expression) => expression switch
    {
        NumberLiteral n when n.Type != JsType.Int => ((long)n.Value).ToString(CultureInfo.InvariantCulture) + "L",
        BinaryExpression { Operator: "+" or "-" } b when b.Type != JsType.Int => EmitLongSum(b),
        BinaryExpression b when b.Type != JsType.Int => "(" + EmitLong(b.Left) + " " + b.Operator + " " + EmitLong(b.Right) + ")",
        _ => "((long)" + EmitAs(expression, JsType.Int) + ")",
    };

    /// <summary>A left-nested chain of + and - in longs as one flat C# expression.</summary>
    private string EmitLongSum(BinaryExpression top)
    {
        var spine = new Stack<BinaryExpression>();
        Expression left = top;
        for (; left is BinaryExpression { Operator: "+" or "-" } b && b.Type != JsType.Int; left = b.Left) spine.Push(b);
        var code = new StringBuilder("(").Append(EmitLong(left));
        while (spine.TryPop(out var b)) code.Append(' ').Append(b.Operator).Append(' ').Append(EmitLong(b.Right));
        return code.Append(')').ToString();
    }

    private const double MaxExactInteger = 9007199254740992;

    private string Emit(Expression expression) => expression switch
    {
        CodeExpression c => c.Code,
        NumberLiteral n => n.Type == JsType.Int ? Literals.Int((int)n.Value) : Literals.Double(n.Value),
        StringLiteral s => Literals.String(s.Value),
        BooleanLiteral b => Literals.Bool(b.Value),
        NullLiteral => "((object?)null)",
        RegExpLiteral r => "new " + R + ".RegExpObject(" + Literals.String(r.Pattern) + ", " + Literals.String(r.Flags) + ")",
        Identifier id => EmitIdentifier(id),
        ThisExpression => EmitThis(),
        ArrayLiteral a => EmitArrayLiteral(a),
        ObjectLiteral o => EmitObjectLiteral(o),
        FunctionExpression f => EmitFunctionExpression(f),
        MemberExpression m => EmitMember(m),
        IndexExpression i => EmitIndex(i),
        CallExpression c => EmitCall(c),
        NewExpression n => EmitNew(n),
        UnaryExpression u => EmitUnary(u),
        UpdateExpression u => EmitUpdate(u),
        BinaryExpression b => EmitBinary(b),
        ConditionalExpression c => "(" + EmitAs(c.Test, JsType.Boolean) + " ? " + EmitAs(c.WhenTrue, c.Type) + " : " + EmitAs(c.WhenFalse, c.Type) + ")",
        AssignmentExpression a => EmitAssignment(a.Target, a.Operator, a.Value),
        CommaExpression c => EmitComma(c),
        _ => R + ".Undefined.Value",
    };

    private string EmitIdentifier(Identifier id) => id.Symbol switch
    {
        VariableSymbol v => VariableReference(v),
        FunctionSymbol f => FunctionValueReference(f),
        FieldSymbol f => MemberOwner(f.Owner, f.IsStatic) + "." + f.CSharpName,
        PropertySymbol p => MemberOwner(p.Owner, p.IsStatic) + "." + p.CSharpName,
        MethodSymbol m => R + ".Members.GetMember(" + (m.IsStatic ? TypeValue(m.Owner.Type) : "this") + ", " + Literals.String(m.Name) + ")",
        BuiltinSymbol b => BuiltinValue(b.Name),
        GlobalPropertySymbol g => R + ".Realm.GetDeclaredGlobal(" + Literals.String(g.Name) + ")",
        ScopeNameSymbol s => Chain + ".Get(" + Literals.String(s.Name) + ")",
        ArgumentsSymbol => ArgumentsNames(_scope).Object,
        TypeSymbol t => TypeValue(t.Type),
        _ => R + ".Undefined.Value",
    };

    private static string FunctionValueReference(FunctionSymbol function) => (function.IsGlobal ? GlobalClass + "." : "") + function.ValueName;

    private string VariableReference(VariableSymbol variable) =>
        _accumulated.Contains(variable) || _appended.Contains(variable) ? VariableStorage(variable) + ".Value" : VariableStorage(variable);

    /// <summary>The C# variable or field: for an accumulated or appended variable, the object holding its value.</summary>
    private static string VariableStorage(VariableSymbol variable) =>
        variable.Kind == VariableKind.Global ? GlobalClass + "." + variable.CSharpName : variable.CSharpName;

    private static string MemberOwner(ScriptClass owner, bool isStatic) => isStatic ? ClassRef(owner) : "this";

    private static string BuiltinValue(string name) => name switch
    {
        "undefined" => R + ".Undefined.Value",
        "NaN" => "double.NaN",
        "Infinity" => "double.PositiveInfinity",
        Checker.PrintName => R + ".Realm.Current.Print",
        _ => R + ".Realm.GetGlobal(" + Literals.String(name) + ")",
    };

    private static string TypeValue(JsType type) => R + ".TypeValue.Of(" + Conversions.TypeOf(type) + ")";

    private string EmitThis()
    {
        if (_program.Options.EvalCode && _scope.Kind == FunctionKind.GlobalCode) return EvalThis;
        if (_scope.HasThisParameter) return _scope.UsesThis ? ThisParameterName(_scope) : R + ".Undefined.Value";
        // Code outside any instance, outside fast mode.
        if (_scope.Kind == FunctionKind.GlobalCode || _scope.IsStatic) return R + ".Realm.Current.Global";
        return "this";
    }

    private string EmitArrayLiteral(ArrayLiteral a)
    {
        var items = a.Elements.Select(e => e is null ? R + ".Undefined.Value" : EmitAs(e, JsType.Object));
        string values = "new object?[] { " + string.Join(", ", items) + " }";
        string holes = a.Elements.Any(e => e is null) ? "new bool[] { " + string.Join(", ", a.Elements.Select(e => e is null ? "true" : "false")) + " }" : "null";
        return R + ".JSArray.FromLiteral(" + values + ", " + holes + ")";
    }

    private string EmitObjectLiteral(ObjectLiteral o)
    {
        string keys = "[" + string.Join(", ", o.Properties.Select(p => Literals.String(p.Key))) + "]";
        string values = "[" + string.Join(", ", o.Properties.Select(p => EmitAs(p.Value, JsType.Object))) + "]";
        return R + ".Arguments.CreateObject(" + keys + ", " + values + ")";
    }

    private string EmitMember(MemberExpression m)
    {
        switch (m.Symbol)
        {
            case TypeSymbol t:
                return TypeValue(t.Type);
            case FieldSymbol f:
                return MemberTarget(m, f.IsStatic, f.Owner) + "." + f.CSharpName;
            case PropertySymbol p:
                return MemberTarget(m, p.IsStatic, p.Owner) + "." + p.CSharpName;
            case ClrMemberSymbol c:
                return ClrMemberTarget(m, c.IsStatic, c.Member.ContainingType) + "." + CSharpNames.Keyword(c.Name);
            case NamespaceSymbol:
                return R + ".Undefined.Value";
        }
        if (m.Type == JsType.Int && m.Name == "length" && (m.Target.Type is ArrayType || m.Target.Type == JsType.String))
        {
            return Emit(m.Target) + ".Length";
        }
        if (m.Target.Type is ClrType) return R + ".Members.GetMember(" + Receiver(m.Target) + ", " + Literals.String(m.Name) + StaticTypeHint(m.Target.Type) + ")";
        // The site checks the base itself: nothing of the access runs between the base and the check.
        string target = m.Target.Type == JsType.Int ? Receiver(m.Target) : EmitAs(m.Target, JsType.Object);
        return R + ".MemberSite.Get(" + target + ", " + NewSite(m.Name) + ")";
    }

    /// <summary>The C# receiver of a known class member: the type, base, or the lowered target.</summary>
    private string MemberTarget(MemberExpression m, bool isStatic, ScriptClass owner)
    {
        if (isStatic) return ClassRef(owner);
        if (m.Target is SuperExpression) return "base";
        return Emit(m.Target);
    }

    private string ClrMemberTarget(MemberExpression m, bool isStatic, Microsoft.CodeAnalysis.ITypeSymbol containingType) =>
        isStatic ? containingType.ToDisplayString(Microsoft.CodeAnalysis.SymbolDisplayFormat.FullyQualifiedFormat) : Emit(m.Target);

    /// <summary>The target of a late-bound member: an int stays an int, so its .NET methods are the ones found.</summary>
    private string Receiver(Expression target) =>
        target.Type == JsType.Int ? "((object)(" + Emit(target) + "))" : CheckedBase(target);

    /// <summary>An untyped base of a property access, checked to be an object before the rest of the access runs.</summary>
    private string CheckedBase(Expression target) =>
        target.Type.IsUntyped && target is not (ThisExpression or ArrayLiteral or ObjectLiteral or FunctionExpression or NewExpression or RegExpLiteral)
            ? R + ".References.Base(" + EmitAs(target, JsType.Object) + ")"
            : EmitAs(target, JsType.Object);

    private static string StaticTypeHint(JsType type) => type is ClrType ? ", " + Conversions.TypeOf(type) : "";

    private string EmitIndex(IndexExpression i)
    {
        if (i.Target.Type is ArrayType array) return Emit(i.Target) + "[" + ElementIndices(array, i.Index) + "]";
        if (i.Index is CommaExpression keys) return R + ".Members.GetIndices(" + EmitAs(i.Target, JsType.Object) + ", " + KeyArray(keys) + ")";
        return R + ".Members.GetIndex(" + EmitAs(i.Target, JsType.Object) + ", " + IndexKey(i.Index) + ")";
    }

    /// <summary>The index of a .NET array element: a number as it is, any other key only if it spells an index.</summary>
    private string ElementIndex(Expression index) =>
        index.Type.IsNumeric ? EmitAs(index, JsType.Int) : R + ".JSConvert.ToElementIndex(" + EmitAs(index, JsType.Object) + ")";

    /// <summary>"i, j" for m[i, j] on a multi-dimensional array.</summary>
    private string ElementIndices(ArrayType array, Expression index) => string.Join(", ", Indices(array, index).Select(ElementIndex));

    private static IReadOnlyList<Expression> Indices(ArrayType array, Expression index) => array.Rank == 1 ? [index] : Checker.Lengths(index);

    /// <summary>The keys of <c>o[i, j]</c> on an untyped value, evaluated left to right.</summary>
    private string KeyArray(CommaExpression keys) => "new object?[] { " + string.Join(", ", keys.Expressions.Select(key => EmitAs(key, JsType.Object))) + " }";

    /// <summary>An index as a double when it is a number (arrays are then indexed without boxing), else as a value.</summary>
    private string IndexKey(Expression index) => EmitAs(index, index.Type.IsNumeric ? JsType.Double : JsType.Object);

    private string EmitUnary(UnaryExpression u) => u.Operator switch
    {
        "!" => "(!" + EmitAs(u.Operand, JsType.Boolean) + ")",
        "-" => "(-" + EmitAs(u.Operand, JsType.Double) + ")",
        "+" => EmitAs(u.Operand, JsType.Double),
        "~" => "(~" + EmitAs(u.Operand, JsType.Int) + ")",
        "typeof" when u.Operand is Identifier { Symbol: GlobalPropertySymbol g } => R + ".Operators.TypeOf(" + BuiltinValue(g.Name) + ")",
        "typeof" when u.Operand is Identifier { Symbol: ScopeNameSymbol s } => Chain + ".TypeOf(" + Literals.String(s.Name) + ")",
        "typeof" => R + ".Operators.TypeOf(" + EmitAs(u.Operand, JsType.Object) + ")",
        "void" => R + ".Operators.Sequence(" + EmitAs(u.Operand, JsType.Object) + ", (object?)" + R + ".Undefined.Value)",
        _ => EmitDelete(u.Operand),
    };

    private string EmitDelete(Expression operand) => operand switch
    {
        MemberExpression { Symbol: null } m => R + ".Operators.Delete(" + EmitAs(m.Target, JsType.Object) + ", " + Literals.String(m.Name) + ")",
        IndexExpression i when i.Target.Type is not ArrayType => R + ".Operators.Delete(" + EmitAs(i.Target, JsType.Object) + ", " + EmitAs(i.Index, JsType.Object) + ")",
        _ => R + ".Operators.Sequence(" + EmitAs(operand, JsType.Object) + ", false)",
    };

    /// <summary>a, b, c: the leading values go in one list (a short one on the stack), so long lists stay flat.</summary>
    private string EmitComma(CommaExpression c)
    {
        var ignored = c.Expressions.Take(c.Expressions.Count - 1).Select(e => EmitAs(e, JsType.Object)).ToList();
        string list = string.Join(", ", ignored);
        string values = ignored.Count <= 8 ? "[" + list + "]" : "new object?[] { " + list + " }";
        return R + ".Operators.Sequence(" + values + ", " + Emit(c.Expressions[^1]) + ")";
    }

    private string EmitBinary(BinaryExpression b)
    {
        switch (b.Operator)
        {
            case "&&" or "||":
                return EmitLogical(b);
            case "+":
                return EmitAdd(b);
            case "%":
                return R + ".Operators.Modulo(" + EmitAs(b.Left, JsType.Double) + ", " + EmitAs(b.Right, JsType.Double) + ")";
            case "-" or "*" or "/":
                return EmitArithmetic(b);
            case "&" or "|" or "^":
                return "(" + EmitAs(b.Left, JsType.Int) + " " + b.Operator + " " + EmitAs(b.Right, JsType.Int) + ")";
            case "<<" or ">>":
                return "(" + EmitAs(b.Left, JsType.Int) + " " + b.Operator + " " + EmitAs(b.Right, JsType.Int) + ")";
            case ">>>":
                return "((double)" + R + ".Operators.UnsignedRightShift(" + EmitAs(b.Left, JsType.Double) + ", " + EmitAs(b.Right, JsType.Double) + "))";
            case "instanceof":
                return R + ".Operators.InstanceOf(" + EmitAs(b.Left, JsType.Object) + ", " + EmitAs(b.Right, JsType.Object) + ")";
            case "in":
                return R + ".Operators.In(" + EmitAs(b.Left, JsType.Object) + ", " + EmitAs(b.Right, JsType.Object) + ")";
            default:
                return EmitComparison(b);
        }
    }

    private string EmitAdd(BinaryExpression b)
    {
        if (b.Type == JsType.String) return "string.Concat(" + string.Join(", ", ConcatOperands(b).Select(ConcatOperand)) + ")";
        if (b.Type == JsType.Double) return EmitArithmetic(b);
        return EmitUntypedAdd(b);
    }

    /// <summary>Add(Add(a, b), c) for a left-nested chain of untyped +, written in one pass so that long chains stay linear.</summary>
    private string EmitUntypedAdd(BinaryExpression top)
    {
        var spine = new Stack<BinaryExpression>();
        Expression left = top;
        for (; left is BinaryExpression { Operator: "+" } b && b.Type == JsType.Object; left = b.Left) spine.Push(b);
        var code = new StringBuilder().Insert(0, R + ".Operators.Add(", spine.Count).Append(EmitAs(left, JsType.Object));
        while (spine.TryPop(out var b)) code.Append(", ").Append(EmitAs(b.Right, JsType.Object)).Append(')');
        return code.ToString();
    }

    /// <summary>
    /// + - * / in doubles. A left-nested chain of one precedence (a + b - c …) is one flat C# expression,
    /// which the C# compiler walks without recursion.
    /// </summary>
    private string EmitArithmetic(BinaryExpression top)
    {
        bool additive = IsAdditive(top.Operator);
        var spine = new Stack<BinaryExpression>();
        Expression left = top;
        for (; left is BinaryExpression { Operator: "+" or "-" or "*" or "/" } b && b.Type == JsType.Double && IsAdditive(b.Operator) == additive; left = b.Left)
            spine.Push(b);
        var code = new StringBuilder("(").Append(EmitAs(left, JsType.Double));
        while (spine.TryPop(out var b)) code.Append(' ').Append(b.Operator).Append(' ').Append(EmitAs(b.Right, JsType.Double));
        return code.Append(')').ToString();
    }

    private static bool IsAdditive(string op) => op is "+" or "-";

    /// <summary>The operands of a left-nested string concatenation, in order: one flat call for the whole chain.</summary>
    private static IEnumerable<Expression> ConcatOperands(BinaryExpression top)
    {
        var rights = new Stack<Expression>();
        Expression left = top;
        for (; left is BinaryExpression { Operator: "+" } b && b.Type == JsType.String; left = b.Left) rights.Push(b.Right);
        return rights.Prepend(left);
    }

    private string ConcatOperand(Expression operand) => operand switch
    {
        StringLiteral s => Literals.String(s.Value),
        _ when operand.Type == JsType.String => "(" + Emit(operand) + " ?? \"null\")",
        _ when operand.Type.IsNumeric || operand.Type == JsType.Boolean => EmitAs(operand, JsType.String),
        _ => R + ".Operators.ConcatOperand(" + EmitAs(operand, JsType.Object) + ")",
    };

    private string EmitComparison(BinaryExpression b)
    {
        var (left, right) = (b.Left.Type, b.Right.Type);
        string op = b.Operator;
        bool relational = op is "<" or ">" or "<=" or ">=";
        if ((left.IsNumeric && right.IsNumeric) || (relational && (left.IsNumeric || right.IsNumeric)))
        {
            var common = left == JsType.Int && right == JsType.Int ? JsType.Int : JsType.Double;
            return "(" + EmitAs(b.Left, common) + " " + CSharpComparison(op) + " " + EmitAs(b.Right, common) + ")";
        }
        if (left == JsType.Boolean && right == JsType.Boolean && op is "==" or "!=" or "===" or "!==")
        {
            return "(" + Emit(b.Left) + " " + CSharpComparison(op) + " " + Emit(b.Right) + ")";
        }
        string l = EmitAs(b.Left, JsType.Object), r = EmitAs(b.Right, JsType.Object);
        return op switch
        {
            "==" => R + ".Operators.LooseEquals(" + l + ", " + r + ")",
            "!=" => "(!" + R + ".Operators.LooseEquals(" + l + ", " + r + "))",
            "===" => R + ".Operators.StrictEquals(" + l + ", " + r + ")",
            "!==" => "(!" + R + ".Operators.StrictEquals(" + l + ", " + r + "))",
            "<" => R + ".Operators.LessThan(" + l + ", " + r + ")",
            ">" => R + ".Operators.GreaterThan(" + l + ", " + r + ")",
            "<=" => R + ".Operators.LessThanOrEqual(" + l + ", " + r + ")",
            _ => R + ".Operators.GreaterThanOrEqual(" + l + ", " + r + ")",
        };
    }

    private static string CSharpComparison(string op) => op switch
    {
        "===" => "==",
        "!==" => "!=",
        _ => op,
    };

    /// <summary>a &amp;&amp; b and a || b give one of the operands, evaluating a once.</summary>
    private string EmitLogical(BinaryExpression b)
    {
        if (b.Type == JsType.Boolean) return "(" + EmitAs(b.Left, JsType.Boolean) + " " + b.Operator + " " + EmitAs(b.Right, JsType.Boolean) + ")";
        string temp = NewTemp("operand");
        string left = EmitAs(b.Left, b.Type);
        string test = Convert(temp, b.Type, JsType.Boolean);
        string takeLeft = b.Operator == "||" ? test : "!" + test;
        return "((" + left + ") is var " + temp + " && " + takeLeft + " ? " + temp + " : " + EmitAs(b.Right, b.Type) + ")";
    }
}
