using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Runtime;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private static readonly HashSet<string> UnsupportedGlobals = new(StringComparer.Ordinal)
    {
        "eval", "ActiveXObject", "GetObject",
    };

    /// <summary>The function of <see cref="JScriptOptions.Print"/>.</summary>
    public const string PrintName = "print";

    private static readonly HashSet<string> BuiltinGlobals = new(Realm.GlobalNames, StringComparer.Ordinal);

    /// <summary>Binds a name: variables and functions up the scope chain, class members, globals, script classes, built-ins, types, namespaces.</summary>
    private Symbol? Lookup(string name)
    {
        for (var scope = _scope; scope is not null; scope = scope.Parent)
        {
            for (int i = _catchLayers.Count - 1; i >= 0; i--)
            {
                if (_catchLayers[i].Scope == scope && _catchLayers[i].Variable.Name == name) return _catchLayers[i].Variable;
            }
            if (scope.Names.TryGetValue(name, out var symbol)) return symbol;
            if (scope.IsClassMember && scope.OwnerClass?.FindMember(name) is { } member) return member;
        }
        if (FindScriptClass(name) is { } scriptClass) return new TypeSymbol(name, scriptClass.Type);
        if (BuiltinGlobals.Contains(name) || (name == PrintName && _options.Print)) return new BuiltinSymbol(name);
        if (BuiltinType(name) is { } builtinType) return new TypeSymbol(name, builtinType);
        if (FindClrType(name) is { } clr) return new TypeSymbol(name, clr);
        if (_packages.Contains(name) || _types.NamespaceExists(name)) return new NamespaceSymbol(name);
        return null;
    }

    /// <summary>The operand of typeof, if a name declared nowhere: a property of the global object, undefined if it has none.</summary>
    private bool TryBindAsGlobalProperty(Identifier identifier)
    {
        if (Lookup(identifier.Name) is not null || IsUnsupported(identifier.Name) || (identifier.Name == "arguments" && _scope.HasThisParameter)) return false;
        identifier.Symbol = LooksUpNames ? new ScopeNameSymbol(identifier.Name) : new GlobalPropertySymbol(identifier.Name);
        identifier.Type = ExpressionTypes.Compute(identifier);
        return true;
    }

    private void BindIdentifier(Identifier identifier)
    {
        if (identifier.Name == "arguments" && Lookup("arguments") is null && !_options.Fast && _scope.HasThisParameter)
        {
            _scope.UsesArguments = true;
            identifier.Symbol = new ArgumentsSymbol();
            identifier.Type = JsType.Object;
            return;
        }
        if (identifier.Name == "arguments" && Lookup("arguments") is null && _options.EvalCode)
        {
            // The arguments object of the function that called eval.
            identifier.Symbol = new ScopeNameSymbol(identifier.Name);
            identifier.Type = JsType.Object;
            return;
        }
        if (identifier.Name == "arguments" && Lookup("arguments") is null)
        {
            _diagnostics.Error(identifier.Position, Messages.ArgumentsNotAvailable);
            return;
        }
        if (IsUnsupported(identifier.Name) && Lookup(identifier.Name) is null or BuiltinSymbol)
        {
            _diagnostics.Error(identifier.Position, Messages.NotSupported("'" + identifier.Name + "'"));
            return;
        }
        var symbol = Lookup(identifier.Name);
        identifier.Symbol = symbol;
        if (_withDepth > 0 && symbol is null or VariableSymbol or FunctionSymbol or BuiltinSymbol { Name: not ("undefined" or "NaN" or "Infinity" or PrintName) })
        {
            // Inside with, the object's properties come before the variables.
            symbol = identifier.Symbol = new ScopeNameSymbol(identifier.Name);
        }
        else if (_scope.CallsEval && symbol is VariableSymbol { Kind: not VariableKind.Catch } or FunctionSymbol && !_scope.Names.ContainsKey(identifier.Name))
        {
            // A var of eval code may hide a variable of the code around the function.
            symbol = identifier.Symbol = new ScopeNameSymbol(identifier.Name);
        }
        switch (symbol)
        {
            case null when !_options.Fast:
                identifier.Symbol = LooksUpNames ? new ScopeNameSymbol(identifier.Name) : new GlobalPropertySymbol(identifier.Name);
                break;
            case VariableSymbol { Kind: VariableKind.Scope }:
                identifier.Symbol = new ScopeNameSymbol(identifier.Name);
                break;
            case null:
                _diagnostics.Error(identifier.Position, Messages.UndeclaredVariable(identifier.Name));
                break;
            case VariableSymbol v:
                _inference.RecordReference(v, identifier.Position, _scope);
                break;
            case FieldSymbol f:
                CheckInstanceAccess(identifier, f.IsStatic);
                break;
            case PropertySymbol p:
                CheckInstanceAccess(identifier, p.IsStatic);
                break;
            case MethodSymbol m:
                CheckInstanceAccess(identifier, m.IsStatic);
                break;
        }
        identifier.Type = ExpressionTypes.Compute(identifier);
    }

    /// <summary>eval outside fast mode is the global function, and a call of it by its name is direct eval.</summary>
    private bool IsUnsupported(string name) => UnsupportedGlobals.Contains(name) && (name != DynamicNames.EvalName || _options.Fast);

    /// <summary>Whether names the code does not declare are looked up at run time: in eval code, inside with, in code eval may reach.</summary>
    private bool LooksUpNames => _options.EvalCode || _withDepth > 0 || _scope.LooksUpNames;

    /// <summary>An unqualified instance member needs an instance method around it.</summary>
    private void CheckInstanceAccess(Identifier identifier, bool isStatic)
    {
        if (isStatic) return;
        var method = EnclosingMemberScope();
        if (method is null || method.IsStatic) _diagnostics.Error(identifier.Position, Messages.Generic("JS1318", "Instance member '" + identifier.Name + "' cannot be used in a static context"));
    }

    /// <summary>The scope of the class method that contains the current code, if any.</summary>
    private FunctionScope? EnclosingMemberScope()
    {
        for (var scope = _scope; scope is not null; scope = scope.Parent)
        {
            if (scope.IsClassMember) return scope;
        }
        return null;
    }
}
