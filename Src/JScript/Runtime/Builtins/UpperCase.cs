using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>toUpperCase with Unicode's unconditional special casings, where one letter becomes several.</summary>
internal static class UpperCase
{
    private static readonly Dictionary<char, string> Expansions = new()
    {
        ['\u00DF'] = "SS", ['\u0149'] = "\u02BCN", ['\u01F0'] = "J\u030C", ['\u0390'] = "\u0399\u0308\u0301",
        ['\u03B0'] = "\u03A5\u0308\u0301", ['\u0587'] = "\u0535\u0552", ['\u1E96'] = "H\u0331", ['\u1E97'] = "T\u0308",
        ['\u1E98'] = "W\u030A", ['\u1E99'] = "Y\u030A", ['\u1E9A'] = "A\u02BE",
        ['\uFB00'] = "FF", ['\uFB01'] = "FI", ['\uFB02'] = "FL", ['\uFB03'] = "FFI", ['\uFB04'] = "FFL", ['\uFB05'] = "ST", ['\uFB06'] = "ST",
        ['\uFB13'] = "\u0544\u0546", ['\uFB14'] = "\u0544\u0535", ['\uFB15'] = "\u0544\u053B", ['\uFB16'] = "\u054E\u0546", ['\uFB17'] = "\u0544\u053D",
    };

    public static string Of(string s)
    {
        string upper = s.ToUpperInvariant();
        if (upper.Length != s.Length || !upper.Any(Expansions.ContainsKey)) return upper;
        var sb = new StringBuilder(upper.Length + 4);
        foreach (char c in upper) sb.Append(Expansions.TryGetValue(c, out string? expansion) ? expansion : c);
        return sb.ToString();
    }
}
