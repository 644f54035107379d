namespace Ambrel.JScript.Runtime;

/// <summary>The built-in objects and the global object that scripts share.</summary>
public static class Realm
{
    public static readonly JSObject ObjectPrototype = new SharedPrototype(null);
    public static readonly JSObject FunctionPrototype = new(ObjectPrototype);
    public static readonly JSObject ArrayPrototype = new SharedPrototype(ObjectPrototype);
    public static readonly JSObject StringPrototype = new StringObject(ObjectPrototype, "");
    public static readonly JSObject NumberPrototype = new NumberObject(ObjectPrototype, 0);
    public static readonly JSObject BooleanPrototype = new BooleanObject(ObjectPrototype, false);
    public static readonly JSObject DatePrototype = new(ObjectPrototype);
    public static readonly JSObject RegExpPrototype = new(ObjectPrototype);
    public static readonly JSObject ErrorPrototype = new(ObjectPrototype);
    public static readonly JSObject EvalErrorPrototype = new(ErrorPrototype);
    public static readonly JSObject RangeErrorPrototype = new(ErrorPrototype);
    public static readonly JSObject ReferenceErrorPrototype = new(ErrorPrototype);
    public static readonly JSObject SyntaxErrorPrototype = new(ErrorPrototype);
    public static readonly JSObject TypeErrorPrototype = new(ErrorPrototype);
    public static readonly JSObject UriErrorPrototype = new(ErrorPrototype);

    /// <summary>The global object: built-in constructors, Math and the global functions.</summary>
    public static readonly JSObject Global = CreateGlobal();

    /// <summary>Names of the global built-ins a script may use.</summary>
    public static IReadOnlyList<string> GlobalNames { get; } = [.. Global.OwnKeysIncludingHidden()];

    private static JSObject CreateGlobal()
    {
        var global = new JSObject(ObjectPrototype);
        ObjectBuiltins.Install(global);
        FunctionBuiltins.Install(global);
        ArrayBuiltins.Install(global);
        StringBuiltins.Install(global);
        NumberBuiltins.Install(global);
        BooleanBuiltins.Install(global);
        MathBuiltins.Install(global);
        DateBuiltins.Install(global);
        RegExpBuiltins.Install(global);
        ErrorBuiltins.Install(global);
        GlobalFunctions.Install(global);
        return global;
    }

    public static object? GetGlobal(string name) => Global.Get(name);
}
