using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>What a name in a script means.</summary>
public abstract class Symbol(string name)
{
    public string Name { get; } = name;
}

public enum VariableKind
{
    Local,
    Parameter,
    Global,
    Catch,

    /// <summary>A var at the top level of eval code: a property of the variable object of the code that called eval.</summary>
    Scope,
}

public sealed class VariableSymbol(string name, JsType type, VariableKind kind, bool isConst, string cSharpName) : Symbol(name)
{
    public JsType Type { get; set; } = type;

    public VariableKind Kind { get; } = kind;

    public bool IsConst { get; } = isConst;

    public string CSharpName { get; } = cSharpName;
}

/// <summary>A function declared with a name: a constant, called directly when possible.</summary>
public sealed class FunctionSymbol(string name, FunctionNode node, bool isGlobal, string cSharpName) : Symbol(name)
{
    public FunctionNode Node { get; } = node;

    public bool IsGlobal { get; } = isGlobal;

    public string CSharpName { get; } = cSharpName;

    /// <summary>The JSFunction value, created when the function is used other than by a direct call.</summary>
    public string ValueName => CSharpNames.Generated("value", Name);

    public bool IsUsedAsValue { get; set; }

    /// <summary>Assigned to (outside fast mode): its value is a variable, and calls go through it.</summary>
    public bool IsReassigned { get; set; }

    /// <summary>The declared return type (resolved when the function is declared, so calls before it see it).</summary>
    public JsType ReturnType { get; set; } = JsType.Object;
}

public sealed class FieldSymbol(string name, ScriptClass owner, JsType type, bool isStatic, bool isConst, string cSharpName) : Symbol(name)
{
    public ScriptClass Owner { get; } = owner;

    public JsType Type { get; set; } = type;

    public bool IsStatic { get; } = isStatic;

    public bool IsConst { get; } = isConst;

    public string CSharpName { get; } = cSharpName;
}

public sealed class MethodSymbol(string name, ScriptClass owner, string cSharpName) : Symbol(name)
{
    public ScriptClass Owner { get; } = owner;

    public List<FunctionNode> Overloads { get; } = [];

    public string CSharpName { get; } = cSharpName;

    public bool IsStatic => Overloads[0].Header.Has(Modifiers.Static);
}

public sealed class PropertySymbol(string name, ScriptClass owner, string cSharpName) : Symbol(name)
{
    public ScriptClass Owner { get; } = owner;

    public FunctionNode? Getter { get; set; }

    public FunctionNode? Setter { get; set; }

    public JsType Type { get; set; } = JsType.Object;

    public string CSharpName { get; } = cSharpName;

    public bool IsStatic => (Getter ?? Setter)!.Header.Has(Modifiers.Static);
}

public sealed class TypeSymbol(string name, JsType type) : Symbol(name)
{
    public JsType Type { get; } = type;
}

public sealed class NamespaceSymbol(string fullName) : Symbol(fullName)
{
    public string FullName { get; } = fullName;
}

/// <summary>A property or field of a .NET type, bound when the program is compiled.</summary>
public sealed class ClrMemberSymbol(Microsoft.CodeAnalysis.ISymbol member, JsType type) : Symbol(member.Name)
{
    public Microsoft.CodeAnalysis.ISymbol Member { get; } = member;

    public JsType Type { get; } = type;

    public bool IsStatic => Member.IsStatic;

    public bool IsWritable => Member switch
    {
        Microsoft.CodeAnalysis.IPropertySymbol p => p.SetMethod is { DeclaredAccessibility: Microsoft.CodeAnalysis.Accessibility.Public },
        Microsoft.CodeAnalysis.IFieldSymbol f => !f.IsReadOnly && !f.IsConst,
        _ => false,
    };

    public string ContainingType => Member.ContainingType.ToDisplayString(Microsoft.CodeAnalysis.SymbolDisplayFormat.FullyQualifiedFormat);
}

/// <summary>A method of a .NET type chosen for a call when the program is compiled.</summary>
public sealed class ClrMethodSymbol(Microsoft.CodeAnalysis.IMethodSymbol method) : Symbol(method.Name)
{
    public Microsoft.CodeAnalysis.IMethodSymbol Method { get; } = method;
}

/// <summary>A global built-in such as Math or parseInt.</summary>
public sealed class BuiltinSymbol(string name) : Symbol(name);

/// <summary>The arguments object of the function the name is used in, outside fast mode.</summary>
public sealed class ArgumentsSymbol() : Symbol("arguments");

/// <summary>A name declared nowhere, outside fast mode (or under typeof): a property of the global object of the realm.</summary>
public sealed class GlobalPropertySymbol(string name) : Symbol(name);

/// <summary>A name looked up at run time in the scope chain: inside with, in eval code, or declared nowhere in code eval may reach.</summary>
public sealed class ScopeNameSymbol(string name) : Symbol(name);
