using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public enum FunctionKind
{
    GlobalCode,
    Function,
    FunctionExpression,
    Method,
    Constructor,
    Getter,
    Setter,
}

/// <summary>The variables and nested functions of one function (JScript's var is function-scoped).</summary>
public sealed class FunctionScope(FunctionScope? parent, FunctionKind kind, ScriptClass? ownerClass, bool isStatic)
{
    public FunctionScope? Parent { get; } = parent;

    public FunctionKind Kind { get; } = kind;

    public ScriptClass? OwnerClass { get; } = ownerClass;

    /// <summary>True when 'this' is not an instance of <see cref="OwnerClass"/>.</summary>
    public bool IsStatic { get; } = isStatic;

    public Dictionary<string, Symbol> Names { get; } = new(StringComparer.Ordinal);

    public List<VariableSymbol> Variables { get; } = [];

    public List<FunctionSymbol> Functions { get; } = [];

    public JsType ReturnType { get; set; } = JsType.Object;

    /// <summary>The name of a named function expression, bound to the function itself.</summary>
    public VariableSymbol? SelfName { get; set; }

    /// <summary>Whether the body uses 'this' as its own receiver (plain functions only).</summary>
    public bool UsesThis { get; set; }

    /// <summary>Whether the body reads the arguments object (outside fast mode): the C# version then takes the arguments as an array.</summary>
    public bool UsesArguments { get; set; }

    /// <summary>
    /// Whether eval or with may reach the variables by name (outside fast mode): they are then properties of a
    /// variable object made when the function is entered, and the names it does not declare are looked up at run time.
    /// </summary>
    public bool HasVariableObject { get; set; }

    /// <summary>Whether the function is a procedure whose variables and functions are bound onto the global object (outside fast mode).</summary>
    public bool BindsGlobals { get; set; }

    /// <summary>Whether the function's own code calls eval directly: eval may then declare a name that hides a variable of the code around it.</summary>
    public bool CallsEval { get; set; }

    /// <summary>Whether the code's names, other than its own variables, are looked up in a scope chain at run time.</summary>
    public bool LooksUpNames => HasVariableObject || (Parent?.LooksUpNames ?? false);

    /// <summary>Whether the C# version of this function receives the receiver as a parameter.</summary>
    public bool HasThisParameter => Kind is FunctionKind.Function or FunctionKind.FunctionExpression;

    public bool IsClassMember => Kind is FunctionKind.Method or FunctionKind.Constructor or FunctionKind.Getter or FunctionKind.Setter;
}
