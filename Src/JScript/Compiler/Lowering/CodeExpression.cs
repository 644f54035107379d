using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>Already lowered C# code of a known type, used where lowering builds new expressions (compound assignment).</summary>
internal sealed class CodeExpression : Expression
{
    public CodeExpression(SourcePosition position, string code, JsType type)
        : base(position)
    {
        Code = code;
        this.Type = type;
    }

    public string Code { get; }
}
