using System.Globalization;

namespace Ambrel.JScript.Runtime;

public enum PreferredType
{
    None,
    Number,
    String,
}

/// <summary>The JScript type conversions.</summary>
public static class JSConvert
{
    public static double ToNumber(object? value) => value switch
    {
        double d => d,
        int i => i,
        string s => NumberParser.ToNumber(s),
        bool b => b ? 1 : 0,
        null => 0,
        Undefined => double.NaN,
        JSObject o => ToNumber(o.DefaultValue(PreferredType.Number)),
        _ => ClrToNumber(value),
    };

    private static double ClrToNumber(object value) => value switch
    {
        Enum e => System.Convert.ToDouble(System.Convert.ChangeType(e, e.GetTypeCode(), CultureInfo.InvariantCulture), CultureInfo.InvariantCulture),
        char c => c,
        IConvertible c when IsNumericTypeCode(c.GetTypeCode()) => c.ToDouble(CultureInfo.InvariantCulture),
        _ => NumberParser.ToNumber(ToString(value)),
    };

    public static bool IsNumericTypeCode(TypeCode code) => code is >= TypeCode.SByte and <= TypeCode.Decimal;

    public static bool IsNumber(object? value) => value is double or int || (value is IConvertible c && value is not Enum && IsNumericTypeCode(c.GetTypeCode()));

    public static string ToString(object? value) => value switch
    {
        string s => s,
        double d => NumberFormatter.ToString(d),
        int i => i.ToString(CultureInfo.InvariantCulture),
        bool b => b ? "true" : "false",
        null => "null",
        Undefined => "undefined",
        JSObject o => ToString(o.DefaultValue(PreferredType.String)),
        _ => ClrToString(value),
    };

    /// <summary>
    /// The value as a string for a message of the runtime, without running script code: an object by its class, a
    /// value of a script's own .NET type by the type's name.
    /// </summary>
    public static string ToDisplayString(object? value) => value switch
    {
        JSObject o => "[object " + o.ClassName + "]",
        not null when value.GetType().Assembly.IsCollectible => "[object " + value.GetType().Name + "]",
        _ => ToString(value),
    };

    public static string ToString(int value) => value.ToString(CultureInfo.InvariantCulture);

    public static string ToString(double value) => NumberFormatter.ToString(value);

    public static string ToString(bool value) => value ? "true" : "false";

    private static string ClrToString(object value) => value switch
    {
        float f => NumberFormatter.ToString(f),
        IConvertible c when value is not Enum && IsNumericTypeCode(c.GetTypeCode()) => c.ToString(CultureInfo.InvariantCulture),
        IFormattable f => f.ToString(null, CultureInfo.InvariantCulture),
        _ => value.ToString() ?? "",
    };

    public static bool ToBoolean(object? value) => value switch
    {
        bool b => b,
        double d => !(d == 0 || double.IsNaN(d)),
        int i => i != 0,
        string s => s.Length > 0,
        null => false,
        Undefined => false,
        JSObject => true,
        _ => !IsNumber(value) || ToBoolean(ToNumber(value)),
    };

    public static object? ToPrimitive(object? value, PreferredType hint = PreferredType.None) =>
        value is JSObject o ? o.DefaultValue(hint) : value;

    public static int ToInt32(object? value) => value is int i ? i : ToInt32(ToNumber(value));

    public static int ToInt32(double d)
    {
        if (d >= int.MinValue && d <= int.MaxValue) return (int)d;
        if (double.IsNaN(d) || double.IsInfinity(d)) return 0;
        return unchecked((int)(uint)Modulo32(d));
    }

    public static uint ToUint32(object? value) => ToUint32(ToNumber(value));

    public static uint ToUint32(double d)
    {
        if (d >= 0 && d <= uint.MaxValue) return (uint)d;
        if (double.IsNaN(d) || double.IsInfinity(d)) return 0;
        return (uint)Modulo32(d);
    }

    private static double Modulo32(double d)
    {
        double m = Math.Truncate(d) % 4294967296.0;
        return m < 0 ? m + 4294967296.0 : m;
    }

    public static double ToInteger(object? value)
    {
        double d = ToNumber(value);
        if (double.IsNaN(d)) return 0;
        if (double.IsInfinity(d)) return d;
        return Math.Truncate(d);
    }

    public static JSObject ToObject(object? value) => value switch
    {
        JSObject o => o,
        null or Undefined => throw Errors.TypeError("Object expected"),
        string s => new StringObject(s),
        bool b => new BooleanObject(b),
        _ when IsNumber(value) => new NumberObject(ToNumber(value)),
        _ => throw Errors.TypeError("Object expected"),
    };

    /// <summary>The property key for an index or member expression.</summary>
    public static string ToPropertyKey(object? key) => key switch
    {
        string s => s,
        int i when i >= 0 && i < IndexStrings.Length => IndexStrings[i],
        double d when d >= 0 && d < IndexStrings.Length && d == (int)d => IndexStrings[(int)d],
        _ => ToString(key),
    };

    private static readonly string[] IndexStrings = CreateIndexStrings();

    private static string[] CreateIndexStrings()
    {
        var result = new string[256];
        for (int i = 0; i < result.Length; i++) result[i] = i.ToString(CultureInfo.InvariantCulture);
        return result;
    }

    /// <summary>Tries to read an array index from a key value.</summary>
    /// <summary>A key used on a .NET array: it must spell an element index.</summary>
    public static int ToElementIndex(object? key) =>
        TryGetArrayIndex(key, out uint index) && index <= int.MaxValue ? (int)index : throw Errors.RangeError("'" + ToString(key) + "' is not an index of the array");

    public static bool TryGetArrayIndex(object? key, out uint index)
    {
        switch (key)
        {
            case int i when i >= 0:
                index = (uint)i;
                return true;
            case double d when d >= 0 && d < uint.MaxValue && d == Math.Floor(d):
                index = (uint)d;
                return true;
            case string s:
                return TryParseArrayIndex(s, out index);
            default:
                index = 0;
                return false;
        }
    }

    public static bool TryParseArrayIndex(string s, out uint index)
    {
        index = 0;
        if (s.Length == 0 || s.Length > 10 || (s.Length > 1 && s[0] == '0')) return false;
        ulong value = 0;
        foreach (char c in s)
        {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (uint)(c - '0');
        }
        if (value >= uint.MaxValue) return false;
        index = (uint)value;
        return true;
    }
}
