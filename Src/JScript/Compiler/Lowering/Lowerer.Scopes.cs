using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>
/// Names looked up at run time: the scope chains of code that eval or with may reach (variable objects whose
/// properties read and write the C# variables, with objects), the global variables bound to the global object outside
/// fast mode, and the method eval code becomes.
/// </summary>
public sealed partial class Lowerer
{
    private const string EvalScope = "__scope";
    private const string EvalThis = "__this";
    private const string EvalCompletion = "__completion";

    /// <summary>The global scope class's cache of the code eval and the Function constructor compiled for the script (Runtime.EvalCache).</summary>
    private const string EvalCodesField = "__evalCodes";

    /// <summary>The C# locals of the scope chains around the code, innermost on top.</summary>
    private readonly Stack<string> _chains = new();

    /// <summary>A variable as a property of a variable object: its name, a read of it, what a write assigns (null if read-only) and its type.</summary>
    private sealed record Binding(string Name, string Get, string? Target, JsType Type);

    /// <summary>The scope chain names are looked up in; the global object alone at the top level.</summary>
    /// <summary>The with statements around the code in its own function: a var's value there goes to the name as the chain finds it.</summary>
    private int _withBodies;

    private string Chain => _chains.Count > 0 ? _chains.Peek() : R + ".Scope.Global";

    /// <summary>The scope chain, or null for the global object alone.</summary>
    private string ChainOrNull => _chains.Count > 0 ? _chains.Peek() : "null";

    private string ParentChain => _chains.Count > 1 ? _chains.ElementAt(1) : "null";

    /// <summary>Declares the chain of a function whose variables eval or with may reach; it is made once the function's variables are.</summary>
    private string EnterVariableScope(CSharpWriter w)
    {
        string name = NewTemp("scope");
        w.Line(R + ".Scope " + name + " = null!;");
        _chains.Push(name);
        return name;
    }

    private List<Binding> FunctionBindings(FunctionNode node)
    {
        var scope = node.Scope!;
        var bindings = node.Parameters.Select(p => VariableBinding((VariableSymbol)p.Symbol!)).Concat(DeclaredBindings(scope)).ToList();
        if (scope.UsesArguments) bindings.Add(new Binding("arguments", ArgumentsNames(scope).Object, ArgumentsNames(scope).Object, JsType.Object));
        return bindings;
    }

    /// <summary>The variables and functions a function declares.</summary>
    private List<Binding> DeclaredBindings(FunctionScope scope) =>
        [.. scope.Variables.Select(VariableBinding), .. scope.Functions.Select(f => FunctionBinding(f))];

    /// <summary>The global variables and the global functions used as values, as properties of the global object.</summary>
    private List<Binding> GlobalBindings()
    {
        var scope = _program.GlobalScope;
        var bindings = scope.Variables.Select(VariableBinding).ToList();
        bindings.AddRange(scope.Functions.Where(f => f.IsUsedAsValue).Select(f => FunctionBinding(f)));
        return bindings;
    }

    private Binding VariableBinding(VariableSymbol variable) =>
        new(variable.Name, Box(VariableReference(variable), variable.Type), variable.IsConst ? null : VariableReference(variable), variable.Type);

    private static Binding FunctionBinding(FunctionSymbol function) =>
        new(function.Name, FunctionValueReference(function), function.IsReassigned ? FunctionValueReference(function) : null, JsType.Object);

    /// <summary>The arguments of VariableObject.Bind: the names, their readers and their writers.</summary>
    private string BindingArrays(IReadOnlyList<Binding> bindings)
    {
        string value = NewTemp("value");
        string names = "new string[] { " + string.Join(", ", bindings.Select(b => Literals.String(b.Name))) + " }";
        string getters = "new global::System.Func<object?>[] { " + string.Join(", ", bindings.Select(b => "() => " + b.Get)) + " }";
        string setters = "new global::System.Action<object?>?[] { " + string.Join(", ", bindings.Select(b => b.Target is null ? "null" : value + " => " + b.Target + " = " + Convert(value, JsType.Object, b.Type))) + " }";
        return names + ", " + getters + ", " + setters;
    }

    private void EmitWith(CSharpWriter w, WithStatement with)
    {
        string name = NewTemp("with");
        w.OpenBrace();
        w.Line("var " + name + " = " + R + ".Scope.With(" + EmitAs(with.Target, JsType.Object) + ", " + ChainOrNull + ");", with.Position);
        _chains.Push(name);
        _withBodies++;
        EmitEmbedded(w, with.Body);
        _withBodies--;
        _chains.Pop();
        w.CloseBrace();
    }

    /// <summary>
    /// Eval code: a method of the scope it runs in and its receiver that declares the code's vars and functions in
    /// that scope, runs the statements and returns the value of the last expression statement run.
    /// </summary>
    private void EmitEvalCode(CSharpWriter w)
    {
        var scope = _program.GlobalScope;
        w.Line("public static object? __Eval(" + R + ".Scope " + EvalScope + ", object? " + EvalThis + ")");
        w.OpenBrace();
        _chains.Push(EvalScope);
        _labels = [];
        w.Line("object? " + EvalCompletion + " = " + R + ".Undefined.Value;");
        foreach (var variable in scope.Variables) w.Line(EvalScope + ".Declare(" + Literals.String(variable.Name) + ");");
        EmitHoistedDeclarations(w, scope);
        foreach (var function in scope.Functions) w.Line(EvalScope + ".DeclareFunction(" + Literals.String(function.Name) + ", " + FunctionValueReference(function) + ");");
        EmitStatements(w, _program.GlobalStatements);
        w.Line("return " + EvalCompletion + ";");
        _chains.Pop();
        w.CloseBrace();
    }
}
