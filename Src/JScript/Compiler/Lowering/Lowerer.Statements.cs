using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

public sealed partial class Lowerer
{
    private readonly Dictionary<LoopStatement, List<string>> _continueLabels = [];
    private readonly Dictionary<SwitchStatement, string> _switchEnds = [];

    private void EmitStatements(CSharpWriter w, IEnumerable<Statement> statements)
    {
        foreach (var statement in statements) EmitStatement(w, statement);
    }

    /// <summary>A statement in braces, as the body of if, loops and the like.</summary>
    private void EmitEmbedded(CSharpWriter w, Statement statement, IReadOnlyList<string>? trailingLabels = null)
    {
        w.OpenBrace();
        EmitStatement(w, statement);
        foreach (string label in trailingLabels ?? []) w.Line(label + ": ;");
        w.CloseBrace();
    }

    private void EmitStatement(CSharpWriter w, Statement statement)
    {
        (int Start, int End)? mark = statement is BlockStatement ? null : EmitStatementStart(w, statement);
        switch (statement)
        {
            case BlockStatement b:
                w.OpenBrace();
                EmitStatements(w, b.Body);
                w.CloseBrace();
                break;
            case VariableStatement v:
                EmitVariableStatement(w, v);
                break;
            case ExpressionStatement e when _program.Options.EvalCode && _scope.Kind == FunctionKind.GlobalCode:
                w.Line(EvalCompletion + " = " + EmitAs(e.Expression, JsType.Object) + ";", e.Position);
                break;
            case ExpressionStatement e:
                w.Line(StatementExpression(e.Expression) + ";", e.Position);
                break;
            case WithStatement with:
                EmitWith(w, with);
                break;
            case IfStatement i:
                w.Line("if (" + EmitAs(i.Test, JsType.Boolean) + ")", i.Position);
                EmitEmbedded(w, i.Then);
                if (i.Else is not null)
                {
                    w.Line("else");
                    EmitEmbedded(w, i.Else);
                }
                break;
            case LoopStatement loop:
                EmitLoop(w, loop);
                break;
            case BreakStatement b:
                EmitJump(w, new Jump(b.Target, BreakCode(b)), b);
                break;
            case ContinueStatement c:
                EmitJump(w, new Jump(c.Target, c.Target is LabeledStatement continueLabel ? "goto " + _labels[continueLabel] + "_continue;" : "continue;"), c);
                break;
            case ReturnStatement r:
                EmitJump(w, ReturnJump(r), r);
                break;
            case ThrowStatement t:
                w.Line("throw " + R + ".Errors.Throw(" + EmitAs(t.Value, JsType.Object) + ", " + Literals.String(t.Position.FileName) + ", " + t.Position.Line + ");", t.Position);
                break;
            case TryStatement { Finalizer: { } finalizer } t when FinallyLeaves(finalizer):
                EmitTryWithLeavingFinally(w, t);
                break;
            case TryStatement t:
                EmitTry(w, t, withFinalizer: true);
                break;
            case SwitchStatement s:
                EmitSwitch(w, s);
                break;
            case LabeledStatement l:
                EmitLabeled(w, l);
                break;
            case EmptyStatement e:
                w.Line(";", e.Position);
                break;
            case DebuggerStatement d:
                w.Line("if (global::System.Diagnostics.Debugger.IsAttached) global::System.Diagnostics.Debugger.Break();", d.Position);
                break;
        }
        if (mark is { } m) DropUnneededMark(w, m);
    }

    // An unused label: the C# compiler keeps no value on the stack across it, so each statement's code
    // starts with an empty stack, where the runtime places a frame's line; the mark keeps that line.
    private (int Start, int End) EmitStatementStart(CSharpWriter w, Statement statement)
    {
        w.Line(NewTemp("at") + ": ;");
        int start = w.Length;
        w.Line(R + ".LineMark.Here();", statement.Position);
        return (start, w.Length);
    }

    // Typed code that calls nothing of the runtime keeps its lines without the mark, and a loop of it stays lean.
    private static void DropUnneededMark(CSharpWriter w, (int Start, int End) mark)
    {
        if (!w.Since(mark.End).Contains(R + ".", StringComparison.Ordinal)) w.Remove(mark.Start, mark.End - mark.Start);
    }

    private string BreakCode(BreakStatement b) => b.Target switch
    {
        LabeledStatement l => "goto " + _labels[l] + "_break;",
        SwitchStatement s => "goto " + _switchEnds[s] + ";",
        _ => "break;",
    };

    private void EmitVariableStatement(CSharpWriter w, VariableStatement v)
    {
        foreach (var declarator in v.Declarators)
        {
            if (declarator is { Initializer: { } value, Symbol: FunctionSymbol function })
            {
                w.Line(FunctionValueReference(function) + " = " + EmitAs(value, JsType.Object) + ";", declarator.Position);
            }
            if (declarator.Initializer is null || declarator.Symbol is not VariableSymbol symbol) continue;
            if (symbol.Kind == VariableKind.Scope || _withBodies > 0)
            {
                w.Line(DynamicMemberAssignment(Chain + ".Base(" + Literals.String(symbol.Name) + ")", symbol.Name, null, declarator.Initializer, "") + ";", declarator.Position);
                continue;
            }
            w.Line(VariableReference(symbol) + " = " + EmitAs(declarator.Initializer, symbol.Type) + ";", declarator.Position);
        }
    }

    /// <summary>An expression used as a statement; C# needs "_ =" for most of them.</summary>
    private string StatementExpression(Expression expression)
    {
        if (StringAppends.TryMatch(expression, out var variable, out var pieces) && _accumulated.Contains(variable))
        {
            return variable.CSharpName + ".Append(" + string.Join(", ", pieces.Select(ConcatOperand)) + ")";
        }
        if (expression is AssignmentExpression { Operator: "+=", Target: Identifier { Symbol: VariableSymbol appended } } append && _appended.Contains(appended))
        {
            // The old value is read before the right side is evaluated.
            string storage = VariableStorage(appended);
            return storage + ".Append(" + storage + ".Read(), " + EmitAs(append.Value, JsType.Object) + ")";
        }
        string code = Emit(expression);
        return expression.Type == JsType.Void ? code : "_ = " + code;
    }

    private Jump ReturnJump(ReturnStatement r)
    {
        var declared = _scope.ReturnType;
        bool isLambda = _lambdaScopes.Contains(_scope);
        if (r.Value is null)
        {
            if (isLambda || declared.IsUntyped) return new Jump(null, "return " + R + ".Undefined.Value;");
            return new Jump(null, declared == JsType.Void ? "return;" : "return " + Conversions.DefaultValue(declared) + ";");
        }
        string value = EmitAs(r.Value, declared == JsType.Void ? JsType.Object : declared);
        if (isLambda) value = Box(value, declared == JsType.Void ? JsType.Object : declared);
        return new Jump(null, "return " + value + ";", value);
    }

    private void EmitLoop(CSharpWriter w, LoopStatement loop)
    {
        var continueLabels = _continueLabels.TryGetValue(loop, out var labels) ? labels : [];
        switch (loop)
        {
            case WhileStatement s:
                w.Line("while (" + EmitAs(s.Test, JsType.Boolean) + ")", s.Position);
                EmitEmbedded(w, s.Body, continueLabels);
                break;
            case DoWhileStatement s:
                w.Line("do", s.Position);
                EmitEmbedded(w, s.Body, continueLabels);
                w.Line("while (" + EmitAs(s.Test, JsType.Boolean) + ");", s.Test.Position);
                break;
            case ForStatement s:
                EmitFor(w, s, continueLabels);
                break;
            case ForInStatement s:
                EmitForIn(w, s, continueLabels);
                break;
        }
    }

    private void EmitFor(CSharpWriter w, ForStatement s, IReadOnlyList<string> continueLabels)
    {
        w.OpenBrace();
        if (s.Init is VariableStatement v) EmitVariableStatement(w, v);
        else if (s.Init is Expression init) w.Line(StatementExpression(init) + ";", init.Position);
        string test = s.Test is null ? "" : EmitAs(s.Test, JsType.Boolean);
        string update = s.Update is null ? "" : StatementExpression(s.Update);
        w.Line("for (; " + test + "; " + update + ")", s.Position);
        EmitEmbedded(w, s.Body, continueLabels);
        w.CloseBrace();
    }

    private void EmitForIn(CSharpWriter w, ForInStatement s, IReadOnlyList<string> continueLabels)
    {
        string key = NewTemp("key");
        w.Line("foreach (object? " + key + " in " + R + ".Operators.ForInKeys(" + EmitAs(s.Collection, JsType.Object) + "))", s.Position);
        w.OpenBrace();
        var keyExpression = new CodeExpression(s.Position, key, JsType.Object);
        if (s.Left is VariableDeclarator { Symbol: VariableSymbol symbol } declarator)
        {
            w.Line(VariableReference(symbol) + " = " + Convert(key, JsType.Object, symbol.Type) + ";", declarator.Position);
        }
        else if (s.Left is VariableDeclarator { Symbol: FunctionSymbol function } replacing)
        {
            w.Line(FunctionValueReference(function) + " = " + key + ";", replacing.Position);
        }
        else if (s.Left is Expression target)
        {
            w.Line("_ = " + EmitAssignment(target, "=", keyExpression) + ";", target.Position);
        }
        EmitEmbedded(w, s.Body, continueLabels);
        w.CloseBrace();
    }

    private void EmitLabeled(CSharpWriter w, LabeledStatement l)
    {
        string name = NewTemp("label");
        _labels[l] = name;
        if (l.IsContinueTarget && Checker.LabeledLoop(l) is { } loop)
        {
            if (!_continueLabels.TryGetValue(loop, out var list)) _continueLabels[loop] = list = [];
            list.Add(name + "_continue");
        }
        EmitStatement(w, l.Body);
        if (l.IsBreakTarget) w.Line(name + "_break: ;");
    }

    private void EmitTry(CSharpWriter w, TryStatement t, bool withFinalizer)
    {
        w.Line("try", t.Position);
        EmitEmbedded(w, t.Block);
        if (t.Handler is not null && t.CatchVariable?.Symbol is VariableSymbol variable)
        {
            string exception = NewTemp("exception");
            w.Line("catch (global::System.Exception " + exception + ")");
            w.OpenBrace();
            w.Line("object? " + variable.CSharpName + " = " + R + ".Errors.ToScriptValue(" + exception + ");");
            EmitStatement(w, t.Handler);
            w.CloseBrace();
        }
        if (t.Finalizer is not null && withFinalizer)
        {
            w.Line("finally");
            EmitEmbedded(w, t.Finalizer);
        }
    }

    /// <summary>
    /// switch: the cases are tried in order with === and the first match jumps to its label; the case bodies follow
    /// one another, so falling through is plain sequence, and break jumps to the end.
    /// </summary>
    private void EmitSwitch(CSharpWriter w, SwitchStatement s)
    {
        string value = NewTemp("switch"), label = NewTemp("case");
        string end = label + "_end";
        _switchEnds[s] = end;
        w.OpenBrace();
        w.Line("object? " + value + " = " + EmitAs(s.Discriminant, JsType.Object) + ";", s.Position);
        for (int i = 0; i < s.Cases.Count; i++)
        {
            if (s.Cases[i].Test is not { } test) continue;
            w.Line("if (" + R + ".Operators.StrictEquals(" + value + ", " + EmitAs(test, JsType.Object) + ")) goto " + label + "_" + i + ";", test.Position);
        }
        int defaultIndex = s.Cases.ToList().FindIndex(c => c.Test is null);
        w.Line("goto " + (defaultIndex >= 0 ? label + "_" + defaultIndex : end) + ";");
        for (int i = 0; i < s.Cases.Count; i++)
        {
            w.Line(label + "_" + i + ": ;");
            EmitStatements(w, s.Cases[i].Body);
        }
        w.Line(end + ": ;");
        w.CloseBrace();
    }
}
