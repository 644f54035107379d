using System.Globalization;

namespace Ambrel.JScript.Runtime;

/// <summary>Converts script values to .NET parameter and field types.</summary>
public static class ClrConversion
{
    /// <summary>How well a value fits a type: higher is better, negative means it does not fit.</summary>
    public static int Score(object? value, Type type)
    {
        if (type == typeof(object)) return 1;
        if (value is null || value is Undefined) return type.IsValueType && Nullable.GetUnderlyingType(type) is null ? -1 : 2;
        Type valueType = value.GetType();
        if (valueType == type) return 10;
        if (value is ErrorObject { ClrException: { } caught } && type.IsInstanceOfType(caught)) return 8;
        if (type.IsAssignableFrom(valueType)) return 8;
        if (type.IsEnum) return JSConvert.IsNumber(value) || value is string ? 4 : -1;
        if (JSConvert.IsNumber(value)) return NumericScore(value, type);
        if (value is string s) return type == typeof(char) && s.Length == 1 ? 5 : NumberFromOther(type);
        if (value is bool) return type == typeof(string) ? 0 : NumberFromOther(type);
        if (value is JSArray && (type.IsArray || IsGenericList(type))) return 3;
        if (value is JSFunction && typeof(Delegate).IsAssignableFrom(type)) return 3;
        if (value is DateObject && (type == typeof(DateTime) || type == typeof(DateTimeOffset))) return 6;
        if (type == typeof(string)) return 0;
        return -1;
    }

    private static int NumericScore(object value, Type type)
    {
        Type target = Nullable.GetUnderlyingType(type) ?? type;
        if (target == typeof(double)) return 7;
        if (!JSConvert.IsNumericTypeCode(Type.GetTypeCode(target))) return target == typeof(string) ? 0 : -1;
        double d = JSConvert.ToNumber(value);
        bool integral = d == Math.Floor(d);
        return target == typeof(int) && integral ? 6 : (target == typeof(float) || target == typeof(decimal) || integral ? 5 : 2);
    }

    /// <summary>A string or boolean for a number parameter converts with ToNumber; a double parameter is the closest.</summary>
    private static int NumberFromOther(Type type)
    {
        Type target = Nullable.GetUnderlyingType(type) ?? type;
        if (target == typeof(double)) return 1;
        return JSConvert.IsNumericTypeCode(Type.GetTypeCode(target)) ? 0 : -1;
    }

    private static bool IsGenericList(Type type) =>
        type.IsGenericType && type.GetGenericTypeDefinition() is var d && (d == typeof(List<>) || d == typeof(IList<>) || d == typeof(IEnumerable<>) || d == typeof(IReadOnlyList<>) || d == typeof(ICollection<>));

    /// <summary>A .NET array stored where a JScript array is declared: a JScript array of its elements.</summary>
    public static JSArray? ToJScriptArray(Array? array) => array is null ? null : new JSArray(array.Cast<object?>());

    public static T To<T>(object? value) => (T)To(value, typeof(T))!;

    public static object? To(object? value, Type type)
    {
        if (type == typeof(object)) return value is Undefined ? null : value;
        if (value is null || value is Undefined)
        {
            if (type == typeof(string)) return value is null ? null : "undefined";
            return type.IsValueType ? Activator.CreateInstance(type) : null;
        }
        if (type.IsInstanceOfType(value)) return value;
        if (value is ErrorObject { ClrException: { } caught } && type.IsInstanceOfType(caught)) return caught;
        Type target = Nullable.GetUnderlyingType(type) ?? type;
        if (target == typeof(string)) return JSConvert.ToString(value);
        if (target == typeof(bool)) return JSConvert.ToBoolean(value);
        if (target == typeof(char)) return value is string s && s.Length == 1 ? s[0] : (char)JSConvert.ToUint32(value);
        if (target.IsEnum) return value is string name ? Enum.Parse(target, name) : Enum.ToObject(target, (long)JSConvert.ToInteger(value));
        if (target == typeof(int)) return JSConvert.ToInt32(value);
        if (target == typeof(double)) return JSConvert.ToNumber(value);
        if (JSConvert.IsNumericTypeCode(Type.GetTypeCode(target))) return ToNumeric(JSConvert.ToNumber(value), target);
        if (value is JSArray array) return FromArray(array, target);
        if (value is DateObject date && (target == typeof(DateTime) || target == typeof(DateTimeOffset))) return FromDate(date, target);
        if (value is JSFunction function && typeof(Delegate).IsAssignableFrom(target)) return DelegateAdapter.Create(function, target);
        throw Errors.TypeError("Type mismatch: cannot convert " + Operators.TypeOf(value) + " to " + type.FullName);
    }

    private static object ToNumeric(double d, Type target)
    {
        if (target == typeof(float) || target == typeof(decimal)) return System.Convert.ChangeType(d, target, CultureInfo.InvariantCulture);
        if (double.IsNaN(d) || double.IsInfinity(d)) throw Errors.TypeError("Type mismatch: " + JSConvert.ToString(d) + " is not a " + target.Name);
        return System.Convert.ChangeType(Math.Truncate(d), target, CultureInfo.InvariantCulture);
    }

    private static object FromDate(DateObject date, Type target)
    {
        if (double.IsNaN(date.Time)) throw Errors.RangeError("Invalid date");
        var instant = DateTimeOffset.FromUnixTimeMilliseconds((long)date.Time);
        return target == typeof(DateTimeOffset) ? instant : (object)instant.LocalDateTime;
    }

    private static object FromArray(JSArray array, Type target)
    {
        Type element = target.IsArray ? target.GetElementType()! : target.GetGenericArguments()[0];
        var result = Array.CreateInstance(element, (int)array.Length);
        for (uint i = 0; i < array.Length; i++) result.SetValue(To(array.GetElement(i), element), (int)i);
        if (target.IsArray) return result;
        var list = (System.Collections.IList)Activator.CreateInstance(typeof(List<>).MakeGenericType(element))!;
        foreach (object? item in result) list.Add(item);
        return list;
    }
}
