namespace Ambrel.JScript.Runtime;

internal static class GlobalFunctions
{
    public static void Install(JSObject global)
    {
        const PropertyFlags constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;
        global.Define("NaN", double.NaN, constant);
        global.Define("Infinity", double.PositiveInfinity, constant);
        global.Define("undefined", Undefined.Value, constant);
        Native.Method(global, "parseInt", 2, (_, args) => Boxes.Number(ParseInt(Native.Arg(args, 0), Native.Arg(args, 1))));
        Native.Method(global, "parseFloat", 1, (_, args) => Boxes.Number(NumberParser.ParseFloat(JSConvert.ToString(Native.Arg(args, 0)))));
        Native.Method(global, "isNaN", 1, (_, args) => double.IsNaN(JSConvert.ToNumber(Native.Arg(args, 0))));
        Native.Method(global, "isFinite", 1, (_, args) => double.IsFinite(JSConvert.ToNumber(Native.Arg(args, 0))));
        Native.Method(global, "escape", 1, (_, args) => UriCoding.Escape(JSConvert.ToString(Native.Arg(args, 0))));
        Native.Method(global, "unescape", 1, (_, args) => UriCoding.Unescape(JSConvert.ToString(Native.Arg(args, 0))));
        Native.Method(global, "encodeURI", 1, (_, args) => UriCoding.Encode(JSConvert.ToString(Native.Arg(args, 0)), UriCoding.UriReserved + "#"));
        Native.Method(global, "encodeURIComponent", 1, (_, args) => UriCoding.Encode(JSConvert.ToString(Native.Arg(args, 0)), ""));
        Native.Method(global, "decodeURI", 1, (_, args) => UriCoding.Decode(JSConvert.ToString(Native.Arg(args, 0)), UriCoding.UriReserved + "#"));
        Native.Method(global, "eval", 1, (_, args) => Eval.Global(Native.Arg(args, 0)));
        Native.Method(global, "decodeURIComponent", 1, (_, args) => UriCoding.Decode(JSConvert.ToString(Native.Arg(args, 0)), ""));
    }

    public static double ParseInt(object? value, object? radix)
    {
        int r = JSConvert.ToInt32(radix);
        return NumberParser.ParseInt(JSConvert.ToString(value), r);
    }
}
