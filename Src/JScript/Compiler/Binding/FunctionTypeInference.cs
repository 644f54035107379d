using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>
/// Gives an untyped declared function Number parameters and a Number result when that cannot change what the script
/// does: it is only ever called directly, every call passes a number for each parameter, no code assigns to a
/// parameter, every return gives a number and its end cannot be reached.
/// </summary>
public sealed class FunctionTypeInference
{
    private readonly Dictionary<FunctionSymbol, List<CallExpression>> _calls = [];

    public void RecordCall(FunctionSymbol function, CallExpression call)
    {
        if (!_calls.TryGetValue(function, out var calls)) _calls[function] = calls = [];
        calls.Add(call);
    }

    /// <summary>Infers the functions' types, then refreshes the expression types of every body.</summary>
    public void Infer(IReadOnlyList<Statement> globalStatements, IReadOnlyList<ScriptClass> classes)
    {
        var bodies = Bodies(globalStatements, classes);
        var written = WrittenSymbols(bodies);
        var candidates = _calls.Keys.Where(f => IsEligible(f, written)).ToList();
        if (candidates.Count == 0) return;
        foreach (var function in candidates) Assume(function, JsType.Double);
        while (true)
        {
            foreach (var body in bodies) Refresh(body);
            var failed = candidates.Where(f => !Holds(f)).ToList();
            if (failed.Count == 0) return;
            foreach (var function in failed)
            {
                Assume(function, JsType.Object);
                candidates.Remove(function);
            }
        }
    }

    private void Assume(FunctionSymbol function, JsType type)
    {
        foreach (var parameter in function.Node.Parameters) ((VariableSymbol)parameter.Symbol!).Type = type;
        function.ReturnType = type;
        function.Node.Scope!.ReturnType = type;
        foreach (var call in _calls[function]) call.Type = type;
    }

    private static void Refresh(IReadOnlyList<Node> body)
    {
        foreach (var node in body) ExpressionTypes.Refresh(node);
    }

    private static bool IsEligible(FunctionSymbol function, HashSet<Symbol> written)
    {
        var node = function.Node;
        if (function.IsUsedAsValue || node.Scope!.HasVariableObject || !function.ReturnType.IsUntyped || node.ReturnType is not null || node.Body is not { Count: > 0 } body) return false;
        if (node.Parameters.Any(p => p.TypeAnnotation is not null || p.IsParamArray || written.Contains(p.Symbol!))) return false;
        return body[^1] is ReturnStatement { Value: not null } or ThrowStatement;
    }

    /// <summary>Whether every call passes numbers and every return of the body gives a number.</summary>
    private bool Holds(FunctionSymbol function)
    {
        int count = function.Node.Parameters.Count;
        if (_calls[function].Any(c => c.Arguments.Count != count || c.Arguments.Any(a => !a.Type.IsNumeric))) return false;
        return OwnNodes(function.Node.Body!).OfType<ReturnStatement>().All(r => r.Value is { Type.IsNumeric: true });
    }

    /// <summary>The variables that some code assigns, updates or enumerates into.</summary>
    private static HashSet<Symbol> WrittenSymbols(List<IReadOnlyList<Node>> bodies)
    {
        var result = new HashSet<Symbol>();
        foreach (var node in bodies.SelectMany(OwnNodes))
        {
            var target = node switch
            {
                AssignmentExpression a => a.Target,
                UpdateExpression u => u.Operand,
                ForInStatement f => f.Left,
                _ => null,
            };
            if (target is Identifier { Symbol: { } symbol }) result.Add(symbol);
        }
        return result;
    }

    /// <summary>The nodes of a body, nested functions left out.</summary>
    private static IEnumerable<Node> OwnNodes(IEnumerable<Node> body)
    {
        var pending = new Stack<Node>(body);
        while (pending.TryPop(out var node))
        {
            yield return node;
            foreach (var child in SyntaxChildren.Of(node)) pending.Push(child);
        }
    }

    /// <summary>Every body of the program, each without its nested functions: global code, functions, class members.</summary>
    private static List<IReadOnlyList<Node>> Bodies(IReadOnlyList<Statement> globalStatements, IReadOnlyList<ScriptClass> classes)
    {
        var result = new List<IReadOnlyList<Node>>();
        var pending = new Stack<IReadOnlyList<Node>>();
        pending.Push(globalStatements);
        foreach (var scriptClass in classes)
        {
            if (scriptClass.Class is { } declaration) pending.Push(declaration.Members);
        }
        while (pending.TryPop(out var body))
        {
            result.Add(body);
            foreach (var node in OwnNodes(body))
            {
                var nested = node switch
                {
                    FunctionDeclaration d => d.Function.Body,
                    FunctionExpression f => f.Function.Body,
                    _ => null,
                };
                if (nested is not null) pending.Push(nested);
            }
        }
        return result;
    }
}
