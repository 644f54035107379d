namespace Ambrel.JScript.Runtime;

/// <summary>
/// The arguments object of a call outside fast mode: the arguments by index, <c>length</c> and <c>callee</c>. The
/// index of each named parameter that the call passed is that parameter: reading or writing one reads or writes the
/// other, until the index is deleted.
/// </summary>
public sealed class ArgumentsObject : JSObject
{
    private readonly Func<int, object?>? _readParameter;
    private readonly Action<int, object?>? _writeParameter;
    private readonly bool[] _linked;

    /// <param name="read">Reads the parameter of an index below <paramref name="parameterCount"/>; null when there are none.</param>
    /// <param name="write">Writes that parameter.</param>
    public ArgumentsObject(object?[] arguments, object? callee, int parameterCount, Func<int, object?>? read, Action<int, object?>? write)
        : base(Realm.Current.ObjectPrototype)
    {
        _readParameter = read;
        _writeParameter = write;
        _linked = new bool[read is null ? 0 : Math.Min(parameterCount, arguments.Length)];
        Array.Fill(_linked, true);
        for (int i = _linked.Length; i < arguments.Length; i++) DefineOwn(JSConvert.ToPropertyKey(i), arguments[i]);
        Define("length", Boxes.Number(arguments.Length));
        Define("callee", callee);
    }

    private protected override Shape RootShape => Shape.ExoticEmpty;

    public override bool TryGetOwn(string key, out object? value)
    {
        if (Linked(key) is int index)
        {
            value = _readParameter!(index);
            return true;
        }
        return base.TryGetOwn(key, out value);
    }

    public override void Put(string key, object? value)
    {
        if (Linked(key) is int index) _writeParameter!(index, value);
        else base.Put(key, value);
    }

    public override bool HasOwn(string key) => Linked(key) is not null || base.HasOwn(key);

    public override bool Delete(string key)
    {
        if (Linked(key) is not int index) return base.Delete(key);
        _linked[index] = false;
        return true;
    }

    public override bool IsEnumerable(string key) => Linked(key) is not null || base.IsEnumerable(key);

    public override IEnumerable<string> OwnKeys() =>
        Enumerable.Range(0, _linked.Length).Where(i => _linked[i]).Select(i => JSConvert.ToPropertyKey(i)).Concat(base.OwnKeys());

    private int? Linked(string key) =>
        _linked.Length > 0 && JSConvert.TryParseArrayIndex(key, out uint index) && index < _linked.Length && _linked[index] ? (int)index : null;
}
