namespace Ambrel.JScript.Runtime;

/// <summary>
/// Object.prototype and Array.prototype: they note in their realm when a script gives them an element ("1"), so that
/// the Array methods know arrays may inherit elements and read them the slow way.
/// </summary>
internal sealed class SharedPrototype(Realm realm, JSObject? prototype) : JSObject(prototype)
{
    public override void Put(string key, object? value)
    {
        if (JSConvert.TryParseArrayIndex(key, out _)) realm.NotePrototypeElement();
        base.Put(key, value);
    }
}
