using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders.Checks;

/// <summary>Whether compiles put the guard's checks into script code, and the step that does it.</summary>
public static class ScriptChecks
{
    private static volatile bool enabled = true;

    /// <summary>
    /// On unless turned off to measure what the checks cost. It changes the output: a cache of
    /// compiled images must tell the two apart.
    /// </summary>
    public static bool Enabled
    {
        get => enabled;
        set => enabled = value;
    }

    /// <summary>The tree with the checks; a tree with syntax errors is not compiled, so it stays as parsed.</summary>
    public static SyntaxTree Apply(SyntaxTree tree, Func<SyntaxTree, SyntaxTree> addChecks) =>
        Enabled && !tree.GetDiagnostics().Any(diagnostic => diagnostic.Severity == DiagnosticSeverity.Error)
            ? addChecks(tree)
            : tree;
}
