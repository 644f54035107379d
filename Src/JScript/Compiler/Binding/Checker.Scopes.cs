using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    /// <summary>
    /// Declares a function's nested function declarations, then its var statements (JScript hoisting): a var of a
    /// function's name without a value or a type is that function.
    /// </summary>
    private void HoistInto(FunctionScope scope, IReadOnlyList<Statement> statements, VariableKind kind)
    {
        HoistInto(scope, statements, kind, functions: true);
        HoistInto(scope, statements, kind, functions: false);
    }

    private void HoistInto(FunctionScope scope, IEnumerable<Statement> statements, VariableKind kind, bool functions)
    {
        foreach (var statement in statements) Hoist(scope, statement, kind, functions);
    }

    private void Hoist(FunctionScope scope, Statement? statement, VariableKind kind, bool functions)
    {
        switch (statement)
        {
            case VariableStatement v:
                if (functions) break;
                foreach (var declarator in v.Declarators) DeclareVariable(scope, declarator, v.IsConst, kind, declarator.Initializer is not null);
                break;
            case FunctionDeclaration f:
                if (functions) DeclareFunction(scope, f.Function, kind == VariableKind.Global);
                break;
            case BlockStatement b:
                HoistInto(scope, b.Body, kind, functions);
                break;
            case IfStatement i:
                Hoist(scope, i.Then, kind, functions);
                Hoist(scope, i.Else, kind, functions);
                break;
            case ForStatement f:
                if (f.Init is VariableStatement init) Hoist(scope, init, kind, functions);
                Hoist(scope, f.Body, kind, functions);
                break;
            case ForInStatement f:
                if (f.Left is VariableDeclarator d && !functions) DeclareVariable(scope, d, isConst: false, kind, assigned: true);
                Hoist(scope, f.Body, kind, functions);
                break;
            case LoopStatement loop:
                Hoist(scope, loop.Body, kind, functions);
                break;
            case LabeledStatement l:
                Hoist(scope, l.Body, kind, functions);
                break;
            case TryStatement t:
                Hoist(scope, t.Block, kind, functions);
                Hoist(scope, t.Handler, kind, functions);
                Hoist(scope, t.Finalizer, kind, functions);
                break;
            case SwitchStatement s:
                foreach (var c in s.Cases) HoistInto(scope, c.Body, kind, functions);
                break;
            case WithStatement w:
                Hoist(scope, w.Body, kind, functions);
                break;
        }
    }

    private void DeclareVariable(FunctionScope scope, VariableDeclarator declarator, bool isConst, VariableKind kind, bool assigned)
    {
        var type = ResolveValueType(declarator.TypeAnnotation);
        if (scope.Names.TryGetValue(declarator.Name, out var existing))
        {
            if (existing is FunctionSymbol function && !isConst && declarator.TypeAnnotation is null)
            {
                if (assigned && _options.Fast) _diagnostics.Error(declarator.Position, Messages.AssignToFunction(declarator.Name));
                else if (assigned) (declarator.Symbol, function.IsReassigned, function.IsUsedAsValue) = (function, true, true);
                return;
            }
            if (existing is VariableSymbol variable && !isConst && !variable.IsConst && (declarator.TypeAnnotation is null || variable.Type.Equals(type)))
            {
                declarator.Symbol = variable;
                _inference.RecordDeclarator(variable, declarator, scope);
                return;
            }
            _diagnostics.Error(declarator.Position, Messages.VariableRedeclared(declarator.Name));
            declarator.Symbol = existing as VariableSymbol;
            return;
        }
        var symbol = new VariableSymbol(declarator.Name, type, kind, isConst, CSharpNames.Escape(declarator.Name));
        scope.Names.Add(declarator.Name, symbol);
        scope.Variables.Add(symbol);
        declarator.Symbol = symbol;
        _inference.RecordDeclarator(symbol, declarator, scope);
    }

    private void DeclareFunction(FunctionScope scope, FunctionNode function, bool isGlobal)
    {
        string name = function.Name!;
        var symbol = new FunctionSymbol(name, function, isGlobal, CSharpNames.Escape(name)) { ReturnType = ResolveType(function.ReturnType) };
        // A function eval or with may reach by name is a variable of its scope; one at the top level of eval code
        // is declared in the caller's scope; a global one, or one of a procedure, is a property of the global object.
        if (scope.HasVariableObject || scope.BindsGlobals) (symbol.IsUsedAsValue, symbol.IsReassigned) = (true, true);
        if (scope.Kind == FunctionKind.GlobalCode && (_options.EvalCode || _namesAtRunTime)) symbol.IsUsedAsValue = true;
        if (scope.Names.TryGetValue(name, out var existing) && existing is FunctionSymbol earlier)
        {
            // The last declaration of a name in a scope is the function.
            scope.Functions.Remove(earlier);
            scope.Names[name] = symbol;
        }
        else if (!scope.Names.TryAdd(name, symbol))
        {
            _diagnostics.Error(function.Position, Messages.Redefinition(name));
            return;
        }
        scope.Functions.Add(symbol);
        _declaredFunctions.Add(symbol);
    }

    /// <summary>Creates the scope of a function: its parameters, hoisted variables and functions.</summary>
    private FunctionScope CreateFunctionScope(FunctionNode function, FunctionScope parent, FunctionKind kind, ScriptClass? owner, bool isStatic)
    {
        var scope = new FunctionScope(parent, kind, owner, isStatic);
        function.Scope = scope;
        if (!_options.Fast && function.Body is { } body && DynamicNames.Reach(body))
        {
            scope.HasVariableObject = true;
            scope.UsesThis = scope.HasThisParameter;
            scope.CallsEval = DynamicNames.CallEval(body);
            // Eval code sees the caller's arguments object.
            if (scope.CallsEval && scope.HasThisParameter) scope.UsesArguments = true;
        }
        scope.BindsGlobals = !_options.Fast && kind == FunctionKind.Method && isStatic && owner is not null && owner.FullName + "." + function.Name == _options.Procedure;
        foreach (var parameter in function.Parameters)
        {
            var symbol = new VariableSymbol(parameter.Name, ResolveValueType(parameter.TypeAnnotation), VariableKind.Parameter, isConst: false, CSharpNames.Escape(parameter.Name));
            parameter.Symbol = symbol;
            if (!scope.Names.TryAdd(parameter.Name, symbol)) _diagnostics.Error(parameter.Position, Messages.Redefinition(parameter.Name));
        }
        scope.ReturnType = kind is FunctionKind.Constructor or FunctionKind.Setter ? JsType.Void : ResolveType(function.ReturnType);
        if (function.Body is not null) HoistInto(scope, function.Body, VariableKind.Local);
        if (scope.HasVariableObject || scope.BindsGlobals) scope.Variables.ForEach(_inference.Exclude);
        return scope;
    }
}
