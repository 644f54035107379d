using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    /// <summary>target = value or target op= value; the result has the target's static type.</summary>
    private string EmitAssignment(Expression target, string op, Expression value)
    {
        string? binary = op == "=" ? null : op[..^1];
        switch (target)
        {
            case Identifier { Symbol: VariableSymbol or FieldSymbol or PropertySymbol } id:
                return AssignTo(Emit(id), id.Type, binary, value);
            case Identifier { Symbol: FunctionSymbol { IsReassigned: true } } id:
                return AssignTo(Emit(id), JsType.Object, binary, value);
            case Identifier { Symbol: ScopeNameSymbol } id:
                return DynamicMemberAssignment(Chain + ".Base(" + Literals.String(id.Name) + ")", id.Name, binary, value, "");
            case Identifier { Symbol: BuiltinSymbol or GlobalPropertySymbol } id:
                return Convert(DynamicMemberAssignment(R + ".Realm.Current.Global", id.Name, binary, value, ""), JsType.Object, id.Type);
            case MemberExpression { Symbol: FieldSymbol or PropertySymbol or ClrMemberSymbol } m:
                return AssignToKnownMember(m, binary, value);
            case MemberExpression m:
                return DynamicMemberAssignment(binary is null ? EmitAs(m.Target, JsType.Object) : CheckedBase(m.Target), m.Name, binary, value, StaticTypeHint(m.Target.Type));
            case IndexExpression { Target.Type: ArrayType array } i:
                return AssignToArrayElement(i, array, binary, value);
            case IndexExpression i:
                return DynamicIndexAssignment(i, binary, value);
            default:
                return Emit(value);
        }
    }

    /// <summary>Assignment to something C# can read and write again without side effects.</summary>
    private string AssignTo(string access, JsType type, string? binary, Expression value)
    {
        string newValue = binary is null ? EmitAs(value, type) : EmitAs(Compound(binary, access, type, value), type);
        return Store(access, newValue);
    }

    /// <summary>
    /// An assignment as a value. The target is parenthesized: Roslyn's parser takes time exponential in the
    /// nesting of "(x = (y = …))" and "f(x = f(y = …))", but not of "((x) = ((y) = …))".
    /// </summary>
    private static string Store(string access, string value) => "((" + access + ") = " + value + ")";

    private static BinaryExpression Compound(string op, string access, JsType type, Expression value)
    {
        var left = new CodeExpression(value.Position, access, type);
        return new BinaryExpression(value.Position, op, left, value) { Type = ExpressionTypes.Binary(op, type, value.Type) };
    }

    /// <summary>Assignment to a script class member or a bound .NET member; a compound one evaluates the target once.</summary>
    private string AssignToKnownMember(MemberExpression m, string? binary, Expression value)
    {
        var (isStatic, name) = m.Symbol switch
        {
            FieldSymbol f => (f.IsStatic, f.CSharpName),
            PropertySymbol p => (p.IsStatic, p.CSharpName),
            _ => (((ClrMemberSymbol)m.Symbol!).IsStatic, CSharpNames.Keyword(m.Symbol!.Name)),
        };
        if (isStatic || m.Target is ThisExpression or SuperExpression || binary is null)
        {
            return AssignTo(EmitMember(m), m.Type, binary, value);
        }
        string temp = NewTemp("target");
        return "((" + Emit(m.Target) + ") is var " + temp + " ? " + AssignTo(temp + "." + name, m.Type, binary, value) + " : default!)";
    }

    private string DynamicMemberAssignment(string target, string name, string? binary, Expression value, string hint)
    {
        string v = EmitAs(value, JsType.Object);
        if (binary is null && hint.Length == 0) return R + ".MemberSite.Set(" + target + ", " + v + ", " + NewSite(name) + ")";
        if (binary is null) return R + ".Members.SetMember(" + target + ", " + Literals.String(name) + ", " + v + hint + ")";
        string t = NewTemp("base");
        string key = Literals.String(name);
        string update = R + ".Members.SetMember(" + t + ", " + key + ", " + Operation(binary, R + ".Members.GetMember(" + t + ", " + key + ")", v) + ")";
        return "((" + target + ") is var " + t + " ? " + update + " : default!)";
    }

    /// <summary>old op value through the runtime, the old value read first as ES3 evaluates a compound assignment.</summary>
    private static string Operation(string binary, string old, string value) =>
        R + ".Operators." + RuntimeBinaryOperators[binary] + "(" + old + ", " + value + ")";

    private string AssignToArrayElement(IndexExpression i, ArrayType array, string? binary, Expression value)
    {
        if (binary is null) return Store(Emit(i.Target) + "[" + ElementIndices(array, i.Index) + "]", EmitAs(value, array.Element));
        string a = NewTemp("array");
        var indices = Indices(array, i.Index).Select(index => (Name: NewTemp("index"), Code: ElementIndex(index))).ToList();
        string assignment = AssignTo(a + "[" + string.Join(", ", indices.Select(k => k.Name)) + "]", array.Element, binary, value);
        string bindings = string.Concat(indices.Select(k => " && (" + k.Code + ") is var " + k.Name));
        return "((" + Emit(i.Target) + ") is var " + a + bindings + " ? " + assignment + " : default!)";
    }

    private string DynamicIndexAssignment(IndexExpression i, string? binary, Expression value)
    {
        string v = EmitAs(value, JsType.Object);
        if (binary is null && i.Index is CommaExpression keys) return R + ".Members.SetIndices(" + EmitAs(i.Target, JsType.Object) + ", " + KeyArray(keys) + ", " + v + ")";
        if (binary is null) return R + ".Members.SetIndex(" + EmitAs(i.Target, JsType.Object) + ", " + IndexKey(i.Index) + ", " + v + ")";
        string target = NewTemp("base");
        string key = NewTemp("key");
        string update = R + ".Members.SetIndex(" + target + ", " + key + ", " + Operation(binary, R + ".Members.GetIndex(" + target + ", " + key + ")", v) + ")";
        return "((" + EmitAs(i.Target, JsType.Object) + ") is var " + target + " && " + R + ".References.KeyOn(" + target + ", " + EmitAs(i.Index, JsType.Object) + ") is var " + key
            + " ? " + update + " : default!)";
    }

    /// <summary>++ and --: native on typed variables, through the runtime otherwise.</summary>
    private string EmitUpdate(UpdateExpression u)
    {
        string delta = u.Operator == "++" ? "1" : "-1";
        string postfix = u.Prefix ? "false" : "true";
        switch (u.Operand)
        {
            case Identifier { Symbol: VariableSymbol or FieldSymbol or PropertySymbol } id when id.Type.IsNumeric:
                return NativeUpdate(Emit(id), u);
            case Identifier { Symbol: VariableSymbol v } when _appended.Contains(v):
                return VariableStorage(v) + ".Increment(" + delta + ", " + postfix + ")";
            case Identifier { Symbol: VariableSymbol or FieldSymbol } id when id.Type.IsUntyped:
                return R + ".Operators." + (u.Prefix ? "PreIncrement" : "PostIncrement") + "(ref " + Emit(id) + ", " + delta + ")";
            case IndexExpression { Target.Type: ArrayType { Element.IsNumeric: true } } i:
                return NativeUpdate(EmitIndex(i), u);
            case MemberExpression { Symbol: FieldSymbol or PropertySymbol or ClrMemberSymbol } m when m.Type.IsNumeric:
                return NativeUpdate(EmitMember(m), u);
            case MemberExpression { Symbol: FieldSymbol } m when m.Type.IsUntyped:
                return R + ".Operators." + (u.Prefix ? "PreIncrement" : "PostIncrement") + "(ref " + EmitMember(m) + ", " + delta + ")";
            case MemberExpression { Symbol: null } m:
                return R + ".Members.IncrementMember(" + EmitAs(m.Target, JsType.Object) + ", " + Literals.String(m.Name) + ", " + delta + ", " + postfix + ")";
            case IndexExpression { Target.Type: not ArrayType } i:
                return R + ".Members.IncrementIndex(" + EmitAs(i.Target, JsType.Object) + ", " + EmitAs(i.Index, JsType.Object) + ", " + delta + ", " + postfix + ")";
            default:
                return GenericUpdate(u);
        }
    }

    private static string NativeUpdate(string access, UpdateExpression u)
    {
        string update = u.Prefix ? u.Operator + access : access + u.Operator;
        return u.Operand.Type == u.Type ? "(" + update + ")" : "((double)(" + update + "))";
    }

    private string GenericUpdate(UpdateExpression u)
    {
        var one = new NumberLiteral(u.Position, 1) { Type = JsType.Int };
        string assignment = Convert(EmitAssignment(u.Operand, u.Operator == "++" ? "+=" : "-=", one), u.Operand.Type, u.Type);
        if (u.Prefix) return assignment;
        return R + ".Operators.First(" + EmitAs(u.Operand, u.Type) + ", " + assignment + ")";
    }
}
