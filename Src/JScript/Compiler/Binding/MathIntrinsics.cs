using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>
/// Calls of Math's one-argument functions, bound to System.Math when no code of the compilation changes
/// Math or can reach it as a value (intrinsic objects are not changed in fast mode): such a call is a Number.
/// </summary>
public static class MathIntrinsics
{
    private const string MathName = "Math";

    private static readonly Dictionary<string, string> Methods = new(StringComparer.Ordinal)
    {
        ["abs"] = "Abs", ["acos"] = "Acos", ["asin"] = "Asin", ["atan"] = "Atan", ["ceil"] = "Ceiling", ["cos"] = "Cos",
        ["exp"] = "Exp", ["floor"] = "Floor", ["log"] = "Log", ["sin"] = "Sin", ["sqrt"] = "Sqrt", ["tan"] = "Tan",
    };

    /// <summary>The System.Math method of a call of the built-in Math's function with one argument, or null.</summary>
    public static string? MethodOf(CallExpression call) =>
        call is { Callee: MemberExpression { Target: Identifier { Symbol: BuiltinSymbol { Name: MathName } }, Name: var name }, Arguments.Count: 1 }
        && Methods.TryGetValue(name, out string? method) ? method : null;

    /// <summary>Whether the programs only ever read members of Math: no assignment, update or delete of them, no other use of Math.</summary>
    public static bool IsOnlyRead(IEnumerable<ProgramNode> programs)
    {
        var pending = new Stack<Node>(programs.SelectMany(p => p.Body));
        while (pending.TryPop(out Node? node))
        {
            if (Changes(node) || node is Identifier { Name: MathName }) return false;
            foreach (Node child in Children(node))
            {
                if (child is not MemberExpression { Target: Identifier { Name: MathName } }) pending.Push(child);
            }
        }
        return true;
    }

    private static bool Changes(Node node) => node switch
    {
        AssignmentExpression a => IsMathMember(a.Target),
        UpdateExpression u => IsMathMember(u.Operand),
        UnaryExpression { Operator: "delete" } d => IsMathMember(d.Operand),
        ForInStatement f => IsMathMember(f.Left),
        _ => false,
    };

    private static bool IsMathMember(Node target) => target is MemberExpression { Target: Identifier { Name: MathName } };

    private static IEnumerable<Node> Children(Node node) => node switch
    {
        FunctionDeclaration d => d.Function.Body ?? [],
        FunctionExpression f => f.Function.Body ?? [],
        ClassDeclaration c => c.Members,
        PackageDeclaration p => p.Body,
        _ => SyntaxChildren.Of(node),
    };
}
