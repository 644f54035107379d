using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>The checked scripts, ready for lowering.</summary>
public sealed class CheckedProgram(FunctionScope globalScope, IReadOnlyList<Statement> globalStatements, IReadOnlyList<ScriptClass> classes, JScriptOptions options)
{
    public JScriptOptions Options { get; } = options;

    public FunctionScope GlobalScope { get; } = globalScope;

    /// <summary>Top-level statements of all files in order, declarations of classes and imports excluded.</summary>
    public IReadOnlyList<Statement> GlobalStatements { get; } = globalStatements;

    public IReadOnlyList<ScriptClass> Classes { get; } = classes;
}
