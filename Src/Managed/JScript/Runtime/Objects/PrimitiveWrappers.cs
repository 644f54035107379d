namespace Ambrel.JScript.Runtime;

public sealed class StringObject : JSObject
{
    public StringObject(string value)
        : base(Realm.StringPrototype)
    {
        Value = value;
    }

    public string Value { get; }

    public override string ClassName => "String";

    public override bool TryGetOwn(string key, out object? value)
    {
        if (key == "length")
        {
            value = (double)Value.Length;
            return true;
        }
        if (JSConvert.TryParseArrayIndex(key, out uint i) && i < Value.Length)
        {
            value = Value[(int)i].ToString();
            return true;
        }
        return base.TryGetOwn(key, out value);
    }
}

public sealed class NumberObject : JSObject
{
    public NumberObject(double value)
        : base(Realm.NumberPrototype)
    {
        Value = value;
    }

    public double Value { get; }

    public override string ClassName => "Number";
}

public sealed class BooleanObject : JSObject
{
    public BooleanObject(bool value)
        : base(Realm.BooleanPrototype)
    {
        Value = value;
    }

    public bool Value { get; }

    public override string ClassName => "Boolean";
}
