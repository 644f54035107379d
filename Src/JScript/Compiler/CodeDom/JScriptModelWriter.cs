using System.CodeDom;
using System.Globalization;
using System.Reflection;
using System.Text;

namespace Ambrel.JScript.CodeDom;

/// <summary>Writes JScript text for a CodeDOM model; text with a line pragma is placed at the pragma's position.</summary>
public sealed class JScriptModelWriter
{
    /// <summary>Generated declarations report at line 1 of no file, apart from the user's text.</summary>
    private const string GeneratedPosition = "@set @position(file=\"\", line=1)";

    private readonly StringBuilder _text = new();

    public static string Write(CodeCompileUnit unit)
    {
        var writer = new JScriptModelWriter();
        foreach (CodeNamespace ns in unit.Namespaces) writer.WriteNamespace(ns);
        return writer._text.ToString();
    }

    private void Line(string text) => _text.Append(text).Append('\n');

    private static string Quote(string value)
    {
        var sb = new StringBuilder("\"");
        foreach (char c in value)
        {
            switch (c)
            {
                case '\\': sb.Append("\\\\"); break;
                case '"': sb.Append("\\\""); break;
                case '\n': sb.Append("\\n"); break;
                case '\r': sb.Append("\\r"); break;
                case '\t': sb.Append("\\t"); break;
                default:
                    if (c < ' ') sb.Append("\\u").Append(((int)c).ToString("X4", CultureInfo.InvariantCulture));
                    else sb.Append(c);
                    break;
            }
        }
        return sb.Append('"').ToString();
    }

    /// <summary>Text that reports at the pragma's file and line, followed by a return to the generated positions.</summary>
    private void Positioned(CodeLinePragma? pragma, string text)
    {
        if (pragma is null)
        {
            Line(text);
            return;
        }
        Line("@set @position(file=" + Quote(pragma.FileName ?? "") + ", line=" + Math.Max(pragma.LineNumber, 1) + ")");
        Line(text);
        Line("@set @position(end)");
    }

    private static string SingleLine(string text) => text.Replace('\r', ' ').Replace('\n', ' ');

    private void WriteNamespace(CodeNamespace ns)
    {
        foreach (CodeNamespaceImport import in ns.Imports) Positioned(import.LinePragma, "import " + SingleLine(import.Namespace) + ";");
        bool isPackage = !string.IsNullOrEmpty(ns.Name);
        if (isPackage) Line("package " + ns.Name + " {");
        foreach (CodeTypeDeclaration type in ns.Types) WriteType(type);
        if (isPackage) Line("}");
    }

    private void WriteType(CodeTypeDeclaration type)
    {
        Line(GeneratedPosition);
        var header = new StringBuilder();
        header.Append(TypeAccess(type.TypeAttributes));
        if (type.IsInterface) header.Append("interface ");
        else if (type.IsEnum) header.Append("enum ");
        else header.Append((type.TypeAttributes & TypeAttributes.Sealed) != 0 ? "final class " : (type.TypeAttributes & TypeAttributes.Abstract) != 0 ? "abstract class " : "class ");
        header.Append(type.Name);
        AppendBaseTypes(header, type);
        Line(header + " {");
        foreach (CodeTypeMember member in type.Members) WriteMember(type, member);
        Line("}");
        Line("@set @position(end)");
    }

    private static void AppendBaseTypes(StringBuilder header, CodeTypeDeclaration type)
    {
        var bases = type.BaseTypes.Cast<CodeTypeReference>().Select(TypeName).ToList();
        if (bases.Count == 0) return;
        if (type.IsInterface)
        {
            header.Append(" implements ").Append(string.Join(", ", bases));
            return;
        }
        header.Append(" extends ").Append(bases[0]);
        if (bases.Count > 1) header.Append(" implements ").Append(string.Join(", ", bases.Skip(1)));
    }

    private static string TypeAccess(TypeAttributes attributes) =>
        (attributes & TypeAttributes.VisibilityMask) is TypeAttributes.Public or TypeAttributes.NestedPublic ? "public " : "internal ";

    private static string MemberModifiers(MemberAttributes attributes)
    {
        var sb = new StringBuilder();
        sb.Append((attributes & MemberAttributes.AccessMask) switch
        {
            MemberAttributes.Private => "private ",
            MemberAttributes.Family => "protected ",
            MemberAttributes.Assembly or MemberAttributes.FamilyAndAssembly => "internal ",
            _ => "public ",
        });
        switch (attributes & MemberAttributes.ScopeMask)
        {
            case MemberAttributes.Static: sb.Append("static "); break;
            case MemberAttributes.Abstract: sb.Append("abstract "); break;
            case MemberAttributes.Override: sb.Append("override "); break;
        }
        return sb.ToString();
    }

    private void WriteMember(CodeTypeDeclaration type, CodeTypeMember member)
    {
        switch (member)
        {
            case CodeSnippetTypeMember snippet:
                Positioned(snippet.LinePragma, snippet.Text);
                break;
            case CodeConstructor constructor:
                WriteFunction(constructor, type.Name, returnType: null, isConstructor: true);
                break;
            case CodeMemberMethod method:
                WriteFunction(method, method.Name, method.ReturnType, isConstructor: false);
                break;
            case CodeMemberField field:
                string init = field.InitExpression is null ? "" : " = " + Expression(field.InitExpression);
                Positioned(field.LinePragma, MemberModifiers(field.Attributes) + "var " + field.Name + " : " + TypeName(field.Type) + init + ";");
                break;
            default:
                throw new NotSupportedException("The JScript code generator does not support members of kind " + member.GetType().Name);
        }
    }

    private void WriteFunction(CodeMemberMethod method, string name, CodeTypeReference? returnType, bool isConstructor)
    {
        Line(GeneratedPosition);
        var parameters = method.Parameters.Cast<CodeParameterDeclarationExpression>().Select(p => p.Name + " : " + TypeName(p.Type));
        string returns = isConstructor ? "" : " : " + (returnType is null ? "void" : TypeName(returnType));
        Line(MemberModifiers(method.Attributes) + "function " + name + "(" + string.Join(", ", parameters) + ")" + returns + " {");
        foreach (CodeStatement statement in method.Statements) WriteStatement(statement);
        Line("}");
    }

    private void WriteStatement(CodeStatement statement)
    {
        switch (statement)
        {
            case CodeSnippetStatement snippet:
                Positioned(snippet.LinePragma, snippet.Value);
                break;
            case CodeExpressionStatement e:
                Positioned(e.LinePragma, Expression(e.Expression) + ";");
                break;
            case CodeMethodReturnStatement r:
                Positioned(r.LinePragma, r.Expression is null ? "return;" : "return " + Expression(r.Expression) + ";");
                break;
            case CodeVariableDeclarationStatement v:
                string init = v.InitExpression is null ? "" : " = " + Expression(v.InitExpression);
                Positioned(v.LinePragma, "var " + v.Name + " : " + TypeName(v.Type) + init + ";");
                break;
            case CodeAssignStatement a:
                Positioned(a.LinePragma, Expression(a.Left) + " = " + Expression(a.Right) + ";");
                break;
            case CodeCommentStatement:
                break;
            default:
                throw new NotSupportedException("The JScript code generator does not support statements of kind " + statement.GetType().Name);
        }
    }

    private static string Expression(CodeExpression expression) => expression switch
    {
        CodeSnippetExpression s => s.Value,
        CodePrimitiveExpression { Value: null } => "null",
        CodePrimitiveExpression { Value: string s } => Quote(s),
        CodePrimitiveExpression { Value: bool b } => b ? "true" : "false",
        CodePrimitiveExpression { Value: char c } => Quote(c.ToString()),
        CodePrimitiveExpression { Value: IFormattable f } => f.ToString(null, CultureInfo.InvariantCulture),
        CodeVariableReferenceExpression v => v.VariableName,
        CodeArgumentReferenceExpression a => a.ParameterName,
        CodeThisReferenceExpression => "this",
        CodeTypeReferenceExpression t => TypeName(t.Type),
        CodePropertyReferenceExpression p => Expression(p.TargetObject) + "." + p.PropertyName,
        CodeFieldReferenceExpression f => Expression(f.TargetObject) + "." + f.FieldName,
        CodeMethodInvokeExpression m => Expression(m.Method.TargetObject) + "." + m.Method.MethodName + "(" + string.Join(", ", m.Parameters.Cast<CodeExpression>().Select(Expression)) + ")",
        CodeObjectCreateExpression o => "new " + TypeName(o.CreateType) + "(" + string.Join(", ", o.Parameters.Cast<CodeExpression>().Select(Expression)) + ")",
        _ => throw new NotSupportedException("The JScript code generator does not support expressions of kind " + expression.GetType().Name),
    };

    /// <summary>The JScript name of a type reference: String, boolean, int, Object ... or the dotted .NET name.</summary>
    public static string TypeName(CodeTypeReference type)
    {
        if (type.ArrayElementType is not null && type.ArrayRank > 0) return TypeName(type.ArrayElementType) + "[]";
        string name = type.BaseType switch
        {
            "System.String" => "String",
            "System.Boolean" => "boolean",
            "System.Int32" => "int",
            "System.Object" => "Object",
            "System.Double" => "Number",
            "System.Void" => "void",
            var other => other.Replace('+', '.'),
        };
        return SingleLine(name);
    }
}
