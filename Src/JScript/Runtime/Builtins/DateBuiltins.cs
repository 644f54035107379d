namespace Ambrel.JScript.Runtime;

internal static class DateBuiltins
{
    private enum Part
    {
        Year,
        Month,
        Date,
        Hours,
        Minutes,
        Seconds,
        Milliseconds,
    }

    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.DatePrototype;
        var ctor = Native.Constructor(global, "Date", 7, (_, _) => DateFormatting.ToString(DateMath.Now()), Construct, proto);
        Native.Method(ctor, "parse", 1, (_, args) => DateFormatting.Parse(JSConvert.ToString(Native.Arg(args, 0))));
        Native.Method(ctor, "UTC", 7, (_, args) => DateMath.TimeClip(FromParts(args)));
        Native.Method(proto, "getTime", 0, (t, _) => This(t).Time);
        Native.Method(proto, "valueOf", 0, (t, _) => This(t).Time);
        Native.Method(proto, "getVarDate", 0, (t, _) => AutomationValues.ToDateTime(This(t)));
        Native.Method(proto, "setTime", 1, (t, args) => This(t).Time = DateMath.TimeClip(JSConvert.ToNumber(Native.Arg(args, 0))));
        Native.Method(proto, "getTimezoneOffset", 0, (t, _) => TimezoneOffset(This(t).Time));
        Native.Method(proto, "getDay", 0, (t, _) => Get(This(t), local: true, d => DateMath.WeekDay(d)));
        Native.Method(proto, "getUTCDay", 0, (t, _) => Get(This(t), local: false, d => DateMath.WeekDay(d)));
        Native.Method(proto, "getYear", 0, (t, _) => Get(This(t), local: true, d => Parts(d)[0] - 1900));
        Native.Method(proto, "setYear", 1, (t, args) => SetYear(This(t), args));
        Native.Method(proto, "toString", 0, (t, _) => DateFormatting.ToString(This(t).Time));
        Native.Method(proto, "toDateString", 0, (t, _) => DateFormatting.ToDateString(This(t).Time));
        Native.Method(proto, "toTimeString", 0, (t, _) => DateFormatting.ToTimeString(This(t).Time));
        Native.Method(proto, "toLocaleString", 0, (t, _) => DateFormatting.ToString(This(t).Time));
        Native.Method(proto, "toLocaleDateString", 0, (t, _) => DateFormatting.ToDateString(This(t).Time));
        Native.Method(proto, "toLocaleTimeString", 0, (t, _) => DateFormatting.ToTimeString(This(t).Time));
        Native.Method(proto, "toUTCString", 0, (t, _) => DateFormatting.ToUtcString(This(t).Time));
        Native.Method(proto, "toGMTString", 0, (t, _) => DateFormatting.ToUtcString(This(t).Time));
        Accessors(proto, "FullYear", Part.Year, 3);
        Accessors(proto, "Month", Part.Month, 2);
        Accessors(proto, "Date", Part.Date, 1);
        Accessors(proto, "Hours", Part.Hours, 4);
        Accessors(proto, "Minutes", Part.Minutes, 3);
        Accessors(proto, "Seconds", Part.Seconds, 2);
        Accessors(proto, "Milliseconds", Part.Milliseconds, 1);
    }

    private static DateObject This(object? thisValue) => Native.This<DateObject>(thisValue, "Date method");

    /// <summary>getX, getUTCX, setX and setUTCX for one component.</summary>
    private static void Accessors(JSObject proto, string name, Part part, int maxArguments)
    {
        Native.Method(proto, "get" + name, 0, (t, _) => Get(This(t), local: true, d => Parts(d)[(int)part]));
        Native.Method(proto, "getUTC" + name, 0, (t, _) => Get(This(t), local: false, d => Parts(d)[(int)part]));
        Native.Method(proto, "set" + name, maxArguments, (t, args) => Set(This(t), local: true, part, maxArguments, args));
        Native.Method(proto, "setUTC" + name, maxArguments, (t, args) => Set(This(t), local: false, part, maxArguments, args));
    }

    private static object Get(DateObject date, bool local, Func<double, double> read)
    {
        if (double.IsNaN(date.Time)) return Boxes.NaN;
        return Boxes.Number(read(local ? DateMath.LocalTime(date.Time) : date.Time));
    }

    private static double[] Parts(double t)
    {
        var (year, month, day) = DateMath.CivilFromDays(DateMath.Day(t));
        double ms = DateMath.TimeWithinDay(t);
        return [year, month, day, Math.Floor(ms / 3600000), Math.Floor(ms / 60000) % 60, Math.Floor(ms / 1000) % 60, ms % 1000];
    }

    private static object Set(DateObject date, bool local, Part first, int maxArguments, object?[] args)
    {
        double time = date.Time;
        if (double.IsNaN(time))
        {
            if (first != Part.Year) return Boxes.NaN;
            time = 0;
        }
        double t = local ? DateMath.LocalTime(time) : time;
        double[] parts = Parts(t);
        int count = Math.Max(1, Math.Min(args.Length, maxArguments));
        for (int i = 0; i < count; i++) parts[(int)first + i] = JSConvert.ToNumber(Native.Arg(args, i));
        double result = Compose(parts);
        date.Time = DateMath.TimeClip(local ? DateMath.Utc(result) : result);
        return date.Time;
    }

    private static object SetYear(DateObject date, object?[] args)
    {
        double year = JSConvert.ToInteger(Native.Arg(args, 0));
        if (year >= 0 && year <= 99) year += 1900;
        return Set(date, local: true, Part.Year, 1, [year]);
    }

    private static double Compose(double[] p) =>
        DateMath.MakeDate(DateMath.MakeDay(p[0], p[1], p[2]), DateMath.MakeTime(p[3], p[4], p[5], p[6]));

    private static double FromParts(object?[] args)
    {
        double[] p = [double.NaN, 0, 1, 0, 0, 0, 0];
        for (int i = 0; i < Math.Min(args.Length, 7); i++) p[i] = JSConvert.ToNumber(args[i]);
        double year = JSConvert.ToInteger(p[0]);
        if (!double.IsNaN(p[0]) && year >= 0 && year <= 99) p[0] = 1900 + year;
        return Compose(p);
    }

    private static object Construct(object?[] args)
    {
        if (args.Length == 0) return new DateObject(DateMath.Now());
        if (args.Length == 1)
        {
            if (args[0] is DateTime varDate) return new DateObject(AutomationValues.FromDateTime(varDate));
            object? value = JSConvert.ToPrimitive(args[0]);
            if (value is DateObject d) return new DateObject(d.Time);
            return new DateObject(value is string s ? DateFormatting.Parse(s) : JSConvert.ToNumber(value));
        }
        return new DateObject(DateMath.Utc(FromParts(args)));
    }

    private static object TimezoneOffset(double time) =>
        double.IsNaN(time) ? Boxes.NaN : Boxes.Number(-DateMath.LocalOffset(time) / 60000);
}
