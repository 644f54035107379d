namespace Ambrel.JScript.Runtime;

internal static class NumberBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.NumberPrototype;
        var ctor = Native.Constructor(global, "Number", 1,
            (_, args) => args.Length == 0 ? Boxes.Number(0) : Boxes.Number(JSConvert.ToNumber(args[0])),
            args => new NumberObject(args.Length == 0 ? 0 : JSConvert.ToNumber(args[0])), proto, typeof(double));
        const PropertyFlags constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;
        ctor.Define("MAX_VALUE", double.MaxValue, constant);
        ctor.Define("MIN_VALUE", double.Epsilon, constant);
        ctor.Define("NaN", double.NaN, constant);
        ctor.Define("NEGATIVE_INFINITY", double.NegativeInfinity, constant);
        ctor.Define("POSITIVE_INFINITY", double.PositiveInfinity, constant);
        Native.Method(proto, "toString", 1, (t, args) => NumberFormatter.ToString(ValueOf(t), Radix(Native.Arg(args, 0))));
        Native.Method(proto, "toLocaleString", 0, (t, _) => NumberFormatter.ToString(ValueOf(t)));
        Native.Method(proto, "valueOf", 0, (t, _) => ValueOf(t));
        Native.Method(proto, "toFixed", 1, (t, args) => NumberFormatter.ToFixed(ValueOf(t), Digits(Native.Arg(args, 0), 0, 20) ?? 0));
        Native.Method(proto, "toExponential", 1, (t, args) => NumberFormatter.ToExponential(ValueOf(t), Digits(Native.Arg(args, 0), 0, 20)));
        Native.Method(proto, "toPrecision", 1, (t, args) =>
            Native.IsMissing(args, 0) ? NumberFormatter.ToString(ValueOf(t)) : NumberFormatter.ToPrecision(ValueOf(t), Digits(args[0], 1, 21)!.Value));
    }

    private static double ValueOf(object? value) => value switch
    {
        NumberObject o => o.Value,
        _ when JSConvert.IsNumber(value) => JSConvert.ToNumber(value),
        _ => throw Errors.TypeError("Number expected"),
    };

    private static int Radix(object? value)
    {
        if (value is Undefined) return 10;
        double radix = JSConvert.ToInteger(value);
        if (radix < 2 || radix > 36) throw Errors.RangeError("The radix must be between 2 and 36");
        return (int)radix;
    }

    private static int? Digits(object? value, int min, int max)
    {
        if (value is Undefined) return null;
        double digits = JSConvert.ToInteger(value);
        if (digits < min || digits > max) throw Errors.RangeError("The number of fractional digits is out of range");
        return (int)digits;
    }
}
