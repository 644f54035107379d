using System.Globalization;

namespace Ambrel.JScript.Runtime;

/// <summary>String to number conversions: ToNumber, parseInt and parseFloat.</summary>
public static class NumberParser
{
    public static bool IsWhiteSpace(char c) =>
        c is ' ' or '\t' or '\n' or '\r' or '\v' or '\f' or '\u00A0' or '\uFEFF' or '\u2028' or '\u2029'
        || char.GetUnicodeCategory(c) == UnicodeCategory.SpaceSeparator;

    public static string TrimWhiteSpace(string s)
    {
        int start = 0, end = s.Length;
        while (start < end && IsWhiteSpace(s[start])) start++;
        while (end > start && IsWhiteSpace(s[end - 1])) end--;
        return s[start..end];
    }

    public static double ToNumber(string s)
    {
        string t = TrimWhiteSpace(s);
        if (t.Length == 0) return 0;
        if (t.Length > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        {
            double hex = ParseDigits(t, 2, 16, out int used);
            return used == t.Length - 2 ? hex : double.NaN;
        }
        int length = DecimalPrefixLength(t, 0);
        if (length == t.Length) return ParseDecimal(t);
        return t switch
        {
            "Infinity" or "+Infinity" => double.PositiveInfinity,
            "-Infinity" => double.NegativeInfinity,
            _ => double.NaN,
        };
    }

    public static double ParseFloat(string s)
    {
        int start = 0;
        while (start < s.Length && IsWhiteSpace(s[start])) start++;
        string t = s[start..];
        int length = DecimalPrefixLength(t, 0);
        if (length > 0) return ParseDecimal(t[..length]);
        if (t.StartsWith("Infinity", StringComparison.Ordinal) || t.StartsWith("+Infinity", StringComparison.Ordinal)) return double.PositiveInfinity;
        if (t.StartsWith("-Infinity", StringComparison.Ordinal)) return double.NegativeInfinity;
        return double.NaN;
    }

    public static double ParseInt(string s, int radix)
    {
        int i = 0;
        while (i < s.Length && IsWhiteSpace(s[i])) i++;
        bool negative = false;
        if (i < s.Length && (s[i] == '+' || s[i] == '-'))
        {
            negative = s[i] == '-';
            i++;
        }
        bool hasHexPrefix = i + 1 < s.Length && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X');
        if (radix == 0)
        {
            radix = hasHexPrefix ? 16 : (i < s.Length && s[i] == '0' && i + 1 < s.Length ? 8 : 10);
        }
        else if (radix < 2 || radix > 36)
        {
            return double.NaN;
        }
        if (radix == 16 && hasHexPrefix) i += 2;
        double value = ParseDigits(s, i, radix, out int used);
        if (used == 0) return double.NaN;
        return negative ? -value : value;
    }

    private static double ParseDigits(string s, int start, int radix, out int used)
    {
        double value = 0;
        int i = start;
        if (radix == 10)
        {
            while (i < s.Length && s[i] >= '0' && s[i] <= '9') i++;
            used = i - start;
            return used == 0 ? 0 : double.Parse(s.AsSpan(start, used), NumberStyles.None, CultureInfo.InvariantCulture);
        }
        for (; i < s.Length; i++)
        {
            int digit = DigitValue(s[i]);
            if (digit < 0 || digit >= radix) break;
            value = value * radix + digit;
        }
        used = i - start;
        return value;
    }

    private static int DigitValue(char c) => c switch
    {
        >= '0' and <= '9' => c - '0',
        >= 'a' and <= 'z' => c - 'a' + 10,
        >= 'A' and <= 'Z' => c - 'A' + 10,
        _ => -1,
    };

    /// <summary>Length of the longest prefix of <paramref name="s"/> that is a decimal literal.</summary>
    private static int DecimalPrefixLength(string s, int start)
    {
        int i = start;
        if (i < s.Length && (s[i] == '+' || s[i] == '-')) i++;
        int digitsBefore = CountDigits(s, i);
        i += digitsBefore;
        int digitsAfter = 0;
        if (i < s.Length && s[i] == '.')
        {
            digitsAfter = CountDigits(s, i + 1);
            if (digitsBefore > 0 || digitsAfter > 0) i += 1 + digitsAfter;
        }
        if (digitsBefore == 0 && digitsAfter == 0) return 0;
        if (i < s.Length && (s[i] == 'e' || s[i] == 'E'))
        {
            int j = i + 1;
            if (j < s.Length && (s[j] == '+' || s[j] == '-')) j++;
            int expDigits = CountDigits(s, j);
            if (expDigits > 0) i = j + expDigits;
        }
        return i - start;
    }

    private static int CountDigits(string s, int start)
    {
        int i = start;
        while (i < s.Length && s[i] >= '0' && s[i] <= '9') i++;
        return i - start;
    }

    private static double ParseDecimal(string s) =>
        double.Parse(s, NumberStyles.Float, CultureInfo.InvariantCulture);
}
