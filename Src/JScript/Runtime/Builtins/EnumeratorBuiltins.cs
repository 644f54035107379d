using System.Collections;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// <c>new Enumerator(collection)</c> over a host collection (its _NewEnum), any .NET collection or a JScript array:
/// <c>atEnd()</c>, <c>item()</c>, <c>moveFirst()</c>, <c>moveNext()</c>.
/// </summary>
internal static class EnumeratorBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = new JSObject(realm.ObjectPrototype);
        Native.Constructor(global, "Enumerator", 1, (_, _) => throw Errors.TypeError("Enumerator must be called with new"),
            args => new EnumeratorObject(proto, ItemsOf(Native.Arg(args, 0))), proto);
        Native.Method(proto, "atEnd", 0, (t, _) => This(t).AtEnd);
        Native.Method(proto, "item", 0, (t, _) => This(t).Item);
        Native.Method(proto, "moveFirst", 0, (t, _) => This(t).MoveFirst());
        Native.Method(proto, "moveNext", 0, (t, _) => This(t).MoveNext());
    }

    private static EnumeratorObject This(object? value) => Native.This<EnumeratorObject>(value, "Enumerator");

    private static IEnumerable ItemsOf(object? collection) => collection switch
    {
        Undefined => Array.Empty<object>(),
        JSArray array => ArrayItems(array),
        IEnumerable items when AutomationValues.IsHostObject(items) => HostItems(items),
        string => throw Errors.TypeError("Object is not a collection"),
        IEnumerable items => items,
        _ => throw Errors.TypeError("Object is not a collection"),
    };

    private static IEnumerable ArrayItems(JSArray array)
    {
        for (uint index = 0; index < array.Length; index++)
            yield return array.GetElement(index);
    }

    private static IEnumerable HostItems(IEnumerable items)
    {
        foreach (object? item in items)
            yield return AutomationValues.FromAutomation(item);
    }
}

/// <summary>An Enumerator: a position in a collection, on its first item when made.</summary>
internal sealed class EnumeratorObject : JSObject
{
    private readonly IEnumerable items;
    private IEnumerator? position;
    private bool atEnd;

    public EnumeratorObject(JSObject prototype, IEnumerable items)
        : base(prototype)
    {
        this.items = items;
        MoveFirst();
    }

    public override string ClassName => "Object";

    public bool AtEnd => atEnd;

    public object? Item => atEnd ? Undefined.Value : position!.Current;

    public object? MoveFirst()
    {
        (position as IDisposable)?.Dispose();
        position = items.GetEnumerator();
        atEnd = false;
        return MoveNext();
    }

    public object? MoveNext()
    {
        if (!atEnd)
        {
            atEnd = !position!.MoveNext();
            if (atEnd)
                (position as IDisposable)?.Dispose();
        }
        return Undefined.Value;
    }
}
