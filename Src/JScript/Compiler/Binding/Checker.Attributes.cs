using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    /// <summary>Resolves attribute classes (Name or NameAttribute); arguments must be constants.</summary>
    private void ResolveAttributes(DeclarationHeader header)
    {
        foreach (var attribute in header.Attributes)
        {
            attribute.Type = ResolveTypeName(attribute.Name + "Attribute", attribute.Position, report: false)
                ?? ResolveTypeName(attribute.Name, attribute.Position, report: true);
            foreach (var argument in attribute.Arguments)
            {
                if (!IsConstant(argument)) _diagnostics.Error(argument.Position, Messages.Generic("JS1301", "Attribute arguments must be constants"));
                else CheckExpression(argument);
            }
        }
    }

    internal static bool IsConstant(Expression expression) => expression switch
    {
        NumberLiteral or StringLiteral or BooleanLiteral or NullLiteral => true,
        UnaryExpression { Operator: "-", Operand: NumberLiteral } => true,
        _ => false,
    };

    private void CheckEnumValues(EnumDeclaration declaration)
    {
        foreach (var member in declaration.Members)
        {
            if (member.Value is { } value && !(IsConstant(value) && value is NumberLiteral or UnaryExpression))
            {
                _diagnostics.Error(value.Position, Messages.Generic("JS1302", "Enumeration values must be integer constants"));
            }
        }
    }
}
