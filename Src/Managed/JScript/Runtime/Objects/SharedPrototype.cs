namespace Ambrel.JScript.Runtime;

/// <summary>
/// Object.prototype and Array.prototype: they note when a script gives them an element ("1"), so that the Array
/// methods know arrays may inherit elements and read them the slow way.
/// </summary>
internal sealed class SharedPrototype(JSObject? prototype) : JSObject(prototype)
{
    private static volatile bool s_holdsElements;

    public static bool HoldsElements => s_holdsElements;

    public override void Put(string key, object? value)
    {
        if (JSConvert.TryParseArrayIndex(key, out _)) s_holdsElements = true;
        base.Put(key, value);
    }
}
