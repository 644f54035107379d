using System.Globalization;

namespace Ambrel.JScript.Runtime;

/// <summary>Date to string conversions and Date.parse.</summary>
internal static class DateFormatting
{
    private static readonly string[] DayNames = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
    private static readonly string[] MonthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

    public static string ToDateString(double utc) =>
        double.IsNaN(utc) ? "NaN" : DatePart(DateMath.LocalTime(utc), withYear: true);

    public static string ToTimeString(double utc) =>
        double.IsNaN(utc) ? "NaN" : TimePart(DateMath.LocalTime(utc)) + " " + Zone(utc);

    public static string ToString(double utc)
    {
        if (double.IsNaN(utc)) return "NaN";
        double local = DateMath.LocalTime(utc);
        return DatePart(local, withYear: false) + " " + TimePart(local) + " " + Zone(utc) + " " + Year(local);
    }

    public static string ToUtcString(double utc)
    {
        if (double.IsNaN(utc)) return "NaN";
        var (year, month, day) = DateMath.CivilFromDays(DateMath.Day(utc));
        return DayNames[DateMath.WeekDay(utc)] + ", " + day.ToString(CultureInfo.InvariantCulture) + " " + MonthNames[month] + " " + YearText(year) + " " + TimePart(utc) + " UTC";
    }

    private static string DatePart(double t, bool withYear)
    {
        var (year, month, day) = DateMath.CivilFromDays(DateMath.Day(t));
        string text = DayNames[DateMath.WeekDay(t)] + " " + MonthNames[month] + " " + day.ToString(CultureInfo.InvariantCulture);
        return withYear ? text + " " + YearText(year) : text;
    }

    private static string Year(double t) => YearText(DateMath.CivilFromDays(DateMath.Day(t)).Year);

    private static string YearText(double year) =>
        year > 0 ? year.ToString(CultureInfo.InvariantCulture) : (1 - year).ToString(CultureInfo.InvariantCulture) + " B.C.";

    private static string TimePart(double t)
    {
        double ms = DateMath.TimeWithinDay(t);
        int h = (int)(ms / 3600000), m = (int)(ms / 60000 % 60), s = (int)(ms / 1000 % 60);
        return h.ToString("D2", CultureInfo.InvariantCulture) + ":" + m.ToString("D2", CultureInfo.InvariantCulture) + ":" + s.ToString("D2", CultureInfo.InvariantCulture);
    }

    private static string Zone(double utc)
    {
        int minutes = (int)(DateMath.LocalOffset(utc) / 60000);
        if (minutes == 0) return "UTC";
        string sign = minutes < 0 ? "-" : "+";
        minutes = Math.Abs(minutes);
        return "UTC" + sign + (minutes / 60).ToString("D2", CultureInfo.InvariantCulture) + (minutes % 60).ToString("D2", CultureInfo.InvariantCulture);
    }

    private static readonly string[] ParseFormats =
    [
        "ddd MMM d HH:mm:ss 'UTC'zzz yyyy",
        "ddd MMM d HH:mm:ss 'UTC' yyyy",
        "ddd, d MMM yyyy HH:mm:ss 'UTC'",
        "ddd, d MMM yyyy HH:mm:ss 'GMT'",
        "ddd MMM d yyyy",
        "ddd MMM d yyyy HH:mm:ss",
        "MMM d, yyyy",
        "MMM d, yyyy HH:mm:ss",
        "M/d/yyyy",
        "M/d/yyyy HH:mm:ss",
        "yyyy-MM-dd",
        "yyyy-MM-ddTHH:mm:ss",
        "yyyy-MM-ddTHH:mm:ss.fffK",
        "yyyy-MM-ddTHH:mm:ssK",
    ];

    public static double Parse(string text)
    {
        string s = NormalizeZone(text.Trim());
        bool isUniversal = s.Contains("UTC", StringComparison.Ordinal) || s.Contains("GMT", StringComparison.Ordinal) || s.EndsWith('Z');
        var zone = HasNumericOffset(s) ? DateTimeStyles.None : isUniversal ? DateTimeStyles.AssumeUniversal : DateTimeStyles.AssumeLocal;
        var style = DateTimeStyles.AllowWhiteSpaces | DateTimeStyles.AdjustToUniversal | zone;
        if (DateTime.TryParseExact(s, ParseFormats, CultureInfo.InvariantCulture, style, out var exact)) return ToTime(exact);
        if (DateTime.TryParse(s, CultureInfo.InvariantCulture, style, out var loose)) return ToTime(loose);
        return double.NaN;
    }

    private static bool HasNumericOffset(string s) => s.Contains("UTC+", StringComparison.Ordinal) || s.Contains("UTC-", StringComparison.Ordinal);

    /// <summary>Turns "UTC+0100" into "UTC+01:00" so the zone pattern reads it.</summary>
    private static string NormalizeZone(string s)
    {
        int i = s.IndexOf("UTC", StringComparison.Ordinal);
        if (i < 0 || i + 8 > s.Length || (s[i + 3] != '+' && s[i + 3] != '-')) return s;
        string digits = s.Substring(i + 4, 4);
        if (!digits.All(char.IsDigit)) return s;
        return s[..(i + 4)] + digits[..2] + ":" + digits[2..] + s[(i + 8)..];
    }

    private static double ToTime(DateTime value)
    {
        var utc = value.Kind == DateTimeKind.Utc ? value : value.ToUniversalTime();
        return (utc - DateTime.UnixEpoch).TotalMilliseconds;
    }
}
