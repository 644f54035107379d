using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private static Symbol? SymbolOf(Expression expression) => expression switch
    {
        Identifier id => id.Symbol,
        MemberExpression m => m.Symbol,
        _ => null,
    };

    private void CheckMember(MemberExpression m)
    {
        if (m.Target is SuperExpression)
        {
            CheckSuperMember(m);
            return;
        }
        CheckExpression(m.Target);
        switch (SymbolOf(m.Target))
        {
            case NamespaceSymbol ns:
                BindQualifiedName(m, ns.FullName + "." + m.Name);
                return;
            case TypeSymbol { Type: ScriptClassType c }:
                BindStaticMember(m, c.Class);
                return;
            case TypeSymbol t:
                if (ResolveQualifiedName(TypeFullName(t) + "." + m.Name) is TypeSymbol nested) m.Symbol = nested;
                else if (t.Type is ClrType staticType) BindClrMember(m, staticType, isStatic: true);
                m.Type = ExpressionTypes.Compute(m);
                return;
        }
        if (m.Target.Type is ScriptClassType { Class: { IsEnum: false } instanceClass }) BindInstanceMember(m, instanceClass);
        else if (m.Target.Type is ClrType instanceType) BindClrMember(m, instanceType, isStatic: false);
        m.Type = ExpressionTypes.Compute(m);
    }

    private static string TypeFullName(TypeSymbol t) => t.Type switch
    {
        ClrType clr => clr.Symbol.ToDisplayString(),
        _ => t.Name,
    };

    private void BindQualifiedName(MemberExpression m, string fullName)
    {
        var symbol = ResolveQualifiedName(fullName);
        if (symbol is null) _diagnostics.Error(m.NamePosition, Messages.TypeNotFound(fullName));
        m.Symbol = symbol;
    }

    private void BindStaticMember(MemberExpression m, ScriptClass scriptClass)
    {
        var member = scriptClass.FindMember(m.Name);
        if (member is null)
        {
            _diagnostics.Error(m.NamePosition, Messages.MemberNotFound(m.Name, scriptClass.FullName));
            return;
        }
        if (!IsStaticMember(member)) _diagnostics.Error(m.NamePosition, Messages.Generic("JS1314", "Instance member '" + m.Name + "' cannot be accessed through the type"));
        SetMember(m, member);
    }

    private void BindInstanceMember(MemberExpression m, ScriptClass scriptClass)
    {
        var member = scriptClass.FindMember(m.Name);
        if (member is null)
        {
            if (!HasDynamicMembers(scriptClass) && !IsObjectMember(m.Name)) _diagnostics.Error(m.NamePosition, Messages.MemberNotFound(m.Name, scriptClass.FullName));
            return;
        }
        if (IsStaticMember(member)) _diagnostics.Error(m.NamePosition, Messages.Generic("JS1315", "Static member '" + m.Name + "' must be accessed through the type"));
        SetMember(m, member);
    }

    /// <summary>Every class has the instance members of System.Object (ToString, GetType, Equals, GetHashCode).</summary>
    private bool IsObjectMember(string name) =>
        _types.Special(Microsoft.CodeAnalysis.SpecialType.System_Object).GetMembers(name)
            .Any(s => s.DeclaredAccessibility == Microsoft.CodeAnalysis.Accessibility.Public && !s.IsStatic);

    /// <summary>Expando classes and classes with a .NET base may have members the checker cannot see.</summary>
    private static bool HasDynamicMembers(ScriptClass scriptClass)
    {
        for (ScriptClass? c = scriptClass; c is not null; c = c.BaseClass)
        {
            if (c.IsExpando || c.BaseType is ClrType || c.IsInterface) return true;
        }
        return false;
    }

    private static bool IsStaticMember(Symbol member) => member switch
    {
        FieldSymbol f => f.IsStatic,
        MethodSymbol m => m.IsStatic,
        PropertySymbol p => p.IsStatic,
        _ => false,
    };

    private static void SetMember(MemberExpression m, Symbol member)
    {
        m.Symbol = member;
        m.Type = ExpressionTypes.Compute(m);
    }

    private void CheckSuperMember(MemberExpression m)
    {
        var owner = EnclosingMemberScope();
        if (owner is null || owner.IsStatic || owner.OwnerClass?.BaseType is null)
        {
            _diagnostics.Error(m.Position, Messages.SuperNotAvailable);
            return;
        }
        if (owner.OwnerClass.BaseClass is { } baseClass && baseClass.FindMember(m.Name) is { } member) SetMember(m, member);
    }

    private void CheckCall(CallExpression c)
    {
        foreach (var argument in c.Arguments) CheckExpression(argument);
        switch (c.Callee)
        {
            case SuperExpression s:
                _diagnostics.Error(s.Position, Messages.Generic("JS1316", "'super(...)' must be the first statement of a constructor"));
                return;
            case Identifier id:
                BindIdentifier(id);
                break;
            default:
                CheckExpression(c.Callee);
                break;
        }
        switch (SymbolOf(c.Callee))
        {
            case FunctionSymbol f:
                c.Type = f.ReturnType;
                _functionTypes.RecordCall(f, c);
                _directCalls.Add((c, f.Node));
                break;
            case MethodSymbol { Overloads.Count: 1 } m:
                if (!m.Overloads[0].Parameters.Any(p => p.IsParamArray)) CheckArgumentCount(c, m.Name, m.Overloads[0].Parameters.Count);
                _directCalls.Add((c, m.Overloads[0]));
                c.Type = ResolveType(m.Overloads[0].ReturnType);
                break;
            case TypeSymbol t:
                if (c.Arguments.Count != 1) _diagnostics.Error(c.Position, Messages.Generic("JS1317", "A type conversion takes one argument"));
                c.Type = t.Type;
                break;
            case null when c.Callee is MemberExpression { Target: var target } member:
                if (SymbolOf(target) is TypeSymbol { Type: ClrType staticType }) BindClrCall(c, member, staticType, isStatic: true);
                else if (target.Type is ClrType instanceType && SymbolOf(target) is not TypeSymbol) BindClrCall(c, member, instanceType, isStatic: false);
                break;
        }
        if (_mathIsOnlyRead && MathIntrinsics.MethodOf(c) is not null) c.Type = JsType.Double;
    }

    private void CheckArgumentCount(CallExpression c, string name, int parameterCount)
    {
        if (c.Arguments.Count > parameterCount) _diagnostics.Error(c.Position, Messages.WrongArgumentCount(name, parameterCount));
    }

    /// <summary>The lengths in "new T[a, b]" or the indices in "m[i, j]": the parts of a comma expression.</summary>
    public static IReadOnlyList<Expression> Lengths(Expression index) => index is CommaExpression c ? c.Expressions : [index];

    private void CheckNew(NewExpression n)
    {
        foreach (var argument in n.Arguments) CheckExpression(argument);
        if (n.Callee is IndexExpression { Target: var elementName } sized && TypeNameOf(elementName) is { } elementType)
        {
            CheckExpression(sized.Index);
            n.Type = new ArrayType(ArrayOf(elementType, n.ElementDimensions), Lengths(sized.Index).Count);
            return;
        }
        CheckExpression(n.Callee);
        switch (SymbolOf(n.Callee))
        {
            case TypeSymbol { Type: ScriptClassType { Class: var c } }:
                if (c.IsInterface || c.IsEnum || c.Class!.Header.Has(Modifiers.Abstract)) _diagnostics.Error(n.Position, Messages.CannotCreateInstance(c.FullName));
                n.Type = c.Type;
                break;
            case TypeSymbol { Type: ClrType { Symbol: var symbol } } when HasNoInstances(symbol):
                _diagnostics.Error(n.Position, Messages.CannotCreateInstance(symbol.ToDisplayString()));
                break;
            case TypeSymbol t:
                n.Type = t.Type;
                if (t.Type is ClrType clr) n.BoundConstructor = ChooseClrConstructor(clr, n.Arguments);
                break;
            case FunctionSymbol f:
                f.IsUsedAsValue = true;
                break;
        }
    }

    /// <summary>Static classes, interfaces and abstract classes of .NET cannot be constructed (interfaces are abstract).</summary>
    private static bool HasNoInstances(Microsoft.CodeAnalysis.ITypeSymbol type) =>
        type.IsStatic || type.IsAbstract;

    /// <summary>The element type of "new T[n]": T written as a name or a dotted name.</summary>
    private JsType? TypeNameOf(Expression expression)
    {
        string? name = DottedName(expression);
        if (name is null) return null;
        if (expression is Identifier id && Lookup(id.Name) is not (null or TypeSymbol or BuiltinSymbol)) return null;
        return ResolveTypeName(name, expression.Position, report: false);
    }

    private static string? DottedName(Expression expression) => expression switch
    {
        Identifier id => id.Name,
        MemberExpression { Target: var t, Name: var name } => DottedName(t) is { } prefix ? prefix + "." + name : null,
        _ => null,
    };
}
