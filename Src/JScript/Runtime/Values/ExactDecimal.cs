using System.Numerics;

namespace Ambrel.JScript.Runtime;

/// <summary>The exact decimal value of a double, rounded half-up where the number methods ask for fewer digits.</summary>
internal readonly record struct ExactDecimal(string Digits, int PointPosition)
{
    /// <summary>All digits of a finite positive value: value = 0.Digits * 10^PointPosition.</summary>
    public static ExactDecimal Of(double value)
    {
        long bits = BitConverter.DoubleToInt64Bits(value);
        int exponentField = (int)((bits >> 52) & 0x7FF);
        long mantissa = bits & 0xFFFFFFFFFFFFFL;
        if (exponentField != 0) mantissa |= 1L << 52;
        int exponent = (exponentField == 0 ? 1 : exponentField) - 1075;
        if (exponent >= 0)
        {
            string whole = (new BigInteger(mantissa) << exponent).ToString();
            return new ExactDecimal(whole.TrimEnd('0'), whole.Length);
        }
        string scaled = (mantissa * BigInteger.Pow(5, -exponent)).ToString();
        return new ExactDecimal(scaled.TrimEnd('0'), scaled.Length + exponent);
    }

    /// <summary>The value rounded half-up to <paramref name="count"/> significant digits (exactly that many).</summary>
    public ExactDecimal RoundToSignificant(int count)
    {
        if (Digits.Length <= count) return new ExactDecimal(Digits.PadRight(count, '0'), PointPosition);
        var kept = BigInteger.Parse(Digits[..count]);
        if (Digits[count] >= '5') kept += 1;
        string text = kept.ToString();
        return text.Length > count ? new ExactDecimal(text[..count], PointPosition + 1) : new ExactDecimal(text, PointPosition);
    }

    /// <summary>The value times 10^fractionDigits, rounded half-up to an integer.</summary>
    public BigInteger RoundToFraction(int fractionDigits)
    {
        int cut = PointPosition + fractionDigits;
        if (cut < 0) return BigInteger.Zero;
        string padded = Digits.PadRight(cut + 1, '0');
        var kept = cut == 0 ? BigInteger.Zero : BigInteger.Parse(padded[..cut]);
        return padded[cut] >= '5' ? kept + 1 : kept;
    }
}
