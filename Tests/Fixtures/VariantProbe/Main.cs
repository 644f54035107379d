using System;
using System.Globalization;
using System.Linq;

// Checks inside the script what the host's VARIANT became.
public class Main
{
    public static void Execute(object value, string expected)
    {
        string actual = Describe(value);
        if (actual != expected)
            throw new InvalidOperationException($"received {actual}, expected {expected}");
    }

    private static string Describe(object value)
    {
        if (value == null)
            return "null";
        if (value is Array array)
            return $"{array.GetType()}[{string.Join(",", array.Cast<object>().Select(Describe))}]";
        return $"{value.GetType()}:{Convert.ToString(value, CultureInfo.InvariantCulture)}";
    }
}
