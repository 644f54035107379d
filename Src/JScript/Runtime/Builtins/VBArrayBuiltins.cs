namespace Ambrel.JScript.Runtime;

/// <summary>
/// <c>new VBArray(safeArray)</c> over an array the host passed (a SAFEARRAY, of any rank and bounds):
/// <c>dimensions()</c>, <c>getItem(i, ...)</c>, <c>lbound(d)</c>, <c>ubound(d)</c> (d from 1) and <c>toArray()</c>,
/// which lists the elements in storage order, the first dimension varying fastest.
/// </summary>
internal static class VBArrayBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = new JSObject(realm.ObjectPrototype);
        Native.Constructor(global, "VBArray", 1, (_, _) => throw Errors.TypeError("VBArray must be called with new"),
            args => new VBArrayObject(proto, ArrayOf(Native.Arg(args, 0))), proto);
        Native.Method(proto, "dimensions", 1, (t, _) => This(t).Array.Rank);
        Native.Method(proto, "getItem", 1, (t, args) => This(t).GetItem(args));
        Native.Method(proto, "lbound", 1, (t, args) => This(t).Array.GetLowerBound(This(t).Dimension(args)));
        Native.Method(proto, "ubound", 1, (t, args) => This(t).Array.GetUpperBound(This(t).Dimension(args)));
        Native.Method(proto, "toArray", 0, (t, _) => This(t).ToArray());
    }

    private static VBArrayObject This(object? value) => Native.This<VBArrayObject>(value, "VBArray");

    private static Array ArrayOf(object? value) => value switch
    {
        VBArrayObject other => other.Array,
        Array array => array,
        _ => throw Errors.TypeError("VBArray expected"),
    };
}

internal sealed class VBArrayObject(JSObject prototype, Array array) : JSObject(prototype)
{
    public Array Array { get; } = array;

    public override string ClassName => "VBArray";

    /// <summary>The zero-based dimension of a one-based argument, 1 when missing.</summary>
    public int Dimension(object?[] arguments)
    {
        double dimension = Native.IsMissing(arguments, 0) ? 1 : JSConvert.ToInteger(arguments[0]);
        return dimension >= 1 && dimension <= Array.Rank ? (int)dimension - 1 : throw Errors.RangeError("Subscript out of range");
    }

    public object? GetItem(object?[] arguments)
    {
        if (arguments.Length != Array.Rank)
            throw Errors.RangeError("Subscript out of range");
        var indices = new int[Array.Rank];
        for (int dimension = 0; dimension < indices.Length; dimension++)
        {
            double index = JSConvert.ToInteger(arguments[dimension]);
            if (index < Array.GetLowerBound(dimension) || index > Array.GetUpperBound(dimension))
                throw Errors.RangeError("Subscript out of range");
            indices[dimension] = (int)index;
        }
        return AsScriptValue(Array.GetValue(indices));
    }

    public JSArray ToArray()
    {
        var items = new List<object?>(Array.Length);
        var indices = new int[Array.Rank];
        for (int dimension = 0; dimension < indices.Length; dimension++)
            indices[dimension] = Array.GetLowerBound(dimension);
        for (int count = 0; count < Array.Length; count++)
        {
            items.Add(AsScriptValue(Array.GetValue(indices)));
            for (int dimension = 0; dimension < indices.Length && ++indices[dimension] > Array.GetUpperBound(dimension); dimension++)
                indices[dimension] = Array.GetLowerBound(dimension);
        }
        return new JSArray(items);
    }

    // An element of an array of VARIANT: VT_EMPTY is undefined, VT_NULL null.
    private object? AsScriptValue(object? element) =>
        Array.GetType().GetElementType() == typeof(object) ? AutomationValues.FromAutomation(element) : element;
}
