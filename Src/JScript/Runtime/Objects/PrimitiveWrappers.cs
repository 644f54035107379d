namespace Ambrel.JScript.Runtime;

public sealed class StringObject : JSObject
{
    public StringObject(string value)
        : this(Realm.Current.StringPrototype, value)
    {
    }

    /// <summary>String.prototype is itself a String object (of "").</summary>
    internal StringObject(JSObject prototype, string value)
        : base(prototype)
    {
        Value = value;
    }

    public string Value { get; }

    public override string ClassName => "String";

    private protected override Shape RootShape => Shape.ExoticEmpty;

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

    public override bool HasOwn(string key) =>
        key == "length" || (JSConvert.TryParseArrayIndex(key, out uint i) && i < Value.Length) || base.HasOwn(key);
}

public sealed class NumberObject : JSObject
{
    public NumberObject(double value)
        : this(Realm.Current.NumberPrototype, value)
    {
    }

    /// <summary>Number.prototype is itself a Number object (of 0).</summary>
    internal NumberObject(JSObject prototype, double value)
        : base(prototype)
    {
        Value = value;
    }

    public double Value { get; }

    public override string ClassName => "Number";
}

public sealed class BooleanObject : JSObject
{
    public BooleanObject(bool value)
        : this(Realm.Current.BooleanPrototype, value)
    {
    }

    /// <summary>Boolean.prototype is itself a Boolean object (of false).</summary>
    internal BooleanObject(JSObject prototype, bool value)
        : base(prototype)
    {
        Value = value;
    }

    public bool Value { get; }

    public override string ClassName => "Boolean";
}
