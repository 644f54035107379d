using System.Runtime.CompilerServices;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>
/// The checker's results, kept in a table beside the syntax tree (keyed by node, alive as long as the node):
/// the tree itself holds only what the parser read.
/// </summary>
public static class BoundNodes
{
    private sealed class Bound
    {
        public JsType? Type;
        public Symbol? Symbol;
        public ClrMethodSymbol? Method;
        public FunctionScope? Scope;
        public ScriptClass? Class;
        public Statement? Target;
        public bool IsBreakTarget;
        public bool IsContinueTarget;
    }

    private static readonly ConditionalWeakTable<Node, Bound> Table = new();

    private static Bound? Find(Node node) => Table.TryGetValue(node, out var bound) ? bound : null;

    private static Bound At(Node node) => Table.GetValue(node, static _ => new Bound());

    extension(Expression e)
    {
        /// <summary>The static type.</summary>
        public JsType Type { get => Find(e)?.Type ?? JsType.Object; set => At(e).Type = value; }
    }

    extension(AttributeNode a)
    {
        /// <summary>The attribute class.</summary>
        public JsType? Type { get => Find(a)?.Type; set => At(a).Type = value; }
    }

    extension(Identifier i)
    {
        /// <summary>What the name means.</summary>
        public Symbol? Symbol { get => Find(i)?.Symbol; set => At(i).Symbol = value; }
    }

    extension(MemberExpression m)
    {
        /// <summary>The member when it is a known one (a class member, a namespace or type).</summary>
        public Symbol? Symbol { get => Find(m)?.Symbol; set => At(m).Symbol = value; }
    }

    extension(Parameter p)
    {
        public Symbol? Symbol { get => Find(p)?.Symbol; set => At(p).Symbol = value; }
    }

    extension(VariableDeclarator d)
    {
        public Symbol? Symbol { get => Find(d)?.Symbol; set => At(d).Symbol = value; }
    }

    extension(CallExpression c)
    {
        /// <summary>The .NET method chosen when the call can be bound statically.</summary>
        public ClrMethodSymbol? BoundMethod { get => Find(c)?.Method; set => At(c).Method = value; }
    }

    extension(NewExpression n)
    {
        /// <summary>The .NET constructor chosen when it can be bound statically.</summary>
        public ClrMethodSymbol? BoundConstructor { get => Find(n)?.Method; set => At(n).Method = value; }
    }

    extension(FunctionNode f)
    {
        public FunctionScope? Scope { get => Find(f)?.Scope; set => At(f).Scope = value; }
    }

    extension(ClassDeclaration c)
    {
        public ScriptClass? Class { get => Find(c)?.Class; set => At(c).Class = value; }
    }

    extension(EnumDeclaration e)
    {
        public ScriptClass? Class { get => Find(e)?.Class; set => At(e).Class = value; }
    }

    extension(ContinueStatement c)
    {
        /// <summary>The loop it continues.</summary>
        public Statement? Target { get => Find(c)?.Target; set => At(c).Target = value; }
    }

    extension(BreakStatement b)
    {
        /// <summary>The statement it leaves.</summary>
        public Statement? Target { get => Find(b)?.Target; set => At(b).Target = value; }
    }

    extension(LabeledStatement l)
    {
        /// <summary>Whether a break names this label.</summary>
        public bool IsBreakTarget { get => Find(l)?.IsBreakTarget ?? false; set => At(l).IsBreakTarget = value; }

        /// <summary>Whether a continue names this label.</summary>
        public bool IsContinueTarget { get => Find(l)?.IsContinueTarget ?? false; set => At(l).IsContinueTarget = value; }
    }
}
