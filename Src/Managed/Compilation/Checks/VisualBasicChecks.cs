using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.VisualBasic;
using Microsoft.CodeAnalysis.VisualBasic.Syntax;

namespace Ambrel.CodeProviders.Checks;

/// <summary>
/// Puts the guard's checks into a VB tree: at the start of every loop body and after every label, at
/// the entry of every method, accessor and multi-line lambda; every Catch lets the guard's exception
/// pass. A method with On Error would swallow that exception, so its loop checks leave the method instead. The tree's text stays what was parsed, so every position and #ExternalSource mapping does
/// too: an added statement takes over the line end before it, its other tokens have no text.
/// </summary>
public sealed class VisualBasicChecks : VisualBasicSyntaxRewriter
{
    private const string Guard = "Global.Ambrel.Guard.ScriptGuard";

    private static readonly StatementSyntax LoopCheck = Invisible(SyntaxFactory.ParseExecutableStatement($"{Guard}.Loop()"));
    private static readonly StatementSyntax EntryCheck = Invisible(SyntaxFactory.ParseExecutableStatement($"{Guard}.Enter()"));
    private static readonly ExpressionSyntax OutsideStackFault = Invisible(SyntaxFactory.ParseExpression($"Not {Guard}.InStackFault()"));
    private static readonly StatementSyntax FinalizerRun =
        Invisible(SyntaxFactory.ParseExecutableStatement("Global.Ambrel.Guard.ScriptFinalizers.Run(Me, Sub()\r\nEnd Sub)"));
    private static readonly SimpleAsClauseSyntax CatchAllClause =
        Invisible(SyntaxFactory.SimpleAsClause(SyntaxFactory.ParseTypeName("Global.System.Exception")));

    private const string Interrupted = "Global.Ambrel.Guard.ScriptInterruptedException";
    private const string BrokenWait = "Global.System.Threading.ThreadInterruptedException";
    private const string Placeholder = "exception";
    private const string HiddenVariable = "<exception>";

    // Labels are changed where their statement list is.
    private static readonly CheckTargets.Kinds Changed = new(typeof(VisualBasicChecks), typeof(LabelStatementSyntax));

    private readonly CheckTargets targets;

    // The loop check of the method being visited.
    private StatementSyntax loopCheck = LoopCheck;

    private VisualBasicChecks(CheckTargets targets)
    {
        this.targets = targets;
    }

    public static SyntaxTree Add(SyntaxTree tree)
    {
        SyntaxNode parsed = tree.GetRoot();
        SyntaxNode root = new VisualBasicChecks(CheckTargets.Of(parsed, Changed)).Visit(parsed)!;
        return tree.WithRootAndOptions(root, tree.Options);
    }

    // A subtree without loops, labels, methods, lambdas or handlers stays as it is.
    public override SyntaxNode? Visit(SyntaxNode? node) =>
        node is null || !targets.AnyWithin(node.FullSpan) ? node : base.Visit(node);

    public override SyntaxNode? VisitWhileBlock(WhileBlockSyntax node)
    {
        var visited = (WhileBlockSyntax)base.VisitWhileBlock(node)!;
        (var header, StatementSyntax check) = Borrow(loopCheck, visited.WhileStatement);
        return visited.WithWhileStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    public override SyntaxNode? VisitDoLoopBlock(DoLoopBlockSyntax node)
    {
        var visited = (DoLoopBlockSyntax)base.VisitDoLoopBlock(node)!;
        (var header, StatementSyntax check) = Borrow(loopCheck, visited.DoStatement);
        return visited.WithDoStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    public override SyntaxNode? VisitForBlock(ForBlockSyntax node)
    {
        var visited = (ForBlockSyntax)base.VisitForBlock(node)!;
        (var header, StatementSyntax check) = Borrow(loopCheck, visited.ForStatement);
        return visited.WithForStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    public override SyntaxNode? VisitForEachBlock(ForEachBlockSyntax node)
    {
        var visited = (ForEachBlockSyntax)base.VisitForEachBlock(node)!;
        (var header, StatementSyntax check) = Borrow(loopCheck, visited.ForEachStatement);
        return visited.WithForEachStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    // A label may start a GoTo loop: the check follows it in its statement list. The line end after a
    // label leads the next statement; the label takes it over first, so that the check can borrow it.
    public override SyntaxList<TNode> VisitList<TNode>(SyntaxList<TNode> list)
    {
        SyntaxList<TNode> visited = base.VisitList(list);
        if (typeof(TNode) != typeof(StatementSyntax) || !visited.Any(node => node is LabelStatementSyntax))
            return visited;
        var statements = new List<SyntaxNode>();
        SyntaxNode? next = null;
        for (int index = 0; index < visited.Count; index++)
        {
            SyntaxNode node = next ?? visited[index];
            next = index + 1 < visited.Count ? visited[index + 1] : null;
            if (node is not LabelStatementSyntax label)
            {
                statements.Add(node);
                continue;
            }
            if (label.GetTrailingTrivia().Count == 0 && next?.GetLeadingTrivia() is [var lineEnd, ..] leading)
            {
                label = label.WithTrailingTrivia(lineEnd);
                next = next.WithLeadingTrivia(leading.Skip(1));
            }
            // The leaving check is an If, whose sequence point needs a span; a label that ends its
            // list has no line end to lend and keeps the plain check.
            StatementSyntax labelCheck = label.GetTrailingTrivia().Count == 0 ? LoopCheck : loopCheck;
            (LabelStatementSyntax lender, StatementSyntax check) = Borrow(labelCheck, label);
            statements.Add(lender);
            statements.Add(check);
        }
        return SyntaxFactory.List(statements.Cast<TNode>());
    }

    public override SyntaxNode? VisitMethodBlock(MethodBlockSyntax node)
    {
        var visited = (MethodBlockSyntax)InMethod(node, node.IsKind(SyntaxKind.FunctionBlock) ? "Exit Function" : "Return",
            base.VisitMethodBlock)!;
        if (IsFinalizer(visited.SubOrFunctionStatement) && visited.Statements.Count > 0)
            visited = visited.WithStatements(SyntaxFactory.SingletonList(Bounded(visited.Statements)));
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.SubOrFunctionStatement);
        return visited.WithSubOrFunctionStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    // Protected Overrides Sub Finalize(): it runs on the runtime's one finalizer thread, under a bound of its own.
    private static bool IsFinalizer(MethodStatementSyntax method) =>
        method.IsKind(SyntaxKind.SubStatement)
        && string.Equals(method.Identifier.ValueText, "Finalize", StringComparison.OrdinalIgnoreCase)
        && method.ParameterList is not { Parameters.Count: > 0 }
        && method.Modifiers.Any(SyntaxKind.OverridesKeyword);

    // The body as  ScriptFinalizers.Run(Me, Sub() ... End Sub).
    private static StatementSyntax Bounded(SyntaxList<StatementSyntax> body)
    {
        var lambda = FinalizerRun.DescendantNodes().OfType<MultiLineLambdaExpressionSyntax>().Single();
        return FinalizerRun.ReplaceNode(lambda, lambda.WithStatements(body));
    }

    // After the call of another constructor, which VB requires first.
    public override SyntaxNode? VisitConstructorBlock(ConstructorBlockSyntax node)
    {
        var visited = (ConstructorBlockSyntax)InMethod(node, "Return", base.VisitConstructorBlock)!;
        if (visited.Statements.FirstOrDefault() is { } first && CallsConstructor(first))
        {
            (var call, StatementSyntax afterCall) = Borrow(EntryCheck, first);
            return visited.WithStatements(visited.Statements.Replace(first, call).Insert(1, afterCall));
        }
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.SubNewStatement);
        return visited.WithSubNewStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    // MyBase.New(...), Me.New(...), MyClass.New(...), with or without Call.
    private static bool CallsConstructor(StatementSyntax statement)
    {
        ExpressionSyntax? called = statement switch
        {
            ExpressionStatementSyntax expression => expression.Expression,
            CallStatementSyntax call => call.Invocation,
            _ => null,
        };
        if (called is InvocationExpressionSyntax { Expression: { } target })
            called = target;
        return called is MemberAccessExpressionSyntax
        {
            Expression: MyBaseExpressionSyntax or MeExpressionSyntax or MyClassExpressionSyntax,
            Name.Identifier.ValueText: var name,
        } && string.Equals(name, "New", StringComparison.OrdinalIgnoreCase);
    }

    public override SyntaxNode? VisitOperatorBlock(OperatorBlockSyntax node)
    {
        var visited = (OperatorBlockSyntax)InMethod(node, "Return Nothing", base.VisitOperatorBlock)!;
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.OperatorStatement);
        return visited.WithOperatorStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    public override SyntaxNode? VisitAccessorBlock(AccessorBlockSyntax node)
    {
        var visited = (AccessorBlockSyntax)InMethod(node, node.IsKind(SyntaxKind.GetAccessorBlock) ? "Exit Property" : "Return",
            base.VisitAccessorBlock)!;
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.AccessorStatement);
        return visited.WithAccessorStatement(header).WithStatements(visited.Statements.Insert(0, check));
    }

    public override SyntaxNode? VisitMultiLineLambdaExpression(MultiLineLambdaExpressionSyntax node)
    {
        var visited = (MultiLineLambdaExpressionSyntax)InMethod(node, exit: null, base.VisitMultiLineLambdaExpression)!;
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.SubOrFunctionHeader);
        return visited.WithSubOrFunctionHeader(header).WithStatements(visited.Statements.Insert(0, check));
    }

    // Function(n) e  as a multi-line lambda returning e; Sub(n) s  as one running s; the tokens added
    // have no text.
    public override SyntaxNode? VisitSingleLineLambdaExpression(SingleLineLambdaExpressionSyntax node)
    {
        var visited = (SingleLineLambdaExpressionSyntax)base.VisitSingleLineLambdaExpression(node)!;
        (var header, StatementSyntax check) = Borrow(EntryCheck, visited.SubOrFunctionHeader);
        if (visited.IsKind(SyntaxKind.SingleLineFunctionLambdaExpression))
        {
            var value = SyntaxFactory.ReturnStatement(InvisibleToken(SyntaxKind.ReturnKeyword), (ExpressionSyntax)visited.Body);
            return SyntaxFactory.MultiLineFunctionLambdaExpression(header, SyntaxFactory.List([check, value]),
                SyntaxFactory.EndFunctionStatement(InvisibleToken(SyntaxKind.EndKeyword), InvisibleToken(SyntaxKind.FunctionKeyword)));
        }
        return SyntaxFactory.MultiLineSubLambdaExpression(header, SyntaxFactory.List([check, (StatementSyntax)visited.Body]),
            SyntaxFactory.EndSubStatement(InvisibleToken(SyntaxKind.EndKeyword), InvisibleToken(SyntaxKind.SubKeyword)));
    }

    // Visits a method body with its loop check: one that leaves by the given exit if the body has On Error
    // (a lambda can have none of its own).
    private SyntaxNode? InMethod<TNode>(TNode node, string? exit, Func<TNode, SyntaxNode?> visit) where TNode : SyntaxNode
    {
        StatementSyntax outer = loopCheck;
        loopCheck = exit != null && HasOnError(node)
            ? Invisible(SyntaxFactory.ParseExecutableStatement($"If {Guard}.Stopping() Then {exit}"))
            : LoopCheck;
        try
        {
            return visit(node);
        }
        finally
        {
            loopCheck = outer;
        }
    }

    private static bool HasOnError(SyntaxNode body) =>
        body.DescendantNodes(node => node is not LambdaExpressionSyntax)
            .Any(node => node is OnErrorGoToStatementSyntax or OnErrorResumeNextStatementSyntax);

    // Catch e As T When f  as  Catch e As T When Not (TypeOf CObj(e) Is ScriptInterruptedException OrElse
    // TypeOf CObj(e) Is ThreadInterruptedException AndAlso ScriptGuard.Stopping() OrElse
    // ScriptGuard.InStackFault()) AndAlso (f): the wait an interrupt broke passes too, and so does
    // everything deep in the handling of a stack exception. A Catch without a variable gets one whose
    // name no source can spell.
    public override SyntaxNode? VisitCatchStatement(CatchStatementSyntax node)
    {
        var visited = (CatchStatementSyntax)base.VisitCatchStatement(node)!;
        if (visited.IdentifierName == null)
            visited = visited.WithIdentifierName(SyntaxFactory.IdentifierName(InvisibleIdentifier(HiddenVariable)))
                .WithAsClause(CatchAllClause);
        ExpressionSyntax passes = Invisible(
            SyntaxFactory.ParseExpression($"Not (TypeOf CObj({Placeholder}) Is {Interrupted} OrElse " +
                $"TypeOf CObj({Placeholder}) Is {BrokenWait} AndAlso {Guard}.Stopping() OrElse {Guard}.InStackFault())"),
            visited.IdentifierName!.Identifier.ValueText);
        if (visited.WhenClause is not { } clause)
            return visited.WithWhenClause(SyntaxFactory.CatchFilterClause(InvisibleToken(SyntaxKind.WhenKeyword), passes));
        ExpressionSyntax own = SyntaxFactory.ParenthesizedExpression(
            InvisibleToken(SyntaxKind.OpenParenToken), clause.Filter, InvisibleToken(SyntaxKind.CloseParenToken));
        return visited.WithWhenClause(clause.WithFilter(SyntaxFactory.AndAlsoExpression(
            passes, InvisibleToken(SyntaxKind.AndAlsoKeyword), own)));
    }

    // Finally ... End Try  as  Finally If Not ScriptGuard.InStackFault() Then ... End If End Try: deep in
    // the handling of a stack exception, whatever the block calls would only nest another.
    public override SyntaxNode? VisitFinallyBlock(FinallyBlockSyntax node)
    {
        var visited = (FinallyBlockSyntax)base.VisitFinallyBlock(node)!;
        if (visited.Statements.Count == 0)
            return visited;
        var skipped = SyntaxFactory.MultiLineIfBlock(
            SyntaxFactory.IfStatement(InvisibleToken(SyntaxKind.IfKeyword), OutsideStackFault, InvisibleToken(SyntaxKind.ThenKeyword)),
            visited.Statements, default, null,
            SyntaxFactory.EndIfStatement(InvisibleToken(SyntaxKind.EndKeyword), InvisibleToken(SyntaxKind.IfKeyword)));
        (var header, StatementSyntax carried) = Borrow(skipped, visited.FinallyStatement);
        return visited.WithFinallyStatement(header).WithStatements(SyntaxFactory.SingletonList(carried));
    }

    // The check's first token takes the first piece of trivia after the statement before it (its line
    // end, as a rule), so that the check has a span for its sequence point while the text stays the same.
    private static (TStatement Lender, StatementSyntax Check) Borrow<TStatement>(StatementSyntax check, TStatement before)
        where TStatement : StatementSyntax
    {
        SyntaxToken last = before.GetLastToken(includeZeroWidth: true);
        SyntaxTriviaList trailing = last.TrailingTrivia;
        if (trailing.Count == 0)
            return (before, check);
        SyntaxToken first = check.GetFirstToken(includeZeroWidth: true);
        SyntaxToken end = check.GetLastToken(includeZeroWidth: true);
        StatementSyntax carried = check.ReplaceTokens([first, end], (original, _) =>
        {
            SyntaxToken result = original;
            if (original == first)
                result = WithText(result, trailing[0].ToFullString());
            if (original == end)
                result = result.WithTrailingTrivia(trailing.Skip(1));
            return result;
        });
        return (before.ReplaceToken(last, last.WithTrailingTrivia()), carried);
    }

    // The same node with tokens of no text; the placeholder identifier becomes the given name.
    private static TNode Invisible<TNode>(TNode node, string? placeholderName = null) where TNode : SyntaxNode =>
        node.ReplaceTokens(node.DescendantTokens(), (original, _) =>
            original.IsKind(SyntaxKind.IdentifierToken) && original.ValueText == Placeholder && placeholderName != null
                ? InvisibleIdentifier(placeholderName)
                : WithText(original.WithoutTrivia(), ""));

    private static SyntaxToken WithText(SyntaxToken token, string text) =>
        token.IsKind(SyntaxKind.IdentifierToken)
            ? SyntaxFactory.Identifier(token.LeadingTrivia, text, false, token.ValueText, TypeCharacter.None, token.TrailingTrivia)
            : SyntaxFactory.Token(token.LeadingTrivia, token.Kind(), token.TrailingTrivia, text);

    private static SyntaxToken InvisibleIdentifier(string name) =>
        SyntaxFactory.Identifier(default, "", false, name, TypeCharacter.None, default);

    private static SyntaxToken InvisibleToken(SyntaxKind kind) => SyntaxFactory.Token(default, kind, default, "");
}
