namespace Ambrel.JScript.Runtime;

/// <summary>
/// JScript values as automation values and back: undefined is VT_EMPTY (null here) and null is VT_NULL
/// (<see cref="DBNull"/>); an array is a SAFEARRAY of VARIANT (an <c>object[]</c>); a Date is a VT_DATE in local
/// time; an integral number that fits is a VT_I4, others VT_R8. Other objects go as they are.
/// </summary>
public static class AutomationValues
{
    /// <summary>How deep arrays may nest in one value passed to the host.</summary>
    public const int MaxArrayDepth = 64;

    // The component's wrapper of a host's IDispatch, named and not referenced: the runtime depends on nothing of the
    // component, which leaves the runtime out when a host compiles no JScript.
    private const string HostObjectType = "Ambrel.Interop.DispatchObject";

    /// <summary>Whether <paramref name="value"/> is a host object reached through automation, to which values cross as automation values.</summary>
    public static bool IsHostObject(object? value) => value?.GetType().FullName == HostObjectType;

    public static object? ToAutomation(object? value) => ToAutomation(value, []);

    public static object? FromAutomation(object? value) => value switch
    {
        null => Undefined.Value,
        DBNull => null,
        _ => value,
    };

    /// <summary>The local time a Date stands for, as VT_DATE carries it.</summary>
    public static DateTime ToDateTime(DateObject date)
    {
        if (double.IsNaN(date.Time))
            throw Errors.RangeError("Date is not valid");
        return DateTime.UnixEpoch.AddMilliseconds(DateMath.LocalTime(date.Time));
    }

    /// <summary>The time value of a VT_DATE read as local time.</summary>
    public static double FromDateTime(DateTime value) =>
        DateMath.TimeClip(DateMath.Utc((DateTime.SpecifyKind(value, DateTimeKind.Utc) - DateTime.UnixEpoch).TotalMilliseconds));

    private static object? ToAutomation(object? value, List<JSArray> enclosing) => value switch
    {
        Undefined => null,
        null => DBNull.Value,
        double d when IsInt32(d) => (int)d,
        DateObject date => ToDateTime(date),
        JSArray array => ToVariantArray(array, enclosing),
        _ => value,
    };

    private static object?[] ToVariantArray(JSArray array, List<JSArray> enclosing)
    {
        if (enclosing.Contains(array))
            throw Errors.TypeError("An array that contains itself cannot be passed to the host");
        if (enclosing.Count == MaxArrayDepth)
            throw Errors.RangeError("Arrays nested more than " + MaxArrayDepth + " deep cannot be passed to the host");
        if (array.Length > Array.MaxLength)
            throw Errors.RangeError("An array of " + array.Length + " elements cannot be passed to the host");
        enclosing.Add(array);
        var elements = new object?[array.Length];
        for (uint index = 0; index < array.Length; index++)
            elements[index] = ToAutomation(array.GetElement(index), enclosing);
        enclosing.RemoveAt(enclosing.Count - 1);
        return elements;
    }

    private static bool IsInt32(double d) =>
        d >= int.MinValue && d <= int.MaxValue && d == Math.Truncate(d) && !(d == 0 && double.IsNegative(d));
}
