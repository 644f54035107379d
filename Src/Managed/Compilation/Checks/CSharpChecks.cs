using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.CSharp.Syntax;

namespace Ambrel.CodeProviders.Checks;

/// <summary>
/// Puts the guard's checks into a C# tree: at the start of every loop body and before every goto, at
/// the entry of every method, accessor, local function and lambda; every catch clause lets
/// the guard's exception pass. The tree's text stays what was parsed, so every position and line
/// mapping does too: an added node takes over the text of the token just before it (a symbol table
/// sees the same characters; a sequence point needs a span that is not empty), its other tokens have
/// no text.
/// </summary>
public sealed class CSharpChecks : CSharpSyntaxRewriter
{
    private const string Guard = "global::Ambrel.Guard.ScriptGuard";
    private const string Interrupted = "global::Ambrel.Guard.ScriptInterruptedException";
    private const string BrokenWait = "global::System.Threading.ThreadInterruptedException";
    private const string Placeholder = "exception";
    private const string HiddenVariable = "<exception>";

    private static readonly StatementSyntax LoopCheck = Invisible(SyntaxFactory.ParseStatement($"{Guard}.Loop();"));
    private static readonly IfStatementSyntax GuardedStatement =
        Invisible((IfStatementSyntax)SyntaxFactory.ParseStatement($"if ({Guard}.Passed() || 0 == 0) ;"));
    private static readonly StatementSyntax EntryCheck = Invisible(SyntaxFactory.ParseStatement($"{Guard}.Enter();"));
    private static readonly ExpressionSyntax OutsideStackFault = Invisible(SyntaxFactory.ParseExpression($"!{Guard}.InStackFault()"));
    private static readonly StatementSyntax FinalizerRun =
        Invisible(SyntaxFactory.ParseStatement("global::Ambrel.Guard.ScriptFinalizers.Run(this, () => { });"));
    private static readonly TypeSyntax CatchAllType = Invisible(SyntaxFactory.ParseTypeName("global::System.Exception"));

    private static readonly CheckTargets.Kinds Changed = new(typeof(CSharpChecks));

    private readonly CSharpLambdaBodies lambdaBodies;
    private readonly CheckTargets targets;

    private CSharpChecks(CSharpLambdaBodies lambdaBodies, CheckTargets targets)
    {
        this.lambdaBodies = lambdaBodies;
        this.targets = targets;
    }

    /// <param name="bound">A compilation of the tree as it is, to bind what the syntax cannot tell.</param>
    public static SyntaxTree Add(SyntaxTree tree, Compilation? bound)
    {
        SyntaxNode parsed = tree.GetRoot();
        SyntaxNode root = new CSharpChecks(new CSharpLambdaBodies(tree, bound), CheckTargets.Of(parsed, Changed)).Visit(parsed)!;
        return tree.WithRootAndOptions(root, tree.Options);
    }

    // A subtree without loops, methods, lambdas or handlers stays as it is.
    public override SyntaxNode? Visit(SyntaxNode? node) =>
        node is null || !targets.AnyWithin(node.FullSpan) ? node : base.Visit(node);

    public override SyntaxNode? VisitWhileStatement(WhileStatementSyntax node)
    {
        var visited = (WhileStatementSyntax)base.VisitWhileStatement(node)!;
        return WithLoopCheck(visited, visited.Statement, visited.CloseParenToken,
            (loop, body) => loop.WithStatement(body), (loop, lender) => loop.WithCloseParenToken(lender));
    }

    public override SyntaxNode? VisitDoStatement(DoStatementSyntax node)
    {
        var visited = (DoStatementSyntax)base.VisitDoStatement(node)!;
        return WithLoopCheck(visited, visited.Statement, visited.DoKeyword,
            (loop, body) => loop.WithStatement(body), (loop, lender) => loop.WithDoKeyword(lender));
    }

    public override SyntaxNode? VisitForStatement(ForStatementSyntax node)
    {
        var visited = (ForStatementSyntax)base.VisitForStatement(node)!;
        return WithLoopCheck(visited, visited.Statement, visited.CloseParenToken,
            (loop, body) => loop.WithStatement(body), (loop, lender) => loop.WithCloseParenToken(lender));
    }

    public override SyntaxNode? VisitForEachStatement(ForEachStatementSyntax node) =>
        WithForEachCheck((ForEachStatementSyntax)base.VisitForEachStatement(node)!);

    public override SyntaxNode? VisitForEachVariableStatement(ForEachVariableStatementSyntax node) =>
        WithForEachCheck((ForEachVariableStatementSyntax)base.VisitForEachVariableStatement(node)!);

    private static CommonForEachStatementSyntax WithForEachCheck(CommonForEachStatementSyntax visited) =>
        WithLoopCheck(visited, visited.Statement, visited.CloseParenToken,
            (loop, body) => loop.WithStatement(body), (loop, lender) => loop.WithCloseParenToken(lender));

    // A block body gets the check as its first statement; a single statement is guarded by it, the
    // check taking text of the token before the body.
    private static TLoop WithLoopCheck<TLoop>(TLoop loop, StatementSyntax statement, SyntaxToken beforeBody,
        Func<TLoop, StatementSyntax, TLoop> withStatement, Func<TLoop, SyntaxToken, TLoop> withBeforeBody)
        where TLoop : StatementSyntax
    {
        if (statement is BlockSyntax block)
            return withStatement(loop, WithCheck(LoopCheck, block));
        (SyntaxToken lender, StatementSyntax body) = Guarded(beforeBody, statement);
        return withStatement(withBeforeBody(loop, lender), body);
    }

    // goto, goto case and goto default: each may close a loop.
    public override SyntaxNode? VisitGotoStatement(GotoStatementSyntax node)
    {
        var visited = (GotoStatementSyntax)base.VisitGotoStatement(node)!;
        (SyntaxToken lender, IfStatementSyntax check) = Borrow(GuardedStatement, visited.GotoKeyword);
        return check.WithStatement(visited.WithGotoKeyword(lender));
    }

    public override SyntaxNode? VisitMethodDeclaration(MethodDeclarationSyntax node)
    {
        var visited = (MethodDeclarationSyntax)base.VisitMethodDeclaration(node)!;
        return WithEntryCheck(visited, Returns(visited.ReturnType, visited.Modifiers));
    }

    public override SyntaxNode? VisitLocalFunctionStatement(LocalFunctionStatementSyntax node)
    {
        var visited = (LocalFunctionStatementSyntax)base.VisitLocalFunctionStatement(node)!;
        if (visited.Body is { } body)
            return visited.WithBody(WithCheck(EntryCheck, body));
        if (visited.ExpressionBody is not { } arrow)
            return visited;
        return visited.WithBody(BlockOf(arrow, visited.SemicolonToken, Returns(visited.ReturnType, visited.Modifiers)))
            .WithExpressionBody(null).WithSemicolonToken(default);
    }

    public override SyntaxNode? VisitConstructorDeclaration(ConstructorDeclarationSyntax node) =>
        WithEntryCheck((ConstructorDeclarationSyntax)base.VisitConstructorDeclaration(node)!, returns: false);

    // ~C() { ... }  as  ~C() { ScriptFinalizers.Run(this, () => { check; ... }); }: a finalizer runs on
    // the runtime's one finalizer thread, under a bound of its own.
    public override SyntaxNode? VisitDestructorDeclaration(DestructorDeclarationSyntax node)
    {
        var visited = WithEntryCheck((DestructorDeclarationSyntax)base.VisitDestructorDeclaration(node)!, returns: false);
        if (visited.Body is not { } body)
            return visited;
        var run = (ExpressionStatementSyntax)FinalizerRun;
        var lambda = run.DescendantNodes().OfType<ParenthesizedLambdaExpressionSyntax>().Single();
        StatementSyntax bounded = run.ReplaceNode(lambda, lambda.WithBlock(body));
        return visited.WithBody(SyntaxFactory.Block(InvisibleToken(SyntaxKind.OpenBraceToken),
            SyntaxFactory.SingletonList(bounded), InvisibleToken(SyntaxKind.CloseBraceToken)));
    }

    public override SyntaxNode? VisitOperatorDeclaration(OperatorDeclarationSyntax node) =>
        WithEntryCheck((OperatorDeclarationSyntax)base.VisitOperatorDeclaration(node)!, returns: true);

    public override SyntaxNode? VisitConversionOperatorDeclaration(ConversionOperatorDeclarationSyntax node) =>
        WithEntryCheck((ConversionOperatorDeclarationSyntax)base.VisitConversionOperatorDeclaration(node)!, returns: true);

    public override SyntaxNode? VisitAccessorDeclaration(AccessorDeclarationSyntax node)
    {
        var visited = (AccessorDeclarationSyntax)base.VisitAccessorDeclaration(node)!;
        if (visited.Body is { } body)
            return visited.WithBody(WithCheck(EntryCheck, body));
        if (visited.ExpressionBody is not { } arrow)
            return visited;
        bool returns = visited.IsKind(SyntaxKind.GetAccessorDeclaration);
        return visited.WithBody(BlockOf(arrow, visited.SemicolonToken, returns)).WithExpressionBody(null).WithSemicolonToken(default);
    }

    public override SyntaxNode? VisitParenthesizedLambdaExpression(ParenthesizedLambdaExpressionSyntax node)
    {
        LambdaBody body = lambdaBodies.Of(node);
        return body == LambdaBody.ExpressionTree
            ? node
            : WithLambdaCheck((ParenthesizedLambdaExpressionSyntax)base.VisitParenthesizedLambdaExpression(node)!, body);
    }

    public override SyntaxNode? VisitSimpleLambdaExpression(SimpleLambdaExpressionSyntax node)
    {
        LambdaBody body = lambdaBodies.Of(node);
        return body == LambdaBody.ExpressionTree
            ? node
            : WithLambdaCheck((SimpleLambdaExpressionSyntax)base.VisitSimpleLambdaExpression(node)!, body);
    }

    // x => e  as  x => { check; return e; }, or  x => { check; e; }  when the delegate returns nothing
    // (a call, an assignment, an await, a new, an increment): binding tells which. Unbound, an
    // expression that may have no value keeps its form, and the compile reports the error there.
    private static LambdaExpressionSyntax WithLambdaCheck(LambdaExpressionSyntax lambda, LambdaBody bound)
    {
        if (lambda.Block is { } block)
            return lambda.WithBlock(WithCheck(EntryCheck, block));
        if (lambda.ExpressionBody is not { } body)
            return lambda;
        if (bound == LambdaBody.Unknown && MayBeVoid(body))
            return lambda;
        bool returns = bound != LambdaBody.NoValue;
        var arrow = SyntaxFactory.ArrowExpressionClause(lambda.ArrowToken, body);
        return lambda.WithExpressionBody(null).WithArrowToken(InvisibleToken(SyntaxKind.EqualsGreaterThanToken))
            .WithBlock(BlockOf(arrow, InvisibleToken(SyntaxKind.SemicolonToken), returns));
    }

    private static bool MayBeVoid(ExpressionSyntax body) =>
        body is InvocationExpressionSyntax or ConditionalAccessExpressionSyntax or BaseObjectCreationExpressionSyntax
            or AssignmentExpressionSyntax or AwaitExpressionSyntax
        || body.Kind() is SyntaxKind.PreIncrementExpression or SyntaxKind.PreDecrementExpression
            or SyntaxKind.PostIncrementExpression or SyntaxKind.PostDecrementExpression;

    // P => e;  as  P { get { check; return e; } }, the same for an indexer.
    public override SyntaxNode? VisitPropertyDeclaration(PropertyDeclarationSyntax node)
    {
        var visited = (PropertyDeclarationSyntax)base.VisitPropertyDeclaration(node)!;
        return visited.ExpressionBody is { } arrow
            ? visited.WithAccessorList(GetterOf(arrow, visited.SemicolonToken)).WithExpressionBody(null).WithSemicolonToken(default)
            : visited;
    }

    public override SyntaxNode? VisitIndexerDeclaration(IndexerDeclarationSyntax node)
    {
        var visited = (IndexerDeclarationSyntax)base.VisitIndexerDeclaration(node)!;
        return visited.ExpressionBody is { } arrow
            ? visited.WithAccessorList(GetterOf(arrow, visited.SemicolonToken)).WithExpressionBody(null).WithSemicolonToken(default)
            : visited;
    }

    private static AccessorListSyntax GetterOf(ArrowExpressionClauseSyntax arrow, SyntaxToken semicolon) =>
        SyntaxFactory.AccessorList(InvisibleToken(SyntaxKind.OpenBraceToken),
            SyntaxFactory.SingletonList(SyntaxFactory.AccessorDeclaration(SyntaxKind.GetAccessorDeclaration, default, default,
                InvisibleToken(SyntaxKind.GetKeyword), BlockOf(arrow, semicolon, returns: true), null, default)),
            InvisibleToken(SyntaxKind.CloseBraceToken));

    // finally { ... }  as  finally { if (!ScriptGuard.InStackFault()) { ... } }: deep in the handling of a
    // stack exception, whatever the block calls would only nest another. A block that assigns
    // variables of its method keeps its form: skipping it would leave them unassigned.
    public override SyntaxNode? VisitFinallyClause(FinallyClauseSyntax node)
    {
        var visited = (FinallyClauseSyntax)base.VisitFinallyClause(node)!;
        BlockSyntax block = visited.Block;
        if (block.Statements.Count == 0 || CSharpLocals.AssignsVariables(node.Block))
            return visited;
        var skipped = SyntaxFactory.IfStatement(default, InvisibleToken(SyntaxKind.IfKeyword), InvisibleToken(SyntaxKind.OpenParenToken),
            OutsideStackFault, InvisibleToken(SyntaxKind.CloseParenToken),
            SyntaxFactory.Block(InvisibleToken(SyntaxKind.OpenBraceToken), block.Statements, InvisibleToken(SyntaxKind.CloseBraceToken)),
            null);
        (SyntaxToken emptied, IfStatementSyntax carried) = Borrow(skipped, block.OpenBraceToken);
        return visited.WithBlock(block.WithOpenBraceToken(emptied).WithStatements(SyntaxFactory.SingletonList<StatementSyntax>(carried)));
    }

    public override SyntaxNode? VisitAnonymousMethodExpression(AnonymousMethodExpressionSyntax node)
    {
        var visited = (AnonymousMethodExpressionSyntax)base.VisitAnonymousMethodExpression(node)!;
        return visited.WithBlock(WithCheck(EntryCheck, visited.Block));
    }

    // catch (T e) when (f)  as  catch (T e) when (!((object)e is ScriptInterruptedException || (object)e is
    // ThreadInterruptedException && ScriptGuard.Stopping() || ScriptGuard.InStackFault()) && (f)): the
    // wait an interrupt broke passes too, and so does everything deep in the handling of a stack
    // exception. A clause without a variable gets one whose name no source can spell.
    public override SyntaxNode? VisitCatchClause(CatchClauseSyntax node)
    {
        var visited = (CatchClauseSyntax)base.VisitCatchClause(node)!;
        CatchDeclarationSyntax? declaration = visited.Declaration;
        string variable = declaration is { Identifier.RawKind: not (int)SyntaxKind.None }
            ? declaration.Identifier.ValueText
            : HiddenVariable;
        ExpressionSyntax passes = Invisible(SyntaxFactory.ParseExpression(
            $"!((object){Placeholder} is {Interrupted} || (object){Placeholder} is {BrokenWait} && {Guard}.Stopping() || " +
            $"{Guard}.InStackFault())"), variable);
        if (visited.Filter is { } own)
        {
            ExpressionSyntax both = SyntaxFactory.BinaryExpression(SyntaxKind.LogicalAndExpression, passes,
                InvisibleToken(SyntaxKind.AmpersandAmpersandToken), SyntaxFactory.ParenthesizedExpression(
                    InvisibleToken(SyntaxKind.OpenParenToken), own.FilterExpression, InvisibleToken(SyntaxKind.CloseParenToken)));
            return visited.WithDeclaration(Named(declaration)).WithFilter(own.WithFilterExpression(both));
        }
        var filter = SyntaxFactory.CatchFilterClause(
            InvisibleToken(SyntaxKind.WhenKeyword), InvisibleToken(SyntaxKind.OpenParenToken), passes,
            InvisibleToken(SyntaxKind.CloseParenToken));
        if (declaration != null)
        {
            (SyntaxToken emptied, CatchFilterClauseSyntax carried) = Borrow(filter, declaration.CloseParenToken);
            return visited.WithDeclaration(Named(declaration.WithCloseParenToken(emptied))).WithFilter(carried);
        }
        (SyntaxToken emptiedCatch, CatchFilterClauseSyntax carriedByCatch) = Borrow(filter, visited.CatchKeyword);
        return visited.WithCatchKeyword(emptiedCatch).WithDeclaration(Named(null)).WithFilter(carriedByCatch);
    }

    private static CatchDeclarationSyntax Named(CatchDeclarationSyntax? declaration)
    {
        declaration ??= SyntaxFactory.CatchDeclaration(InvisibleToken(SyntaxKind.OpenParenToken), CatchAllType, default,
            InvisibleToken(SyntaxKind.CloseParenToken));
        return declaration.Identifier.IsKind(SyntaxKind.None)
            ? declaration.WithIdentifier(InvisibleIdentifier(HiddenVariable))
            : declaration;
    }

    private static TNode WithEntryCheck<TNode>(TNode member, bool returns) where TNode : BaseMethodDeclarationSyntax
    {
        if (member.Body is { } body)
            return (TNode)member.WithBody(WithCheck(EntryCheck, body));
        if (member.ExpressionBody is not { } arrow)
            return member;
        return (TNode)member.WithBody(BlockOf(arrow, member.SemicolonToken, returns)).WithExpressionBody(null).WithSemicolonToken(default);
    }

    // The check first in the block, in place of the text of the opening brace.
    private static BlockSyntax WithCheck(StatementSyntax check, BlockSyntax block)
    {
        (SyntaxToken emptied, StatementSyntax carried) = Borrow(check, block.OpenBraceToken);
        return block.WithOpenBraceToken(emptied).WithStatements(block.Statements.Insert(0, carried));
    }

    // A loop's single statement as "if (check || 0 == 0) statement": no braces, and flow analysis knows
    // that the statement runs. The if takes text of the token before it.
    private static (SyntaxToken Lender, StatementSyntax Body) Guarded(SyntaxToken before, StatementSyntax statement)
    {
        (SyntaxToken lender, IfStatementSyntax check) = Borrow(GuardedStatement, before);
        return (lender, check.WithStatement(statement));
    }

    // "=> e;" as "{ check; return e; }": the braces take the texts of the arrow and the semicolon, the
    // check the white space after the arrow; without any, the check takes the arrow's text.
    private static BlockSyntax BlockOf(ArrowExpressionClauseSyntax arrow, SyntaxToken semicolon, bool returns)
    {
        SyntaxToken arrowToken = WithKind(arrow.ArrowToken, SyntaxKind.OpenBraceToken);
        (SyntaxToken open, StatementSyntax check) = Borrow(EntryCheck, arrowToken);
        SyntaxToken close = WithKind(semicolon, SyntaxKind.CloseBraceToken);
        StatementSyntax body = StatementOf(arrow.Expression, InvisibleToken(SyntaxKind.SemicolonToken), returns);
        return SyntaxFactory.Block(open, SyntaxFactory.List([check, body]), close);
    }

    private static StatementSyntax StatementOf(ExpressionSyntax expression, SyntaxToken semicolon, bool returns)
    {
        if (expression is ThrowExpressionSyntax thrown)
            return SyntaxFactory.ThrowStatement(default, thrown.ThrowKeyword, thrown.Expression, semicolon);
        return returns
            ? SyntaxFactory.ReturnStatement(default, InvisibleToken(SyntaxKind.ReturnKeyword), expression, semicolon)
            : SyntaxFactory.ExpressionStatement(default, expression, semicolon);
    }

    // Without a value: void, and async methods returning a non-generic Task or ValueTask.
    private static bool Returns(TypeSyntax returnType, SyntaxTokenList modifiers)
    {
        if (returnType is PredefinedTypeSyntax predefined && predefined.Keyword.IsKind(SyntaxKind.VoidKeyword))
            return false;
        bool isAsync = modifiers.Any(SyntaxKind.AsyncKeyword);
        return !isAsync || returnType is GenericNameSyntax || returnType is QualifiedNameSyntax { Right: GenericNameSyntax };
    }

    // The added node's first token takes some text of the token: the first piece of its trailing
    // trivia when that is white space or a line end, else the token's own text, which the token gives
    // up with its trailing trivia. The other tokens of the node stay without text.
    private static (SyntaxToken Lender, TNode Carried) Borrow<TNode>(TNode added, SyntaxToken token) where TNode : SyntaxNode
    {
        SyntaxTriviaList trailing = token.TrailingTrivia;
        bool lendsTrivia = trailing.Count > 0 && trailing[0].Kind() is SyntaxKind.WhitespaceTrivia or SyntaxKind.EndOfLineTrivia;
        string text = lendsTrivia ? trailing[0].ToFullString() : token.Text;
        SyntaxTriviaList rest = lendsTrivia ? SyntaxFactory.TriviaList(trailing.Skip(1)) : trailing;
        SyntaxToken first = added.GetFirstToken(includeZeroWidth: true);
        SyntaxToken last = added.GetLastToken(includeZeroWidth: true);
        TNode carried = added.ReplaceTokens([first, last], (original, _) =>
        {
            SyntaxToken result = original;
            if (original == first)
                result = WithText(result, text);
            if (original == last)
                result = result.WithTrailingTrivia(rest);
            return result;
        });
        SyntaxToken lender = lendsTrivia ? token.WithTrailingTrivia() : WithText(token, "").WithTrailingTrivia();
        return (lender, carried);
    }

    // The same node with tokens of no text; the placeholder identifier becomes the given name.
    private static TNode Invisible<TNode>(TNode node, string? placeholderName = null) where TNode : SyntaxNode =>
        node.ReplaceTokens(node.DescendantTokens(), (original, _) =>
            original.IsKind(SyntaxKind.IdentifierToken) && original.ValueText == Placeholder && placeholderName != null
                ? InvisibleIdentifier(placeholderName)
                : WithText(original.WithoutTrivia(), ""));

    private static SyntaxToken WithText(SyntaxToken token, string text) => token.Kind() switch
    {
        SyntaxKind.IdentifierToken =>
            SyntaxFactory.Identifier(token.LeadingTrivia, SyntaxKind.IdentifierToken, text, token.ValueText, token.TrailingTrivia),
        SyntaxKind.NumericLiteralToken => SyntaxFactory.Literal(token.LeadingTrivia, text, (int)token.Value!, token.TrailingTrivia),
        _ => SyntaxFactory.Token(token.LeadingTrivia, token.Kind(), text, token.ValueText, token.TrailingTrivia),
    };

    private static SyntaxToken WithKind(SyntaxToken token, SyntaxKind kind) =>
        SyntaxFactory.Token(token.LeadingTrivia, kind, token.Text, SyntaxFacts.GetText(kind), token.TrailingTrivia);

    private static SyntaxToken InvisibleIdentifier(string name) =>
        SyntaxFactory.Identifier(default, SyntaxKind.IdentifierToken, "", name, default);

    private static SyntaxToken InvisibleToken(SyntaxKind kind) =>
        SyntaxFactory.Token(default, kind, "", SyntaxFacts.GetText(kind), default);
}
