using Microsoft.CodeAnalysis;

namespace Ambrel.JScript;

/// <summary>What a host adds to the last step of a compile: a rewrite of the lowered C# tree and a way to end the compile early.</summary>
public sealed record JScriptEmitHooks(Func<SyntaxTree, SyntaxTree> RewriteTree, CancellationToken Cancellation)
{
    public static JScriptEmitHooks None { get; } = new(tree => tree, CancellationToken.None);
}
