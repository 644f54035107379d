using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.JScript.Runtime;

/// <summary>Creates the exceptions the runtime throws and maps caught exceptions to values.</summary>
public static class Errors
{
    public static JScriptException TypeError(string message) => Create(Realm.Current.TypeErrorPrototype, message);

    public static JScriptException RangeError(string message) => Create(Realm.Current.RangeErrorPrototype, message);

    public static JScriptException ReferenceError(string message) => Create(Realm.Current.ReferenceErrorPrototype, message);

    public static JScriptException SyntaxError(string message) => Create(Realm.Current.SyntaxErrorPrototype, message);

    public static JScriptException UriError(string message) => Create(Realm.Current.UriErrorPrototype, message);

    public static JScriptException Error(string message) => Create(Realm.Current.ErrorPrototype, message);

    private static JScriptException Create(JSObject prototype, string message) =>
        new(new ErrorObject(prototype, message));

    /// <summary>The exception for a script's <c>throw</c> statement.</summary>
    public static Exception Throw(object? value, string fileName, int line) =>
        value switch
        {
            Exception e => e,
            ErrorObject { ClrException: { } e } => e,
            _ => new JScriptException(value, fileName, line),
        };

    /// <summary>The value a catch clause binds for a caught exception.</summary>
    public static object? ToScriptValue(Exception exception)
    {
        while (exception is TargetInvocationException { InnerException: { } inner }) exception = inner;
        if (exception is JScriptException js) return js.Value;
        var error = new ErrorObject(PrototypeFor(exception), exception.Message, exception);
        // A failure reported by an automation object carries its HRESULT.
        if (exception is ExternalException external) error.Define("number", Boxes.Number(external.ErrorCode));
        return error;
    }

    private static JSObject PrototypeFor(Exception exception) => exception switch
    {
        InvalidCastException or NullReferenceException or MissingMemberException => Realm.Current.TypeErrorPrototype,
        ArgumentOutOfRangeException or IndexOutOfRangeException or OverflowException => Realm.Current.RangeErrorPrototype,
        _ => Realm.Current.ErrorPrototype,
    };
}
