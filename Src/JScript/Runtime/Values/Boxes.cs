namespace Ambrel.JScript.Runtime;

/// <summary>Cached boxes for common values, so untyped arithmetic allocates little.</summary>
public static class Boxes
{
    private const int CacheLow = -128;
    private const int CacheHigh = 1023;
    private static readonly object[] SmallNumbers = CreateSmallNumbers();

    public static readonly object True = true;
    public static readonly object False = false;
    public static readonly object NaN = double.NaN;

    public static object Bool(bool value) => value ? True : False;

    public static object Number(double value)
    {
        int i = (int)value;
        if ((uint)(i - CacheLow) <= CacheHigh - CacheLow && i == value && (i != 0 || !double.IsNegative(value)))
        {
            return SmallNumbers[i - CacheLow];
        }
        return value;
    }

    public static object Number(int value)
    {
        if (value >= CacheLow && value <= CacheHigh)
        {
            return SmallNumbers[value - CacheLow];
        }
        return (double)value;
    }

    private static object[] CreateSmallNumbers()
    {
        var result = new object[CacheHigh - CacheLow + 1];
        for (int i = 0; i < result.Length; i++)
        {
            result[i] = (double)(i + CacheLow);
        }
        return result;
    }
}
