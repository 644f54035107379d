namespace Ambrel.JScript.Diagnostics;

/// <summary>A diagnostic's number and text.</summary>
public readonly record struct Message(string Code, string Text);

/// <summary>The compiler's messages.</summary>
public static class Messages
{
    public static Message SyntaxError => new("JS1002", "Syntax error");
    public static Message Expected(string what) => new("JS1004", "Expected '" + what + "'");
    public static Message ExpectedIdentifier => new("JS1010", "Expected identifier");
    public static Message ExpectedExpression => new("JS1015", "Expected expression");
    public static Message InvalidCharacter => new("JS1014", "Invalid character");
    public static Message UnterminatedString => new("JS1023", "Unterminated string constant");
    public static Message UnterminatedComment => new("JS1016", "Unterminated comment");
    public static Message UnterminatedRegExp => new("JS1017", "Unterminated regular expression literal");
    public static Message InvalidNumber => new("JS1018", "Invalid number");
    public static Message TooDeeplyNested => new("JS1019", "Expression too deeply nested");
    public static Message StatementTooDeeplyNested => new("JS1026", "Statement too deeply nested");
    public static Message BadConditionalCompilation(string detail) => new("JS1020", "Conditional compilation: " + detail);
    public static Message ConditionalCompilationOff => new("JS1021", "Conditional compilation is turned off");
    public static Message ExpectedEnd => new("JS1022", "Expected '@end'");
    public static Message LabelNotFound(string name) => new("JS1025", "Label '" + name + "' not found");
    public static Message BreakOutsideLoop => new("JS1027", "Can't have 'break' outside of loop");
    public static Message ContinueOutsideLoop => new("JS1028", "Can't have 'continue' outside of loop");
    public static Message ReturnOutsideFunction => new("JS1029", "'return' statement outside of function");
    public static Message InvalidAssignmentTarget => new("JS5008", "Illegal assignment");
    public static Message UndeclaredVariable(string name) => new("JS1135", "Variable '" + name + "' has not been declared");
    public static Message TypeNotFound(string name) => new("JS1234", "Type '" + name + "' not found");
    public static Message NamespaceNotFound(string name) => new("JS1235", "Namespace '" + name + "' not found");
    public static Message NotSupported(string what) => new("JS1236", what + " is not supported");
    public static Message ArgumentsNotAvailable => new("JS1237", "The 'arguments' object is not available in fast mode");
    public static Message AssignToFunction(string name) => new("JS1238", "Function '" + name + "' cannot be assigned to; functions are constants");
    public static Message AssignToConstant(string name) => new("JS1239", "Constant '" + name + "' cannot be assigned to");
    public static Message Redefinition(string name) => new("JS1111", "'" + name + "' is already defined");
    public static Message VariableRedeclared(string name) => new("JS1240", "Variable '" + name + "' has already been declared");
    public static Message MemberNotFound(string name, string type) => new("JS1246", "'" + name + "' is not a member of '" + type + "'");
    public static Message WrongArgumentCount(string name, int expected) => new("JS1241", "Function '" + name + "' takes " + expected + " argument(s)");
    public static Message TypeMismatch(string detail) => new("JS1242", "Type mismatch" + (detail.Length > 0 ? ": " + detail : ""));
    public static Message ThisNotAvailable => new("JS1243", "'this' is not available in a static context");
    public static Message SuperNotAvailable => new("JS1244", "'super' can only be used inside a class that extends another");
    public static Message InvalidModifier(string modifier, string where) => new("JS1247", "Modifier '" + modifier + "' is not valid " + where);
    public static Message AbstractMethodHasBody(string name) => new("JS1248", "Abstract method '" + name + "' cannot have a body");
    public static Message MissingBody(string name) => new("JS1249", "Method '" + name + "' must have a body");
    /// <summary>A message of its own: each text has its own code.</summary>
    public static Message Generic(string code, string text) => new(code, text);
    public static Message WrongNumberOfArguments(string detail) => new("JS1255", "Wrong number of arguments: " + detail);
    public static Message NotAccessible(string name) => new("JS1256", "'" + name + "' is not accessible from this scope");
    public static Message CannotCreateInstance(string type) => new("JS1257", "Cannot create an instance of '" + type + "'");
    public static Message AssemblyNotFound(string path) => new("JS1260", "Assembly '" + path + "' not found");
    public static Message AssemblyNotRead(string path, string reason) => new("JS1261", "Assembly '" + path + "' could not be read" + (reason.Length > 0 ? ": " + reason : ""));
    public static Message VoidValue => new("JS1259", "A variable, field or parameter cannot be of type 'void'");
    public static Message MustImplement(string type, string member) => new("JS1258", "Class '" + type + "' must provide an implementation of '" + member + "'");
    public static Message OutputWriteFailed(string detail) => new("JS1253", "Could not write the output file: " + detail);
}
