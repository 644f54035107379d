using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>escape/unescape and the URI encoding functions.</summary>
internal static class UriCoding
{
    public const string UriReserved = ";/?:@&=+$,";
    private const string UriUnreserved = "-_.!~*'()";
    private const string EscapeUnescaped = "@*_+-./";

    private static bool IsAlphaNumeric(char c) => c is (>= 'a' and <= 'z') or (>= 'A' and <= 'Z') or (>= '0' and <= '9');

    public static string Escape(string s)
    {
        var sb = new StringBuilder();
        foreach (char c in s)
        {
            if (IsAlphaNumeric(c) || EscapeUnescaped.Contains(c)) sb.Append(c);
            else if (c < 256) sb.Append('%').Append(((int)c).ToString("X2"));
            else sb.Append("%u").Append(((int)c).ToString("X4"));
        }
        return sb.ToString();
    }

    public static string Unescape(string s)
    {
        var sb = new StringBuilder();
        for (int i = 0; i < s.Length; i++)
        {
            if (s[i] == '%')
            {
                if (i + 1 < s.Length && s[i + 1] == 'u' && TryHex(s, i + 2, 4, out int u))
                {
                    sb.Append((char)u);
                    i += 5;
                    continue;
                }
                if (TryHex(s, i + 1, 2, out int b))
                {
                    sb.Append((char)b);
                    i += 2;
                    continue;
                }
            }
            sb.Append(s[i]);
        }
        return sb.ToString();
    }

    private static bool TryHex(string s, int start, int count, out int value)
    {
        value = 0;
        if (start + count > s.Length) return false;
        for (int i = start; i < start + count; i++)
        {
            int d = Uri.IsHexDigit(s[i]) ? Uri.FromHex(s[i]) : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        return true;
    }

    public static string Encode(string s, string unescapedExtra)
    {
        var sb = new StringBuilder();
        for (int i = 0; i < s.Length; i++)
        {
            char c = s[i];
            if (IsAlphaNumeric(c) || UriUnreserved.Contains(c) || unescapedExtra.Contains(c))
            {
                sb.Append(c);
                continue;
            }
            int codePoint;
            if (char.IsHighSurrogate(c))
            {
                if (i + 1 >= s.Length || !char.IsLowSurrogate(s[i + 1])) throw Errors.UriError("The URI to be encoded contains an invalid character");
                codePoint = char.ConvertToUtf32(c, s[++i]);
            }
            else if (char.IsLowSurrogate(c))
            {
                throw Errors.UriError("The URI to be encoded contains an invalid character");
            }
            else
            {
                codePoint = c;
            }
            foreach (byte b in Encoding.UTF8.GetBytes(char.ConvertFromUtf32(codePoint))) sb.Append('%').Append(b.ToString("X2"));
        }
        return sb.ToString();
    }

    public static string Decode(string s, string reservedSet)
    {
        var sb = new StringBuilder();
        for (int i = 0; i < s.Length; i++)
        {
            if (s[i] != '%')
            {
                sb.Append(s[i]);
                continue;
            }
            int start = i;
            var bytes = ReadEscapedBytes(s, ref i);
            string decoded = DecodeUtf8(bytes);
            if (decoded.Length == 1 && reservedSet.Contains(decoded[0])) sb.Append(s, start, i - start + 1);
            else sb.Append(decoded);
        }
        return sb.ToString();
    }

    private static byte[] ReadEscapedBytes(string s, ref int i)
    {
        if (!TryHex(s, i + 1, 2, out int first)) throw Malformed();
        int count = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : throw Malformed();
        var bytes = new byte[count];
        bytes[0] = (byte)first;
        i += 2;
        for (int k = 1; k < count; k++)
        {
            if (i + 1 >= s.Length || s[i + 1] != '%' || !TryHex(s, i + 2, 2, out int next)) throw Malformed();
            bytes[k] = (byte)next;
            i += 3;
        }
        return bytes;
    }

    private static string DecodeUtf8(byte[] bytes)
    {
        try
        {
            return new UTF8Encoding(false, throwOnInvalidBytes: true).GetString(bytes);
        }
        catch (DecoderFallbackException)
        {
            throw Malformed();
        }
    }

    private static JScriptException Malformed() => Errors.UriError("The URI to be decoded is not a valid encoding");
}
