using System.Globalization;
using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>Formats numbers the way JScript's Number to String conversion does.</summary>
public static class NumberFormatter
{
    public static string ToString(double value)
    {
        int integer = (int)value;
        if (integer == value) return integer.ToString(CultureInfo.InvariantCulture);
        if (double.IsNaN(value)) return "NaN";
        if (value == 0) return "0";
        if (double.IsPositiveInfinity(value)) return "Infinity";
        if (double.IsNegativeInfinity(value)) return "-Infinity";
        if (value < 0) return "-" + ToString(-value);
        if (value < 1e9 && value == Math.Floor(value)) return ((long)value).ToString(CultureInfo.InvariantCulture);

        var (digits, pointPosition) = ShortestDigits(value);
        return Layout(digits, pointPosition);
    }

    /// <summary>The shortest round-trip digits and the exponent n with value = 0.digits * 10^n.</summary>
    public static (string Digits, int PointPosition) ShortestDigits(double value)
    {
        string shortest = value.ToString("R", CultureInfo.InvariantCulture);
        int ePos = shortest.IndexOfAny(['E', 'e']);
        string mantissa = ePos >= 0 ? shortest[..ePos] : shortest;
        int exponent = ePos >= 0 ? int.Parse(shortest[(ePos + 1)..], CultureInfo.InvariantCulture) : 0;
        int dot = mantissa.IndexOf('.');
        string intPart = dot >= 0 ? mantissa[..dot] : mantissa;
        string fracPart = dot >= 0 ? mantissa[(dot + 1)..] : "";
        string all = intPart + fracPart;
        int point = intPart.Length + exponent;
        int lead = 0;
        while (lead < all.Length - 1 && all[lead] == '0')
        {
            lead++;
            point--;
        }
        all = all[lead..].TrimEnd('0');
        return (all.Length == 0 ? "0" : all, point);
    }

    private static string Layout(string digits, int n)
    {
        int k = digits.Length;
        if (k <= n && n <= 21) return digits + new string('0', n - k);
        if (0 < n && n <= 21) return digits[..n] + "." + digits[n..];
        if (-6 < n && n <= 0) return "0." + new string('0', -n) + digits;
        int e = n - 1;
        string exp = (e < 0 ? "-" : "+") + Math.Abs(e).ToString(CultureInfo.InvariantCulture);
        return k == 1 ? digits + "e" + exp : digits[0] + "." + digits[1..] + "e" + exp;
    }

    public static string ToString(double value, int radix)
    {
        if (radix == 10 || double.IsNaN(value) || double.IsInfinity(value)) return ToString(value);
        if (value == 0) return "0";
        bool negative = value < 0;
        value = Math.Abs(value);
        double intPart = Math.Floor(value);
        double frac = value - intPart;
        var sb = new StringBuilder();
        if (intPart == 0) sb.Append('0');
        while (intPart >= 1)
        {
            int digit = (int)(intPart % radix);
            sb.Insert(0, DigitChar(digit));
            intPart = Math.Floor(intPart / radix);
        }
        if (frac > 0)
        {
            sb.Append('.');
            // A power-of-two radix gives every bit exactly; others stop after 52 digits.
            int limit = (radix & (radix - 1)) == 0 ? int.MaxValue : 52;
            for (int i = 0; i < limit && frac > 0; i++)
            {
                frac *= radix;
                int digit = (int)frac;
                sb.Append(DigitChar(digit));
                frac -= digit;
            }
        }
        return (negative ? "-" : "") + sb;
    }

    private static char DigitChar(int digit) => (char)(digit < 10 ? '0' + digit : 'a' + digit - 10);

    public static string ToFixed(double value, int fractionDigits)
    {
        if (double.IsNaN(value)) return "NaN";
        if (Math.Abs(value) >= 1e21) return ToString(value);
        string sign = value < 0 ? "-" : "";
        value = Math.Abs(value);
        string n = (value == 0 ? 0 : ExactDecimal.Of(value).RoundToFraction(fractionDigits)).ToString().PadLeft(fractionDigits + 1, '0');
        int point = n.Length - fractionDigits;
        return sign + (fractionDigits == 0 ? n : n[..point] + "." + n[point..]);
    }

    public static string ToExponential(double value, int? fractionDigits)
    {
        if (double.IsNaN(value) || double.IsInfinity(value)) return ToString(value);
        string sign = value < 0 ? "-" : "";
        value = Math.Abs(value);
        var (digits, point) = value == 0 ? new ExactDecimal(new string('0', (fractionDigits ?? 0) + 1), 1)
            : fractionDigits is int f ? ExactDecimal.Of(value).RoundToSignificant(f + 1)
            : Shortest(value);
        return sign + Exponential(digits, point - 1);
    }

    public static string ToPrecision(double value, int precision)
    {
        if (double.IsNaN(value) || double.IsInfinity(value)) return ToString(value);
        string sign = value < 0 ? "-" : "";
        value = Math.Abs(value);
        var (digits, point) = value == 0 ? new ExactDecimal(new string('0', precision), 1) : ExactDecimal.Of(value).RoundToSignificant(precision);
        int exponent = point - 1;
        if (exponent < -6 || exponent >= precision) return sign + Exponential(digits, exponent);
        if (point <= 0) return sign + "0." + new string('0', -point) + digits;
        return sign + (point == precision ? digits : digits[..point] + "." + digits[point..]);
    }

    private static ExactDecimal Shortest(double value)
    {
        var (digits, point) = ShortestDigits(value);
        return new ExactDecimal(digits, point);
    }

    private static string Exponential(string digits, int exponent)
    {
        string mantissa = digits.Length == 1 ? digits : digits[0] + "." + digits[1..];
        return mantissa + "e" + (exponent < 0 ? "-" : "+") + Math.Abs(exponent).ToString(CultureInfo.InvariantCulture);
    }
}
