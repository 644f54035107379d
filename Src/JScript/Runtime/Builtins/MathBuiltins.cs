namespace Ambrel.JScript.Runtime;

internal static class MathBuiltins
{
    public static void Install(JSObject global)
    {
        var math = new JSObject();
        global.Define("Math", math);
        const PropertyFlags constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;
        math.Define("E", Math.E, constant);
        math.Define("LN10", Math.Log(10), constant);
        math.Define("LN2", Math.Log(2), constant);
        math.Define("LOG2E", 1 / Math.Log(2), constant);
        math.Define("LOG10E", 1 / Math.Log(10), constant);
        math.Define("PI", Math.PI, constant);
        math.Define("SQRT1_2", Math.Sqrt(0.5), constant);
        math.Define("SQRT2", Math.Sqrt(2), constant);
        Unary(math, "abs", Math.Abs);
        Unary(math, "acos", Math.Acos);
        Unary(math, "asin", Math.Asin);
        Unary(math, "atan", Math.Atan);
        Unary(math, "ceil", Math.Ceiling);
        Unary(math, "cos", Math.Cos);
        Unary(math, "exp", Math.Exp);
        Unary(math, "floor", Math.Floor);
        Unary(math, "log", Math.Log);
        Unary(math, "round", Round);
        Unary(math, "sin", Math.Sin);
        Unary(math, "sqrt", Math.Sqrt);
        Unary(math, "tan", Math.Tan);
        Native.Method(math, "atan2", 2, (_, args) => Math.Atan2(JSConvert.ToNumber(Native.Arg(args, 0)), JSConvert.ToNumber(Native.Arg(args, 1))));
        Native.Method(math, "pow", 2, (_, args) => Boxes.Number(Pow(JSConvert.ToNumber(Native.Arg(args, 0)), JSConvert.ToNumber(Native.Arg(args, 1)))));
        Native.Method(math, "random", 0, (_, _) => Random.Shared.NextDouble());
        Native.Method(math, "max", 2, (_, args) => Boxes.Number(Extreme(args, double.NegativeInfinity, (a, b) => a > b || (a == 0 && b == 0 && !double.IsNegative(a)))));
        Native.Method(math, "min", 2, (_, args) => Boxes.Number(Extreme(args, double.PositiveInfinity, (a, b) => a < b || (a == 0 && b == 0 && double.IsNegative(a)))));
    }

    private static void Unary(JSObject math, string name, Func<double, double> f) =>
        Native.Method(math, name, 1, (_, args) => Boxes.Number(f(JSConvert.ToNumber(Native.Arg(args, 0)))));

    public static double Round(double x)
    {
        double floor = Math.Floor(x);
        if (double.IsNaN(x) || double.IsInfinity(x) || x == floor) return x;
        if (x < 0 && x >= -0.5) return -0.0;
        return x - floor >= 0.5 ? floor + 1 : floor;
    }

    public static double Pow(double x, double y) =>
        double.IsNaN(y) || ((x == 1 || x == -1) && double.IsInfinity(y)) ? double.NaN : Math.Pow(x, y);

    private static double Extreme(object?[] args, double start, Func<double, double, bool> better)
    {
        double result = start;
        foreach (object? arg in args)
        {
            double d = JSConvert.ToNumber(arg);
            if (double.IsNaN(d)) return double.NaN;
            if (better(d, result)) result = d;
        }
        return result;
    }
}
