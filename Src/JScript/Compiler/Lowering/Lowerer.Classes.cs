using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    private const string FieldInitializerName = "__InitializeFields";

    private void EmitTypeDeclaration(CSharpWriter w, ScriptClass scriptClass)
    {
        if (scriptClass.Package is not null)
        {
            w.Line("namespace " + CSharpNames.EscapeDotted(scriptClass.Package));
            w.OpenBrace();
        }
        if (scriptClass.Declaration is EnumDeclaration e) EmitEnum(w, scriptClass, e);
        else EmitClass(w, scriptClass, scriptClass.Class!);
        if (scriptClass.Package is not null) w.CloseBrace();
    }

    private static string Access(DeclarationHeader header) =>
        header.Has(Modifiers.Private) ? "private" :
        header.Has(Modifiers.Protected) && header.Has(Modifiers.Internal) ? "protected internal" :
        header.Has(Modifiers.Protected) ? "protected" :
        header.Has(Modifiers.Internal) ? "internal" : "public";

    private void EmitAttributes(CSharpWriter w, DeclarationHeader header)
    {
        foreach (var attribute in header.Attributes.Where(a => a.Type is ClrType))
        {
            string type = ((ClrType)attribute.Type!).TypeOfName;
            w.Line("[" + type + "(" + string.Join(", ", attribute.Arguments.Select(Emit)) + ")]", attribute.Position);
        }
    }

    private void EmitEnum(CSharpWriter w, ScriptClass scriptClass, EnumDeclaration declaration)
    {
        EmitAttributes(w, declaration.Header);
        string baseType = EnumBaseType(declaration);
        w.Line(Access(declaration.Header) + " enum " + CSharpNames.Escape(scriptClass.Name) + baseType, declaration.Position);
        w.OpenBrace();
        foreach (var member in declaration.Members)
        {
            string value = member.Value is null ? "" : " = " + EnumValue(member.Value);
            w.Line(CSharpNames.Escape(member.Name) + value + ",", member.Position);
        }
        w.CloseBrace();
    }

    private static string EnumBaseType(EnumDeclaration declaration) => declaration.Class?.Members is null || declaration.BaseType is null
        ? ""
        : " : " + declaration.BaseType.Name switch
        {
            "int" => "int",
            "long" or "Int64" => "long",
            "short" or "Int16" => "short",
            "byte" or "Byte" => "byte",
            "uint" or "UInt32" => "uint",
            "ulong" or "UInt64" => "ulong",
            "ushort" or "UInt16" => "ushort",
            "sbyte" or "SByte" => "sbyte",
            _ => "int",
        };

    private static string EnumValue(Expression value) => value switch
    {
        NumberLiteral n => ((long)n.Value).ToString(System.Globalization.CultureInfo.InvariantCulture),
        UnaryExpression { Operand: NumberLiteral n } => "-" + ((long)n.Value).ToString(System.Globalization.CultureInfo.InvariantCulture),
        _ => "0",
    };

    private void EmitClass(CSharpWriter w, ScriptClass scriptClass, ClassDeclaration declaration)
    {
        EmitAttributes(w, declaration.Header);
        w.Line(ClassHeader(scriptClass, declaration), declaration.Position);
        w.OpenBrace();
        var saved = _scope;
        var fields = declaration.Members.OfType<VariableStatement>().ToList();
        foreach (var f in fields) EmitFields(w, scriptClass, f);
        if (scriptClass.IsExpando && scriptClass.BaseClass?.IsExpando != true)
        {
            w.Line("private readonly " + R + ".JSObject __expando = new " + R + ".JSObject();");
            w.Line(R + ".JSObject " + R + ".IExpando.ExpandoProperties => __expando;");
        }
        bool hasFieldInitializers = fields.Any(f => !f.Header.Has(Modifiers.Static) && f.Declarators.Any(d => d.Initializer is not null));
        if (hasFieldInitializers) EmitFieldInitializerMethod(w, scriptClass, fields);
        EmitFunctionMembers(w, scriptClass, declaration, hasFieldInitializers);
        _scope = saved;
        w.CloseBrace();
    }

    private static string ClassHeader(ScriptClass scriptClass, ClassDeclaration declaration)
    {
        var header = declaration.Header;
        string modifiers = Access(header) == "private" ? "internal" : Access(header);
        if (header.Has(Modifiers.Abstract)) modifiers += " abstract";
        if (header.Has(Modifiers.Final)) modifiers += " sealed";
        var bases = new List<string>();
        if (scriptClass.BaseType is { } b) bases.Add(BaseName(b));
        bases.AddRange(scriptClass.Interfaces.Select(BaseName));
        if (scriptClass.IsExpando && scriptClass.BaseClass?.IsExpando != true) bases.Add(R + ".IExpando");
        string kind = declaration.IsInterface ? " interface " : " class ";
        return modifiers + kind + CSharpNames.Escape(scriptClass.Name) + (bases.Count > 0 ? " : " + string.Join(", ", bases) : "");
    }

    private static string BaseName(JsType type) => type switch
    {
        ClrType c => c.TypeOfName,
        ScriptClassType s => s.TypeOfName,
        _ => "object",
    };

    private FunctionScope MemberScope(ScriptClass scriptClass, bool isStatic) =>
        new(_program.GlobalScope, FunctionKind.Method, scriptClass, isStatic);

    private void EmitFields(CSharpWriter w, ScriptClass scriptClass, VariableStatement fields)
    {
        bool isStatic = fields.Header.Has(Modifiers.Static);
        _scope = MemberScope(scriptClass, isStatic);
        EmitAttributes(w, fields.Header);
        foreach (var declarator in fields.Declarators)
        {
            var field = (FieldSymbol)declarator.Symbol!;
            string modifiers = Access(fields.Header) + (isStatic ? " static" : "") + (isStatic && fields.IsConst ? " readonly" : "") + (fields.Header.Has(Modifiers.Hide) ? " new" : "");
            string initializer = isStatic && declarator.Initializer is not null ? EmitAs(declarator.Initializer, field.Type) : Conversions.DefaultValue(field.Type);
            w.Line(modifiers + " " + field.Type.CSharpName + " " + field.CSharpName + " = " + initializer + ";", declarator.Position);
        }
    }

    /// <summary>Instance field initializers run at the start of every constructor.</summary>
    private void EmitFieldInitializerMethod(CSharpWriter w, ScriptClass scriptClass, List<VariableStatement> fields)
    {
        _scope = MemberScope(scriptClass, isStatic: false);
        w.Line("private void " + FieldInitializerName + "()");
        w.OpenBrace();
        foreach (var declarator in fields.Where(f => !f.Header.Has(Modifiers.Static)).SelectMany(f => f.Declarators).Where(d => d.Initializer is not null))
        {
            var field = (FieldSymbol)declarator.Symbol!;
            w.Line("this." + field.CSharpName + " = " + EmitAs(declarator.Initializer!, field.Type) + ";", declarator.Position);
        }
        w.CloseBrace();
    }

    private void EmitFunctionMembers(CSharpWriter w, ScriptClass scriptClass, ClassDeclaration declaration, bool hasFieldInitializers)
    {
        var emittedProperties = new HashSet<string>(StringComparer.Ordinal);
        foreach (var function in declaration.Members.OfType<FunctionDeclaration>().Select(f => f.Function))
        {
            if (function.Accessor != AccessorKind.None)
            {
                if (emittedProperties.Add(function.Name!)) EmitProperty(w, scriptClass, (PropertySymbol)scriptClass.Members[function.Name!]);
            }
            else if (function.Name == scriptClass.Name)
            {
                EmitConstructor(w, scriptClass, function, hasFieldInitializers);
            }
            else
            {
                EmitMethod(w, scriptClass, function);
            }
        }
        if (!declaration.IsInterface && scriptClass.Constructors.Count == 0)
        {
            w.Line("public " + CSharpNames.Escape(scriptClass.Name) + "()" + (hasFieldInitializers ? " { " + FieldInitializerName + "(); }" : " { }"));
        }
    }

    private string MethodModifiers(ScriptClass scriptClass, FunctionNode function)
    {
        var header = function.Header;
        if (scriptClass.IsInterface) return "";
        string access = Access(header) + " ";
        if (header.Has(Modifiers.Static)) return access + "static ";
        if (header.Has(Modifiers.Abstract)) return access + "abstract ";
        bool isFinal = header.Has(Modifiers.Final) || scriptClass.Class!.Header.Has(Modifiers.Final);
        bool overrides = header.Has(Modifiers.Override) || (!header.Has(Modifiers.Hide) && OverridesBase(scriptClass, function));
        if (overrides) return access + (isFinal && !scriptClass.Class!.Header.Has(Modifiers.Final) ? "sealed override " : "override ");
        if (header.Has(Modifiers.Hide)) return access + (isFinal || header.Has(Modifiers.Private) ? "new " : "new virtual ");
        return access + (isFinal || header.Has(Modifiers.Private) ? "" : "virtual ");
    }

    /// <summary>Whether a base class has a virtual member of the same name and parameter count.</summary>
    private bool OverridesBase(ScriptClass scriptClass, FunctionNode function)
    {
        int count = function.Accessor == AccessorKind.None ? function.Parameters.Count : -1;
        for (ScriptClass? c = scriptClass; c is not null; c = c.BaseClass)
        {
            if (c != scriptClass && c.Members.TryGetValue(function.Name!, out var member))
            {
                return member switch
                {
                    MethodSymbol m => count >= 0 && m.Overloads.Any(o => o.Parameters.Count == count && !o.Header.Has(Modifiers.Static) && !o.Header.Has(Modifiers.Private)),
                    PropertySymbol => count < 0,
                    _ => false,
                };
            }
            if (c.BaseType is ClrType clr) return ClrHasVirtual(clr.Symbol, function.Name!, count);
        }
        return ClrHasVirtual(_types.Special(SpecialType.System_Object), function.Name!, count);
    }

    private static bool ClrHasVirtual(ITypeSymbol type, string name, int parameterCount)
    {
        for (ITypeSymbol? t = type; t is not null; t = t.BaseType)
        {
            foreach (var member in t.GetMembers(name))
            {
                bool isVirtual = (member.IsVirtual || member.IsAbstract || member.IsOverride) && !member.IsSealed;
                if (!isVirtual) continue;
                if (member is IMethodSymbol m && m.Parameters.Length == parameterCount) return true;
                if (member is IPropertySymbol && parameterCount < 0) return true;
            }
        }
        return false;
    }

    private void EmitMethod(CSharpWriter w, ScriptClass scriptClass, FunctionNode function)
    {
        EmitAttributes(w, function.Header);
        string signature = MethodModifiers(scriptClass, function) + FunctionSignature(function, CSharpNames.Escape(function.Name!));
        if (function.Body is null)
        {
            w.Line(signature + ";", function.Position);
            return;
        }
        w.Line(KeepFrame + signature, function.Position);
        EmitFunctionBlock(w, function);
    }

    private void EmitProperty(CSharpWriter w, ScriptClass scriptClass, PropertySymbol property)
    {
        var first = (property.Getter ?? property.Setter)!;
        EmitAttributes(w, first.Header);
        w.Line(MethodModifiers(scriptClass, first) + property.Type.CSharpName + " " + property.CSharpName, first.Position);
        w.OpenBrace();
        if (property.Getter is { } getter) EmitAccessor(w, "get", getter);
        if (property.Setter is { } setter) EmitAccessor(w, "set", setter);
        w.CloseBrace();
    }

    private void EmitAccessor(CSharpWriter w, string keyword, FunctionNode accessor)
    {
        if (accessor.Body is null)
        {
            w.Line(keyword + ";", accessor.Position);
            return;
        }
        w.Line(keyword, accessor.Position);
        Action<CSharpWriter>? prologue = null;
        if (keyword == "set" && accessor.Parameters[0].Symbol is VariableSymbol parameter && parameter.CSharpName is not ("@value" or "value"))
        {
            prologue = p => p.Line(parameter.Type.CSharpName + " " + parameter.CSharpName + " = value;");
        }
        EmitFunctionBlock(w, accessor, prologue);
    }

    private void EmitConstructor(CSharpWriter w, ScriptClass scriptClass, FunctionNode constructor, bool hasFieldInitializers)
    {
        if (constructor.Header.Has(Modifiers.Static))
        {
            w.Line("static " + CSharpNames.Escape(scriptClass.Name) + "()", constructor.Position);
            EmitFunctionBlock(w, constructor);
            return;
        }
        var parameters = string.Join(", ", constructor.Parameters.Select(ParameterDeclaration));
        var body = constructor.Body ?? [];
        string baseCall = "";
        _scope = constructor.Scope!;
        if (body.Count > 0 && Checker.IsSuperCall(body[0]))
        {
            var superCall = (CallExpression)((ExpressionStatement)body[0]).Expression;
            baseCall = " : base(" + BaseConstructorArguments(scriptClass, superCall.Arguments) + ")";
        }
        EmitAttributes(w, constructor.Header);
        w.Line(Access(constructor.Header) + " " + CSharpNames.Escape(scriptClass.Name) + "(" + parameters + ")" + baseCall, constructor.Position);
        EmitFunctionBlock(w, constructor, hasFieldInitializers ? p => p.Line(FieldInitializerName + "();") : null, skipFirst: baseCall.Length > 0);
    }

    private string BaseConstructorArguments(ScriptClass scriptClass, IReadOnlyList<Expression> arguments)
    {
        if (scriptClass.BaseClass is { Constructors.Count: 1 } baseClass) return DirectArguments(baseClass.Constructors[0], arguments);
        return string.Join(", ", arguments.Select(Emit));
    }
}
