using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private const int MaxDepth = 1000;
    private FunctionScope _scope = null!;
    private List<Statement> _breakables = [];
    private readonly List<(FunctionScope Scope, VariableSymbol Variable)> _catchLayers = [];
    private int _depth;
    private int _statementDepth;

    // The with statements around the code in its own function.
    private int _withDepth;

    private void CheckGlobalCode()
    {
        _scope = _globalScope;
        _breakables = [];
        foreach (var statement in _globalStatements) CheckStatement(statement);
    }

    private void CheckClassBodies(ScriptClass scriptClass)
    {
        _currentPackage = scriptClass.Package;
        if (scriptClass.Declaration is EnumDeclaration enumDeclaration)
        {
            WithMemberScope(scriptClass, isStatic: true, () =>
            {
                foreach (var member in enumDeclaration.Members.Where(m => m.Value is not null)) CheckExpression(member.Value!);
            });
        }
        else
        {
            foreach (var member in scriptClass.Class!.Members) CheckMember(scriptClass, member);
        }
        _currentPackage = null;
    }

    private void CheckMember(ScriptClass scriptClass, Statement member)
    {
        switch (member)
        {
            case VariableStatement fields:
                WithMemberScope(scriptClass, fields.Header.Has(Modifiers.Static), () =>
                {
                    foreach (var d in fields.Declarators.Where(d => d.Initializer is not null)) CheckInitializer(d);
                });
                break;
            case FunctionDeclaration { Function: var function }:
                var kind = function.Accessor switch
                {
                    AccessorKind.Getter => FunctionKind.Getter,
                    AccessorKind.Setter => FunctionKind.Setter,
                    _ => function.Name == scriptClass.Name ? FunctionKind.Constructor : FunctionKind.Method,
                };
                CheckFunction(function, _globalScope, kind, scriptClass, function.Header.Has(Modifiers.Static));
                break;
        }
    }

    private void WithMemberScope(ScriptClass scriptClass, bool isStatic, Action check)
    {
        var saved = _scope;
        _scope = new FunctionScope(_globalScope, FunctionKind.Method, scriptClass, isStatic);
        check();
        _scope = saved;
    }

    private void CheckFunction(FunctionNode function, FunctionScope parent, FunctionKind kind, ScriptClass? owner, bool isStatic, Action<FunctionNode, FunctionScope>? prepare = null)
    {
        var scope = CreateFunctionScope(function, parent, kind, owner, isStatic);
        prepare?.Invoke(function, scope);
        if (function.Body is null) return;
        var (savedScope, savedBreakables, savedWithDepth) = (_scope, _breakables, _withDepth);
        _scope = scope;
        _breakables = [];
        _withDepth = 0;
        for (int i = 0; i < function.Body.Count; i++)
        {
            var statement = function.Body[i];
            if (kind == FunctionKind.Constructor && i == 0 && IsSuperCall(statement)) CheckSuperCall((ExpressionStatement)statement, owner!);
            else CheckStatement(statement);
        }
        _inference.Infer(scope, function.Body);
        (_scope, _breakables, _withDepth) = (savedScope, savedBreakables, savedWithDepth);
    }

    public static bool IsSuperCall(Statement statement) =>
        statement is ExpressionStatement { Expression: CallExpression { Callee: SuperExpression } };

    private void CheckSuperCall(ExpressionStatement statement, ScriptClass owner)
    {
        var call = (CallExpression)statement.Expression;
        if (owner.BaseType is null) _diagnostics.Error(call.Position, Messages.SuperNotAvailable);
        foreach (var argument in call.Arguments) CheckExpression(argument);
    }

    private void CheckStatements(IEnumerable<Statement> statements)
    {
        foreach (var statement in statements) CheckStatement(statement);
    }

    private void CheckStatement(Statement? statement)
    {
        if (statement is null) return;
        _statementDepth++;
        if (++_depth > MaxDepth) throw new NestingTooDeepException(statement.Position, TooDeep);
        try
        {
            CheckStatementCore(statement);
        }
        finally
        {
            _depth--;
            _statementDepth--;
        }
    }

    private void CheckStatementCore(Statement statement)
    {
        switch (statement)
        {
            case BlockStatement b:
                CheckStatements(b.Body);
                break;
            case VariableStatement v:
                CheckVariableStatement(v);
                break;
            case ExpressionStatement e:
                CheckExpression(e.Expression);
                if (e.Expression is CallExpression { Callee: SuperExpression }) _diagnostics.Error(e.Position, Messages.Generic("JS1316", "'super(...)' must be the first statement of a constructor"));
                break;
            case IfStatement i:
                CheckExpression(i.Test);
                CheckStatement(i.Then);
                CheckStatement(i.Else);
                break;
            case LoopStatement loop:
                CheckLoop(loop);
                break;
            case ContinueStatement c:
                CheckContinue(c);
                break;
            case BreakStatement b:
                CheckBreak(b);
                break;
            case ReturnStatement r:
                CheckReturn(r);
                break;
            case ThrowStatement t:
                CheckExpression(t.Value);
                break;
            case TryStatement t:
                CheckTry(t);
                break;
            case SwitchStatement s:
                CheckSwitch(s);
                break;
            case LabeledStatement l:
                _breakables.Add(l);
                CheckStatement(l.Body);
                _breakables.RemoveAt(_breakables.Count - 1);
                break;
            case FunctionDeclaration f:
                CheckNestedFunctionDeclaration(f);
                break;
            case WithStatement w when _options.Fast:
                _diagnostics.Error(w.Position, Messages.NotSupported("The 'with' statement"));
                break;
            case WithStatement w:
                CheckExpression(w.Target);
                _withDepth++;
                CheckStatement(w.Body);
                _withDepth--;
                break;
            case ClassDeclaration or EnumDeclaration or PackageDeclaration:
                _diagnostics.Error(statement.Position, Messages.Generic("JS1319", "Class, enumeration and package declarations are only valid at the top level"));
                break;
            case ImportStatement i:
                _diagnostics.Error(i.Position, Messages.Generic("JS1320", "Import statements are only valid at the top level"));
                break;
        }
    }

    private void CheckVariableStatement(VariableStatement v)
    {
        if (v.Header.Words.Count > 0 && _scope.Kind != FunctionKind.GlobalCode) _diagnostics.Error(v.Header.Words[0].Position, Messages.InvalidModifier(v.Header.Words[0].Word, "on a local variable"));
        foreach (var declarator in v.Declarators)
        {
            if (declarator.Initializer is not null) CheckInitializer(declarator);
            else if (v.IsConst) _diagnostics.Error(declarator.Position, Messages.Generic("JS1321", "A constant must be initialized"));
        }
    }

    /// <summary>The initializer of a variable or field, which must fit a declared type.</summary>
    private void CheckInitializer(VariableDeclarator declarator)
    {
        CheckExpression(declarator.Initializer!);
        if (declarator.TypeAnnotation is null) return;
        var declared = declarator.Symbol switch
        {
            VariableSymbol v => v.Type,
            FieldSymbol f => f.Type,
            _ => JsType.Object,
        };
        CheckStore(declarator.Initializer!, declared);
    }

    private void CheckNestedFunctionDeclaration(FunctionDeclaration f)
    {
        var owner = _scope.OwnerClass;
        bool isGlobal = _scope.Kind == FunctionKind.GlobalCode;
        CheckFunction(f.Function, _scope, FunctionKind.Function, isGlobal ? null : owner, isStatic: true);
    }

    private void CheckLoop(LoopStatement loop)
    {
        switch (loop)
        {
            case ForStatement f:
                if (f.Init is VariableStatement v) CheckVariableStatement(v);
                else if (f.Init is Expression init) CheckExpression(init);
                if (f.Test is not null) CheckExpression(f.Test);
                if (f.Update is not null) CheckExpression(f.Update);
                break;
            case ForInStatement f:
                if (f.Left is Expression target) CheckAssignmentTarget(target, null);
                if (f.Left is VariableDeclarator { Symbol: VariableSymbol key }) _inference.Exclude(key);
                CheckExpression(f.Collection);
                break;
            case WhileStatement w:
                CheckExpression(w.Test);
                break;
            case DoWhileStatement d:
                CheckExpression(d.Test);
                break;
        }
        _breakables.Add(loop);
        CheckStatement(loop.Body);
        _breakables.RemoveAt(_breakables.Count - 1);
    }

    private void CheckBreak(BreakStatement b)
    {
        if (b.Label is null)
        {
            b.Target = _breakables.LastOrDefault(s => s is LoopStatement or SwitchStatement);
            if (b.Target is null) _diagnostics.Error(b.Position, Messages.BreakOutsideLoop);
            return;
        }
        var labeled = FindLabel(b.Label);
        if (labeled is null)
        {
            _diagnostics.Error(b.Position, Messages.LabelNotFound(b.Label));
            return;
        }
        labeled.IsBreakTarget = true;
        b.Target = labeled;
    }

    private void CheckContinue(ContinueStatement c)
    {
        if (c.Label is null)
        {
            c.Target = _breakables.LastOrDefault(s => s is LoopStatement);
            if (c.Target is null) _diagnostics.Error(c.Position, Messages.ContinueOutsideLoop);
            return;
        }
        var labeled = FindLabel(c.Label);
        if (labeled is null || LabeledLoop(labeled) is null)
        {
            _diagnostics.Error(c.Position, labeled is null ? Messages.LabelNotFound(c.Label) : Messages.ContinueOutsideLoop);
            return;
        }
        labeled.IsContinueTarget = true;
        c.Target = labeled;
    }

    /// <summary>The loop a label names (through nested labels), or null.</summary>
    public static LoopStatement? LabeledLoop(LabeledStatement labeled)
    {
        Statement body = labeled.Body;
        while (body is LabeledStatement inner) body = inner.Body;
        return body as LoopStatement;
    }

    private LabeledStatement? FindLabel(string label) =>
        _breakables.OfType<LabeledStatement>().LastOrDefault(l => l.Label == label);

    private void CheckReturn(ReturnStatement r)
    {
        if (_scope.Kind == FunctionKind.GlobalCode)
        {
            _diagnostics.Error(r.Position, Messages.ReturnOutsideFunction);
            return;
        }
        if (r.Value is null) return;
        CheckExpression(r.Value);
        if (_scope.ReturnType == JsType.Void) _diagnostics.Error(r.Value.Position, Messages.Generic("JS1322", "This function cannot return a value"));
        else CheckStore(r.Value, _scope.ReturnType);
    }

    private void CheckTry(TryStatement t)
    {
        CheckStatement(t.Block);
        if (t.CatchVariable is { } variable)
        {
            if (variable.TypeAnnotation is not null) _diagnostics.Error(variable.TypeAnnotation.Position, Messages.NotSupported("A typed catch clause"));
            var symbol = new VariableSymbol(variable.Name, JsType.Object, VariableKind.Catch, isConst: false, CSharpNames.Generated("catch" + _catchLayers.Count, variable.Name));
            variable.Symbol = symbol;
            _catchLayers.Add((_scope, symbol));
            CheckStatement(t.Handler);
            _catchLayers.RemoveAt(_catchLayers.Count - 1);
        }
        CheckStatement(t.Finalizer);
    }

    private void CheckSwitch(SwitchStatement s)
    {
        CheckExpression(s.Discriminant);
        _breakables.Add(s);
        foreach (var c in s.Cases)
        {
            if (c.Test is not null) CheckExpression(c.Test);
            CheckStatements(c.Body);
        }
        _breakables.RemoveAt(_breakables.Count - 1);
    }
}
