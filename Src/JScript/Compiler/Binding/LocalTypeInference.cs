using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>
/// Gives an untyped local variable a static type (Number, String or Boolean) when that cannot change what the
/// script does: it is not captured by a nested function, it is initialized before any use (at the top level of the
/// function, or in the head of a for loop that holds every use), and every assignment keeps it in that type.
/// </summary>
public sealed class LocalTypeInference
{
    private sealed class Usage(FunctionScope owner)
    {
        public FunctionScope Owner { get; } = owner;

        public List<VariableDeclarator> Declarators { get; } = [];

        public List<Expression> Writes { get; } = [];

        public List<SourcePosition> References { get; } = [];

        public bool IsExcluded { get; set; }
    }

    private readonly Dictionary<VariableSymbol, Usage> _usages = [];

    public void RecordDeclarator(VariableSymbol variable, VariableDeclarator declarator, FunctionScope scope)
    {
        if (variable.Kind != VariableKind.Local) return;
        var usage = UsageOf(variable, scope);
        usage.Declarators.Add(declarator);
        if (declarator.TypeAnnotation is not null || variable.IsConst) usage.IsExcluded = true;
    }

    public void RecordReference(VariableSymbol variable, SourcePosition position, FunctionScope from)
    {
        if (!_usages.TryGetValue(variable, out var usage)) return;
        usage.References.Add(position);
        if (usage.Owner != from) usage.IsExcluded = true;
    }

    /// <summary>An assignment or update of the variable.</summary>
    public void RecordWrite(VariableSymbol variable, Expression write)
    {
        if (_usages.TryGetValue(variable, out var usage)) usage.Writes.Add(write);
    }

    public void Exclude(VariableSymbol variable)
    {
        if (_usages.TryGetValue(variable, out var usage)) usage.IsExcluded = true;
    }

    private Usage UsageOf(VariableSymbol variable, FunctionScope scope)
    {
        if (!_usages.TryGetValue(variable, out var usage)) _usages[variable] = usage = new Usage(scope);
        return usage;
    }

    /// <summary>Infers the types of a function's locals and refreshes the body's expression types.</summary>
    public void Infer(FunctionScope scope, IReadOnlyList<Statement> body)
    {
        var topLevel = TopLevelDeclarators(body);
        var loopHeads = LoopHeadDeclarators(body);
        var candidates = new List<VariableSymbol>();
        foreach (var variable in scope.Variables)
        {
            if (Hypothesis(variable, topLevel, loopHeads) is JsType type)
            {
                variable.Type = type;
                candidates.Add(variable);
            }
        }
        if (candidates.Count == 0) return;
        while (true)
        {
            foreach (var statement in body) ExpressionTypes.Refresh(statement);
            var failed = candidates.Where(v => !WritesKeepType(v)).ToList();
            if (failed.Count == 0) return;
            foreach (var variable in failed)
            {
                variable.Type = JsType.Object;
                candidates.Remove(variable);
            }
        }
    }

    private JsType? Hypothesis(VariableSymbol variable, HashSet<VariableDeclarator> topLevel, Dictionary<VariableDeclarator, ForStatement> loopHeads)
    {
        if (!_usages.TryGetValue(variable, out var usage) || usage.IsExcluded || !variable.Type.IsUntyped) return null;
        var first = usage.Declarators.Where(d => d.Initializer is not null).MinBy(d => (d.Position.Line, d.Position.Column));
        if (first is null) return null;
        var end = LastPosition(first.Initializer!);
        if (usage.References.Any(r => !IsAfter(r, end))) return null;
        if (!topLevel.Contains(first))
        {
            if (!loopHeads.TryGetValue(first, out var loop)) return null;
            var loopEnd = LastPosition(loop);
            if (usage.References.Any(r => IsAfter(r, loopEnd))) return null;
        }
        var initial = first.Initializer!.Type;
        if (initial.IsNumeric) return JsType.Double;
        return initial == JsType.String || initial == JsType.Boolean ? initial : null;
    }

    private bool WritesKeepType(VariableSymbol variable)
    {
        var usage = _usages[variable];
        var type = variable.Type;
        foreach (var declarator in usage.Declarators)
        {
            if (declarator.Initializer is { } initializer && !Fits(type, initializer.Type)) return false;
        }
        foreach (var write in usage.Writes)
        {
            bool fits = write switch
            {
                AssignmentExpression { Operator: "=" } a => Fits(type, a.Value.Type),
                AssignmentExpression a => Fits(type, ExpressionTypes.Binary(a.Operator[..^1], type, a.Value.Type)),
                UpdateExpression => type == JsType.Double,
                _ => false,
            };
            if (!fits) return false;
        }
        return true;
    }

    private static bool Fits(JsType variable, JsType value) => value.Equals(variable) || (variable == JsType.Double && value.IsNumeric);

    /// <summary>Declarators that run unconditionally, before any later statement of the body.</summary>
    private static HashSet<VariableDeclarator> TopLevelDeclarators(IReadOnlyList<Statement> body)
    {
        var result = new HashSet<VariableDeclarator>();
        foreach (var statement in body)
        {
            var declaration = statement switch
            {
                VariableStatement v => v,
                ForStatement { Init: VariableStatement v } => v,
                _ => null,
            };
            if (declaration is not null) result.UnionWith(declaration.Declarators);
        }
        return result;
    }

    /// <summary>Declarators in the head of a for loop anywhere in the body, with their loop.</summary>
    private static Dictionary<VariableDeclarator, ForStatement> LoopHeadDeclarators(IReadOnlyList<Statement> body)
    {
        var result = new Dictionary<VariableDeclarator, ForStatement>();
        var pending = new Stack<Node>(body);
        while (pending.TryPop(out var node))
        {
            if (node is ForStatement { Init: VariableStatement v } loop)
            {
                foreach (var declarator in v.Declarators) result[declarator] = loop;
            }
            foreach (var child in SyntaxChildren.Of(node)) pending.Push(child);
        }
        return result;
    }

    private static bool IsAfter(SourcePosition position, SourcePosition other) =>
        (position.Line, position.Column).CompareTo((other.Line, other.Column)) > 0;

    private static SourcePosition LastPosition(Node node)
    {
        var last = node.Position;
        foreach (var child in SyntaxChildren.Of(node))
        {
            var p = LastPosition(child);
            if ((p.Line, p.Column).CompareTo((last.Line, last.Column)) > 0) last = p;
        }
        return last;
    }
}
