using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    private string EmitCall(CallExpression c)
    {
        var callee = c.Callee;
        if (c.Type == JsType.Double && MathIntrinsics.MethodOf(c) is { } mathMethod)
        {
            return "global::System.Math." + mathMethod + "(" + EmitAs(c.Arguments[0], JsType.Double) + ")";
        }
        if (c.BoundMethod is { Method: var method } && callee is MemberExpression bound)
        {
            return ClrMemberTarget(bound, method.IsStatic, method.ContainingType) + "." + CSharpNames.Keyword(method.Name) + "(" + BoundArguments(method, c.Arguments) + ")";
        }
        switch (callee)
        {
            case Identifier { Symbol: BuiltinSymbol or ScopeNameSymbol } when DynamicNames.IsDirectEval(c) && !_program.Options.Fast:
                return R + ".Eval.Direct(" + ArgumentArray(c.Arguments) + ", " + ChainOrNull + ", " + EmitThis() + ", " + GlobalClass + "." + EvalCodesField + ")";
            case Identifier { Symbol: ScopeNameSymbol s }:
                return Chain + ".Call(" + Literals.String(s.Name) + ", " + ArgumentArray(c.Arguments) + ")";
            case Identifier { Symbol: FunctionSymbol { IsReassigned: true } } id:
                return Convert(R + ".Members.CallValue(" + Emit(id) + ", " + R + ".Realm.Current.Global, " + ArgumentArray(c.Arguments) + ")", JsType.Object, c.Type);
            case Identifier { Symbol: FunctionSymbol f }:
                return FunctionCall((f.IsGlobal ? GlobalClass + "." : "") + f.CSharpName, f.Node, c.Arguments);
            case Identifier { Symbol: MethodSymbol { Overloads.Count: 1 } m }:
                return (m.IsStatic ? ClassRef(m.Owner) : "this") + "." + m.CSharpName + "(" + DirectArguments(m.Overloads[0], c.Arguments) + ")";
            case MemberExpression { Symbol: MethodSymbol { Overloads.Count: 1 } m } member:
                return MemberTarget(member, m.IsStatic, m.Owner) + "." + m.CSharpName + "(" + DirectArguments(m.Overloads[0], c.Arguments) + ")";
            case Identifier { Symbol: TypeSymbol t } when c.Arguments.Count == 1:
                return Convert(EmitAs(c.Arguments[0], JsType.Object), JsType.Object, t.Type);
            case MemberExpression { Symbol: TypeSymbol t } when c.Arguments.Count == 1:
                return Convert(EmitAs(c.Arguments[0], JsType.Object), JsType.Object, t.Type);
            case MemberExpression { Target: SuperExpression, Symbol: null } m:
                return "base." + CSharpNames.Keyword(m.Name) + "(" + string.Join(", ", c.Arguments.Select(Emit)) + ")";
            case MemberExpression { Symbol: null or MethodSymbol } m when m.Target.Type is not ClrType:
                return R + ".MemberSite.Call(" + Receiver(m.Target) + ", " + FixedOrArrayArguments(c.Arguments) + ", " + NewSite(m.Name) + ")";
            case MemberExpression { Symbol: null or MethodSymbol } m:
                return R + ".Members.CallMember(" + Receiver(m.Target) + ", " + Literals.String(m.Name) + ", " + ArgumentArray(c.Arguments) + StaticTypeHint(m.Target.Type) + ")";
            case IndexExpression i:
                return R + ".Members.CallIndex(" + EmitAs(i.Target, JsType.Object) + ", " + EmitAs(i.Index, JsType.Object) + ", " + ArgumentArray(c.Arguments) + ")";
            default:
                return R + ".Members.CallValue(" + EmitAs(callee, JsType.Object) + ", " + R + ".Realm.Current.Global, " + ArgumentArray(c.Arguments) + ")";
        }
    }

    /// <summary>Arguments converted to a known function's parameter types; missing ones get their default.</summary>
    private string DirectArguments(FunctionNode function, IReadOnlyList<Expression> arguments) => string.Join(", ", DirectArgumentList(function, arguments));

    private List<string> DirectArgumentList(FunctionNode function, IReadOnlyList<Expression> arguments)
    {
        var scope = function.Scope!;
        var list = new List<string>();
        if (scope.HasThisParameter && scope.UsesThis) list.Add(R + ".Realm.Current.Global");
        for (int i = 0; i < function.Parameters.Count; i++)
        {
            var parameter = function.Parameters[i];
            var type = ((VariableSymbol)parameter.Symbol!).Type;
            if (parameter.IsParamArray) list.Add(ParamArrayArgument((ArrayType)type, arguments.Skip(i).ToList()));
            else list.Add(i < arguments.Count ? EmitAs(arguments[i], type) : Conversions.MissingArgument(type));
        }
        return list;
    }

    /// <summary>The arguments for a parameter array: one of the array's type is the array, others are its elements.</summary>
    private string ParamArrayArgument(ArrayType type, IReadOnlyList<Expression> rest)
    {
        if (rest.Count == 1 && rest[0].Type.Equals(type)) return Emit(rest[0]);
        return "new " + type.TypeOfName + " { " + string.Join(", ", rest.Select(a => EmitAs(a, type.Element))) + " }";
    }

    /// <summary>A direct call of a declared function; arguments beyond its parameters are evaluated after the others and dropped.</summary>
    private string FunctionCall(string callee, FunctionNode function, IReadOnlyList<Expression> arguments)
    {
        if (function.Scope!.UsesArguments)
        {
            string receiver = function.Scope!.UsesThis ? R + ".Realm.Current.Global, " : "";
            return callee + "(" + receiver + ArgumentArray(arguments) + ")";
        }
        var list = DirectArgumentList(function, arguments);
        if (arguments.Count <= function.Parameters.Count || function.Parameters.Any(p => p.IsParamArray)) return callee + "(" + string.Join(", ", list) + ")";
        var extra = arguments.Skip(function.Parameters.Count).Select(a => EmitAs(a, JsType.Object));
        string dropped = "new object?[] { " + string.Join(", ", extra) + " }";
        if (list.Count > 0)
        {
            list[^1] = R + ".Operators.First(" + list[^1] + ", " + dropped + ")";
            return callee + "(" + string.Join(", ", list) + ")";
        }
        string call = callee + "()";
        if (function.Scope!.ReturnType == JsType.Void) call = "((global::System.Func<object?>)(() => { " + call + "; return null; }))()";
        return R + ".Operators.Sequence(" + dropped + ", " + call + ")";
    }

    /// <summary>Arguments cast to the parameter types of the chosen overload, so C# picks the same one.</summary>
    private string BoundArguments(Microsoft.CodeAnalysis.IMethodSymbol method, IReadOnlyList<Expression> arguments)
    {
        var format = Microsoft.CodeAnalysis.SymbolDisplayFormat.FullyQualifiedFormat;
        return string.Join(", ", arguments.Select((a, i) => "(" + method.Parameters[i].Type.ToDisplayString(format) + ")(" + BoundArgument(a, method.Parameters[i].Type) + ")"));
    }

    /// <summary>An argument for a .NET parameter of a primitive type gets JScript's conversion to it.</summary>
    private string BoundArgument(Expression argument, Microsoft.CodeAnalysis.ITypeSymbol parameter)
    {
        if (argument is NullLiteral) return "null";
        JsType? primitive = parameter.SpecialType switch
        {
            Microsoft.CodeAnalysis.SpecialType.System_String => JsType.String,
            Microsoft.CodeAnalysis.SpecialType.System_Double => JsType.Double,
            Microsoft.CodeAnalysis.SpecialType.System_Int32 => JsType.Int,
            _ => null,
        };
        return primitive is null || argument.Type.IsUntyped ? Emit(argument) : EmitAs(argument, primitive);
    }

    /// <summary>Few arguments as the count and the fixed arguments (undefined for those not passed), more as an array.</summary>
    private string FixedOrArrayArguments(IReadOnlyList<Expression> arguments)
    {
        if (arguments.Count > MaxFixedArguments) return ArgumentArray(arguments);
        var fixedArguments = arguments.Select(a => EmitAs(a, JsType.Object)).Concat(Enumerable.Repeat(R + ".Undefined.Value", MaxFixedArguments - arguments.Count));
        return arguments.Count + ", " + string.Join(", ", fixedArguments);
    }

    private string ArgumentArray(IReadOnlyList<Expression> arguments) =>
        arguments.Count == 0
            ? "global::System.Array.Empty<object?>()"
            : "new object?[] { " + string.Join(", ", arguments.Select(a => EmitAs(a, JsType.Object))) + " }";

    private string EmitNew(NewExpression n)
    {
        if (n.Type is ArrayType array && n.Callee is IndexExpression sized)
        {
            return "new " + array.InnermostName + "[" + string.Join(", ", Checker.Lengths(sized.Index).Select(l => EmitAs(l, JsType.Int))) + "]" + array.ElementSpecifiers;
        }
        switch (n.Callee)
        {
            case Identifier { Symbol: TypeSymbol t }:
                return NewOfType(t.Type, n.Arguments, n.BoundConstructor);
            case MemberExpression { Symbol: TypeSymbol t }:
                return NewOfType(t.Type, n.Arguments, n.BoundConstructor);
            default:
                return R + ".Members.Construct(" + EmitAs(n.Callee, JsType.Object) + ", " + FixedOrArrayArguments(n.Arguments) + ")";
        }
    }

    private string NewOfType(JsType type, IReadOnlyList<Expression> arguments, ClrMethodSymbol? constructor)
    {
        if (type is ClrType clr && constructor is not null) return "new " + clr.TypeOfName + "(" + BoundArguments(constructor.Method, arguments) + ")";
        if (type is ScriptClassType { Class: var c } && c.Constructors.Count <= 1)
        {
            string args = c.Constructors.Count == 0 ? "" : DirectArguments(c.Constructors[0], arguments);
            return "new " + ClassRef(c) + "(" + args + ")";
        }
        string constructed = R + ".Members.Construct(" + TypeValue(type) + ", " + ArgumentArray(arguments) + ")";
        return Convert(constructed, JsType.Object, type);
    }
}
