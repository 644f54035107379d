using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>
/// try ... finally whose finally block returns, breaks or continues out of itself. C# lets no jump leave a finally,
/// so the block runs after the try statement instead: an exception of the try is held and thrown again when the
/// block completes normally, and a jump out of the try is held (as a number) and carried out after the block.
/// </summary>
public sealed partial class Lowerer
{
    /// <summary>A return, break or continue; <see cref="Value"/> is the returned value's code, if any.</summary>
    private sealed record Jump(Statement? Target, string Code, string? Value = null)
    {
        public bool IsReturn => Target is null;
    }

    private sealed class HeldJumps(FunctionScope scope, string state, string value, string label, HashSet<Statement> inside)
    {
        /// <summary>The function whose jumps are held (a nested function's own jumps are not).</summary>
        public FunctionScope Scope { get; } = scope;

        public string State { get; } = state;

        public string Value { get; } = value;

        public string Label { get; } = label;

        /// <summary>The statements of the try block and its catch: jumps to them do not leave.</summary>
        public HashSet<Statement> Inside { get; } = inside;

        public List<Jump> Jumps { get; } = [];
    }

    private readonly Stack<HeldJumps> _heldJumps = new();

    private void EmitJump(CSharpWriter w, Jump jump, Statement at)
    {
        if (_heldJumps.Count == 0 || _heldJumps.Peek().Scope != _scope || (!jump.IsReturn && _heldJumps.Peek().Inside.Contains(jump.Target!)))
        {
            w.Line(jump.Code, at.Position);
            return;
        }
        var held = _heldJumps.Peek();
        held.Jumps.Add(jump);
        string keep = jump.Value is null ? "" : held.Value + " = " + jump.Value + "; ";
        w.Line("{ " + keep + held.State + " = " + held.Jumps.Count + "; goto " + held.Label + "; }", at.Position);
    }

    private static bool FinallyLeaves(Statement finalizer)
    {
        var inside = StatementsIn(finalizer);
        return inside.Any(s => s is ReturnStatement || (s is BreakStatement b && !inside.Contains(b.Target!)) || (s is ContinueStatement c && !inside.Contains(c.Target!)));
    }

    private void EmitTryWithLeavingFinally(CSharpWriter w, TryStatement t)
    {
        string state = NewTemp("state"), value = NewTemp("value"), label = NewTemp("finally"), pending = NewTemp("pending");
        string valueType = _lambdaScopes.Contains(_scope) || _scope.ReturnType == JsType.Void ? "object?" : _scope.ReturnType.CSharpName;
        var inside = StatementsIn(t.Block);
        if (t.Handler is not null) inside.UnionWith(StatementsIn(t.Handler));
        var held = new HeldJumps(_scope, state, value, label, inside);
        w.Line("int " + state + " = 0; " + valueType + " " + value + " = default!;", t.Position);
        w.Line("global::System.Runtime.ExceptionServices.ExceptionDispatchInfo? " + pending + " = null;");
        _heldJumps.Push(held);
        w.Line("try");
        w.OpenBrace();
        if (t.Handler is null) EmitEmbedded(w, t.Block);
        else EmitTry(w, t, withFinalizer: false);
        w.CloseBrace();
        _heldJumps.Pop();
        string exception = NewTemp("exception");
        w.Line("catch (global::System.Exception " + exception + ") { " + pending + " = global::System.Runtime.ExceptionServices.ExceptionDispatchInfo.Capture(" + exception + "); }");
        w.Line(label + ": ;");
        EmitEmbedded(w, t.Finalizer!);
        w.Line(pending + "?.Throw();");
        for (int i = 0; i < held.Jumps.Count; i++)
        {
            var jump = held.Jumps[i];
            w.Line("if (" + state + " == " + (i + 1) + ")");
            w.OpenBrace();
            EmitJump(w, jump.Value is null ? jump : jump with { Code = "return " + value + ";", Value = value }, t);
            w.CloseBrace();
        }
    }

    /// <summary>The statements of a subtree, not those of nested functions.</summary>
    private static HashSet<Statement> StatementsIn(Statement root)
    {
        var found = new HashSet<Statement>(ReferenceEqualityComparer.Instance);
        var pending = new Stack<Statement>();
        pending.Push(root);
        while (pending.Count > 0)
        {
            var s = pending.Pop();
            if (!found.Add(s)) continue;
            foreach (var child in Children(s)) pending.Push(child);
        }
        return found;
    }

    private static IEnumerable<Statement> Children(Statement s) => s switch
    {
        BlockStatement b => b.Body,
        IfStatement i => i.Else is null ? [i.Then] : [i.Then, i.Else],
        LoopStatement l => [l.Body],
        LabeledStatement l => [l.Body],
        TryStatement t => new[] { t.Block, t.Handler, t.Finalizer }.OfType<Statement>(),
        SwitchStatement sw => sw.Cases.SelectMany(c => c.Body),
        WithStatement with => [with.Body],
        _ => [],
    };
}
