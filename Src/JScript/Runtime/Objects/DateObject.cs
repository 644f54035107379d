namespace Ambrel.JScript.Runtime;

/// <summary>A Date: milliseconds since 1970-01-01 UTC, or NaN.</summary>
public sealed class DateObject : JSObject
{
    public DateObject(double time)
        : base(Realm.Current.DatePrototype)
    {
        Time = DateMath.TimeClip(time);
    }

    public double Time { get; set; }

    public override string ClassName => "Date";
}
