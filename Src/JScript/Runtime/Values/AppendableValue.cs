using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// An untyped variable that statements append to (<c>v += e</c>): a global, or a local that nested functions may
/// share. While it holds a long string, appends go to a builder and a read joins it once, keeping the string until
/// the next change, so appends from a loop or from calls do not copy the whole string each time. Reads always see
/// an ordinary value. Safe on several threads: changes take the variable's lock.
/// </summary>
public sealed class AppendableValue
{
    // The most characters a string holds.
    private const int MaxLength = 0x3FFFFFDF;

    // Shorter strings are concatenated as they are.
    private const int BuilderThreshold = 256;

    private object? _value = Undefined.Value;
    // When set, the value is this builder's text (_value then caches it, or is null). A builder is never cleared, only
    // dropped, so a mark can still read the text it had.
    private StringBuilder? _builder;

    public object? Value
    {
        get
        {
            lock (this)
            {
                return _value ??= _builder!.ToString();
            }
        }
        set
        {
            lock (this)
            {
                _value = value;
                _builder = null;
            }
        }
    }

    /// <summary>What the variable holds before the right side of an append is evaluated.</summary>
    public Mark Read()
    {
        lock (this)
        {
            return _builder is { } b ? new Mark(b, b.Length, null) : new Mark(null, 0, _value);
        }
    }

    /// <summary>
    /// <c>v += piece</c>, where <paramref name="old"/> is what <c>v</c> held before <paramref name="piece"/> was
    /// evaluated; if something changed <c>v</c> meanwhile, the result is still the old value and the piece.
    /// </summary>
    public void Append(Mark old, object? piece)
    {
        if (old.Builder is null && old.Value is not string)
        {
            Value = Operators.Add(old.Value, piece);
            return;
        }
        // The old value is a string, so + converts the piece alone (as its primitive, then to a string).
        string text = JSConvert.ToString(JSConvert.ToPrimitive(piece));
        lock (this)
        {
            if (old.Builder is { } b)
            {
                if (ReferenceEquals(b, _builder) && b.Length == old.Length)
                {
                    AppendToBuilder(text);
                    return;
                }
                Replace(string.Concat(b.ToString(0, old.Length), text));
                return;
            }
            var s = (string)old.Value!;
            if (_builder is null && ReferenceEquals(_value, s) && s.Length + text.Length > BuilderThreshold)
            {
                _builder = new StringBuilder(s, Math.Max(2 * (s.Length + text.Length), BuilderThreshold));
                AppendToBuilder(text);
                return;
            }
            Replace(string.Concat(s, text));
        }
    }

    /// <summary><c>v++</c>, <c>v--</c> and their prefix forms.</summary>
    public double Increment(double delta, bool postfix)
    {
        double old = JSConvert.ToNumber(Value);
        Value = Boxes.Number(old + delta);
        return postfix ? old : old + delta;
    }

    private void AppendToBuilder(string text)
    {
        // A concatenation longer than the longest string fails; so does an append, rather than the read after it.
        if ((long)_builder!.Length + text.Length > MaxLength) throw new OutOfMemoryException();
        _builder.Append(text);
        _value = null;
    }

    private void Replace(string value)
    {
        _value = value;
        _builder = null;
    }

    /// <summary>The variable's value at a moment: the builder and its length then, or the value itself.</summary>
    public readonly record struct Mark(StringBuilder? Builder, int Length, object? Value);
}
