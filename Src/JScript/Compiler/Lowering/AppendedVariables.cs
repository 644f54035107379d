using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>
/// Untyped globals and locals (parameters aside) that a statement appends to (<c>v += e</c>), anywhere in the
/// program, nested functions and class members included: they are lowered to an <c>AppendableValue</c>, so that
/// appends from calls and closures do not copy the whole string each time. None in a program with <c>with</c> or a
/// call of <c>eval</c>, whose names may reach a variable by another way than its symbol.
/// </summary>
public static class AppendedVariables
{
    public static HashSet<VariableSymbol> Of(CheckedProgram program)
    {
        var found = new HashSet<VariableSymbol>();
        foreach (var node in NestedNodes.Under([.. program.GlobalStatements, .. program.Classes.Select(c => c.Declaration)]))
        {
            switch (node)
            {
                case WithStatement:
                case CallExpression { Callee: Identifier { Name: "eval" } }:
                    return [];
                case ExpressionStatement { Expression: AssignmentExpression { Operator: "+=", Target: Identifier { Symbol: VariableSymbol v } } } when IsAppendable(v):
                    found.Add(v);
                    break;
            }
        }
        return found;
    }

    private static bool IsAppendable(VariableSymbol v) => v.Kind is VariableKind.Local or VariableKind.Global && v.Type.IsUntyped;
}
