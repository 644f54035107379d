namespace Ambrel.JScript.Runtime;

/// <summary>Calendar arithmetic on time values (milliseconds since the epoch), valid for any year.</summary>
public static class DateMath
{
    public const double MsPerDay = 86400000;
    private const double MaxTime = 8.64e15;

    public static double TimeClip(double t) =>
        double.IsNaN(t) || Math.Abs(t) > MaxTime ? double.NaN : Math.Truncate(t) + 0.0;

    public static double Day(double t) => Math.Floor(t / MsPerDay);

    public static double TimeWithinDay(double t) => ((t % MsPerDay) + MsPerDay) % MsPerDay;

    /// <summary>Days since the epoch of a proleptic Gregorian date (month 1..12).</summary>
    public static double DaysFromCivil(double year, int month, int day)
    {
        double y = month <= 2 ? year - 1 : year;
        double era = Math.Floor(y / 400);
        double yoe = y - era * 400;
        int mp = (month + 9) % 12;
        double doy = Math.Floor((153 * mp + 2) / 5.0) + day - 1;
        double doe = yoe * 365 + Math.Floor(yoe / 4) - Math.Floor(yoe / 100) + doy;
        return era * 146097 + doe - 719468;
    }

    /// <summary>Year, month (0..11) and day of month of a day number.</summary>
    public static (double Year, int Month, int Day) CivilFromDays(double days)
    {
        double z = days + 719468;
        double era = Math.Floor(z / 146097);
        double doe = z - era * 146097;
        double yoe = Math.Floor((doe - Math.Floor(doe / 1460) + Math.Floor(doe / 36524) - Math.Floor(doe / 146096)) / 365);
        double doy = doe - (365 * yoe + Math.Floor(yoe / 4) - Math.Floor(yoe / 100));
        int mp = (int)Math.Floor((5 * doy + 2) / 153);
        int d = (int)(doy - Math.Floor((153 * mp + 2) / 5.0) + 1);
        int m = mp < 10 ? mp + 3 : mp - 9;
        double y = yoe + era * 400 + (m <= 2 ? 1 : 0);
        return (y, m - 1, d);
    }

    public static double MakeDay(double year, double month, double date)
    {
        if (!double.IsFinite(year) || !double.IsFinite(month) || !double.IsFinite(date)) return double.NaN;
        double y = Math.Truncate(year) + Math.Floor(Math.Truncate(month) / 12);
        int m = (int)(((Math.Truncate(month) % 12) + 12) % 12);
        return DaysFromCivil(y, m + 1, 1) + Math.Truncate(date) - 1;
    }

    public static double MakeTime(double hour, double minute, double second, double ms)
    {
        if (!double.IsFinite(hour) || !double.IsFinite(minute) || !double.IsFinite(second) || !double.IsFinite(ms)) return double.NaN;
        return Math.Truncate(hour) * 3600000 + Math.Truncate(minute) * 60000 + Math.Truncate(second) * 1000 + Math.Truncate(ms);
    }

    public static double MakeDate(double day, double time) =>
        double.IsFinite(day) && double.IsFinite(time) ? day * MsPerDay + time : double.NaN;

    public static int WeekDay(double t) => (int)(((Day(t) + 4) % 7 + 7) % 7);

    /// <summary>The local time zone's offset from UTC at a UTC time, in milliseconds.</summary>
    public static double LocalOffset(double utc)
    {
        var zone = TimeZoneInfo.Local;
        double clamped = Math.Min(Math.Max(utc, -62135596800000), 253402300799000);
        var instant = DateTime.UnixEpoch.AddMilliseconds(clamped);
        return zone.GetUtcOffset(instant).TotalMilliseconds;
    }

    public static double LocalTime(double utc) => utc + LocalOffset(utc);

    public static double Utc(double local)
    {
        double guess = local - LocalOffset(local);
        return local - LocalOffset(guess);
    }

    public static double Now() => DateTimeOffset.UtcNow.ToUnixTimeMilliseconds();
}
