using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    private readonly Dictionary<FunctionScope, string> _thisNames = [];
    private readonly HashSet<FunctionScope> _lambdaScopes = [];
    private readonly HashSet<VariableSymbol> _accumulated = [];
    private readonly HashSet<VariableSymbol> _appended;

    private readonly Dictionary<FunctionScope, (string Array, string Object)> _argumentsNames = [];

    /// <summary>The function's own value, as the callee of the arguments object of a function that uses it.</summary>
    private readonly Dictionary<FunctionScope, string> _callees = [];

    /// <summary>The arguments object: the array of the call, the function, and its named parameters read and written by index.</summary>
    private string ArgumentsObject(FunctionNode node, string argumentsArray)
    {
        var parameters = node.Parameters.TakeWhile(p => !p.IsParamArray).Select(p => (VariableSymbol)p.Symbol!).ToList();
        string callee = _callees.GetValueOrDefault(node.Scope!, R + ".Undefined.Value");
        string head = "new " + R + ".ArgumentsObject(" + argumentsArray + ", " + callee + ", " + parameters.Count + ", ";
        if (parameters.Count == 0) return head + "null, null)";
        string index = NewTemp("index"), value = NewTemp("value");
        string read = index + " => " + index + " switch { " + string.Concat(parameters.Select((p, i) => i + " => " + Box(p.CSharpName, p.Type) + ", ")) + "_ => null }";
        string write = "(" + index + ", " + value + ") => { switch (" + index + ") { "
            + string.Concat(parameters.Select((p, i) => "case " + i + ": " + p.CSharpName + " = " + Convert(value, JsType.Object, p.Type) + "; break; ")) + "} }";
        return head + read + ", " + write + ")";
    }

    /// <summary>The C# names of the arguments array and the arguments object of a function that uses them.</summary>
    private (string Array, string Object) ArgumentsNames(FunctionScope scope)
    {
        if (!_argumentsNames.TryGetValue(scope, out var names))
        {
            names = (NewTemp("args"), NewTemp("arguments"));
            _argumentsNames[scope] = names;
        }
        return names;
    }

    private string ThisParameterName(FunctionScope scope)
    {
        if (!_thisNames.TryGetValue(scope, out string? name))
        {
            name = NewTemp("this");
            _thisNames[scope] = name;
        }
        return name;
    }

    /// <summary>Keeps a script function's own frame, and so its line, in stack traces.</summary>
    private const string KeepFrame = "[global::System.Runtime.CompilerServices.MethodImpl(global::System.Runtime.CompilerServices.MethodImplOptions.NoInlining)] ";

    private static string ReturnTypeName(FunctionScope scope) => scope.ReturnType == JsType.Void ? "void" : scope.ReturnType.CSharpName;

    /// <summary>"T name(params)" of a function lowered to a C# method or local function.</summary>
    private string FunctionSignature(FunctionNode node, string name)
    {
        var scope = node.Scope!;
        var parameters = new List<string>();
        if (scope.HasThisParameter && scope.UsesThis) parameters.Add("object? " + ThisParameterName(scope));
        if (scope.UsesArguments) parameters.Add("object?[] " + ArgumentsNames(scope).Array);
        else foreach (var parameter in node.Parameters) parameters.Add(ParameterDeclaration(parameter));
        return ReturnTypeName(scope) + " " + name + "(" + string.Join(", ", parameters) + ")";
    }

    private static string ParameterDeclaration(Parameter parameter)
    {
        var symbol = (VariableSymbol)parameter.Symbol!;
        return (parameter.IsParamArray ? "params " : "") + symbol.Type.CSharpName + " " + symbol.CSharpName;
    }

    /// <summary>The body of a function: hoisted variables, nested functions, statements, and a final return.</summary>
    private void EmitFunctionBlock(CSharpWriter w, FunctionNode node, Action<CSharpWriter>? prologue = null, bool skipFirst = false)
    {
        var saved = (_scope, _labels, _withBodies);
        _scope = node.Scope!;
        _labels = [];
        _withBodies = 0;
        w.OpenBrace();
        w.Line(R + ".StackGuard.Enter();");
        prologue?.Invoke(w);
        if (!_scope.HasVariableObject) _accumulated.UnionWith(StringAppends.Accumulated(node.Body ?? []));
        string? variables = _scope.HasVariableObject ? EnterVariableScope(w) : null;
        EmitHoistedDeclarations(w, _scope);
        if (variables is not null) w.Line(variables + " = new " + R + ".Scope(new " + R + ".VariableObject(" + BindingArrays(FunctionBindings(node)) + "), " + ParentChain + ");");
        if (_scope.BindsGlobals) w.Line(R + ".Realm.Current.Global.Bind(" + BindingArrays(DeclaredBindings(_scope)) + ");");
        EmitStatements(w, (node.Body ?? []).Skip(skipFirst ? 1 : 0));
        EmitFinalReturn(w);
        w.CloseBrace();
        if (variables is not null) _chains.Pop();
        (_scope, _labels, _withBodies) = saved;
    }

    /// <summary>The C# type of a declared function's value: any value once the script assigns to the function.</summary>
    private static string FunctionValueType(FunctionSymbol function) => function.IsReassigned ? "object?" : R + ".JSFunction";

    /// <summary>The body of a declared function; one that uses the arguments object takes its parameters from the array.</summary>
    private void EmitDeclaredFunctionBlock(CSharpWriter w, FunctionNode node) =>
        EmitFunctionBlock(w, node, node.Scope!.UsesArguments ? prologue => EmitLambdaPrologue(prologue, node, new(false, [ArgumentsNames(node.Scope!).Array])) : null);

    private void EmitHoistedDeclarations(CSharpWriter w, FunctionScope scope)
    {
        foreach (var variable in scope.Variables.Where(v => v.Kind != VariableKind.Scope))
        {
            w.Line(_accumulated.Contains(variable) ? R + ".StringAccumulator " + variable.CSharpName + " = new();"
                : _appended.Contains(variable) ? R + ".AppendableValue " + variable.CSharpName + " = new();"
                : variable.Type.CSharpName + " " + variable.CSharpName + " = " + Conversions.DefaultValue(variable.Type) + ";");
        }
        foreach (var function in scope.Functions.Where(f => f.IsUsedAsValue))
        {
            w.Line(FunctionValueType(function) + " " + function.ValueName + " = null!;");
        }
        foreach (var function in scope.Functions)
        {
            if (function.IsUsedAsValue) _callees[function.Node.Scope!] = FunctionValueReference(function);
            w.Line(KeepFrame + FunctionSignature(function.Node, function.CSharpName), function.Node.Position);
            EmitDeclaredFunctionBlock(w, function.Node);
        }
        foreach (var function in scope.Functions.Where(f => f.IsUsedAsValue))
        {
            w.Line(function.ValueName + " = " + FunctionValue(function, function.CSharpName) + ";");
        }
    }

    private void EmitFinalReturn(CSharpWriter w)
    {
        if (_lambdaScopes.Contains(_scope) || _scope.ReturnType.IsUntyped) w.Line("return " + R + ".Undefined.Value;");
        else if (_scope.ReturnType != JsType.Void) w.Line("return " + Conversions.DefaultValue(_scope.ReturnType) + ";");
    }

    /// <summary>The most arguments a call passes without an array (JSFunction.MaxFixedArguments).</summary>
    private const int MaxFixedArguments = 3;

    /// <summary>Whether the function's JSFunction takes its arguments without an array.</summary>
    private static bool TakesFixedArguments(FunctionNode node) =>
        node.Parameters.Count <= MaxFixedArguments && !node.Parameters.Any(p => p.IsParamArray);

    /// <summary>A JSFunction that calls a declared function with the fixed arguments or arguments from an array.</summary>
    private string FunctionValue(FunctionSymbol function, string callName)
    {
        var node = function.Node;
        var scope = node.Scope!;
        string thisName = NewTemp("this");
        var parameters = NewBodyParameters(TakesFixedArguments(node) && !scope.UsesArguments);
        var arguments = new List<string>();
        if (scope.HasThisParameter && scope.UsesThis) arguments.Add(thisName);
        if (scope.UsesArguments) arguments.Add(parameters.Names[0]);
        else for (int i = 0; i < node.Parameters.Count; i++) arguments.Add(ArgumentFrom(node.Parameters[i], parameters, i));
        string call = callName + "(" + string.Join(", ", arguments) + ")";
        string body = scope.ReturnType == JsType.Void ? "{ " + call + "; return " + R + ".Undefined.Value; }" : Box(call, scope.ReturnType);
        return "new " + R + ".JSFunction(" + Literals.String(function.Name) + ", " + node.Parameters.Count + ", (" + thisName + ", " + string.Join(", ", parameters.Names) + ") => " + body + ")";
    }

    /// <summary>The names a JSFunction body has after 'this': its fixed arguments, or the arguments array.</summary>
    private sealed record BodyParameters(bool Fixed, IReadOnlyList<string> Names);

    private BodyParameters NewBodyParameters(bool fixedArguments) =>
        fixedArguments ? new(true, [.. Enumerable.Range(0, MaxFixedArguments).Select(_ => NewTemp("arg"))]) : new(false, [NewTemp("args")]);

    /// <summary>A parameter's value: its fixed argument, or its element of the arguments array.</summary>
    private string ArgumentFrom(Parameter parameter, BodyParameters parameters, int index) =>
        parameters.Fixed
            ? Convert(parameters.Names[index], JsType.Object, ((VariableSymbol)parameter.Symbol!).Type)
            : ArgumentFromArray(parameter, parameters.Names[0], index);

    /// <summary>A function expression: a lambda inside a JSFunction.</summary>
    private string EmitFunctionExpression(FunctionExpression expression)
    {
        var node = expression.Function;
        var scope = node.Scope!;
        _lambdaScopes.Add(scope);
        string thisName = ThisParameterName(scope);
        string? self = scope.SelfName is not null ? SelfParameterName(scope) : scope.UsesArguments ? NewTemp("callee") : null;
        if (scope.UsesArguments) _callees[scope] = self!;
        var parameters = NewBodyParameters(scope.SelfName is null && TakesFixedArguments(node) && !scope.UsesArguments);
        var w = new CSharpWriter(_files);
        w.Indent();
        EmitFunctionBlock(w, node, prologue => EmitLambdaPrologue(prologue, node, parameters));
        string lambda = KeepFrame + "(" + thisName + ", " + string.Join(", ", parameters.Names) + ") =>\n" + w;
        string name = Literals.String(node.Name ?? "");
        if (self is null) return "new " + R + ".JSFunction(" + name + ", " + node.Parameters.Count + ", " + lambda + ")";
        return R + ".JSFunction.CreateSelfReferencing(" + name + ", " + node.Parameters.Count + ", " + self + " => " + lambda + ")";
    }

    /// <summary>A parameter's value taken from the arguments array of a JSFunction call.</summary>
    private string ArgumentFromArray(Parameter parameter, string argsName, int index)
    {
        var type = ((VariableSymbol)parameter.Symbol!).Type;
        if (parameter.IsParamArray) return R + ".ClrConversion.To<" + type.CSharpName + ">(" + R + ".Arguments.Rest(" + argsName + ", " + index + "))";
        return Convert(R + ".Arguments.Get(" + argsName + ", " + index + ")", JsType.Object, type);
    }

    private static string SelfParameterName(FunctionScope scope) => CSharpNames.Generated("self", scope.SelfName!.Name);

    private void EmitLambdaPrologue(CSharpWriter w, FunctionNode node, BodyParameters parameters)
    {
        for (int i = 0; i < node.Parameters.Count; i++)
        {
            var symbol = (VariableSymbol)node.Parameters[i].Symbol!;
            w.Line(symbol.Type.CSharpName + " " + symbol.CSharpName + " = " + ArgumentFrom(node.Parameters[i], parameters, i) + ";");
        }
        if (node.Scope!.SelfName is { } self) w.Line("object? " + self.CSharpName + " = " + SelfParameterName(node.Scope!) + ";");
        if (node.Scope!.UsesArguments) w.Line("object? " + ArgumentsNames(node.Scope!).Object + " = " + ArgumentsObject(node, parameters.Names[0]) + ";");
    }
}
