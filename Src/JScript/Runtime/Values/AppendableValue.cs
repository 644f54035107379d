using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// An untyped variable that statements append to (<c>v += e</c>): a global, or a local that nested functions may
/// share. While it holds a long string, appends go to a builder and a read joins it once, keeping the string until
/// the next change, so appends from a loop or from calls do not copy the whole string each time. Reads always see
/// an ordinary value. Reads and assignments take no lock; an append and a join take the builder's.
/// </summary>
public sealed class AppendableValue
{
    // Shorter strings are concatenated as they are.
    private const int BuilderThreshold = 256;

    // The value, or the PendingText that holds it.
    private object? _state = Undefined.Value;

    public object? Value
    {
        get => Volatile.Read(ref _state) is var state && state is PendingText text ? text.Join() : state;
        set => Volatile.Write(ref _state, value);
    }

    /// <summary>What the variable holds before the right side of an append is evaluated.</summary>
    public Mark Read() => Volatile.Read(ref _state) is var state && state is PendingText text ? text.Mark() : new Mark(null, 0, state);

    /// <summary>
    /// <c>v += piece</c>, where <paramref name="old"/> is what <c>v</c> held before <paramref name="piece"/> was
    /// evaluated; if something changed <c>v</c> meanwhile, the result is still the old value and the piece.
    /// </summary>
    public void Append(Mark old, object? piece)
    {
        if (old.Text is null && old.Value is not string)
        {
            Value = Operators.Add(old.Value, piece);
            return;
        }
        // The old value is a string, so + converts the piece alone (as its primitive, then to a string).
        string added = JSConvert.ToString(JSConvert.ToPrimitive(piece));
        if (old.Text is { } text)
        {
            if (!text.TryAppend(old.Length, added, () => ReferenceEquals(Volatile.Read(ref _state), text), out string? before))
            {
                Value = string.Concat(before, added);
            }
            return;
        }
        var s = (string)old.Value!;
        if (s.Length + added.Length <= BuilderThreshold || Interlocked.CompareExchange(ref _state, new PendingText(s, added), s) != (object)s)
        {
            Value = string.Concat(s, added);
        }
    }

    /// <summary><c>v++</c>, <c>v--</c> and their prefix forms.</summary>
    public double Increment(double delta, bool postfix)
    {
        double old = JSConvert.ToNumber(Value);
        Value = Boxes.Number(old + delta);
        return postfix ? old : old + delta;
    }

    /// <summary>The variable's value at a moment: its pending text and that text's length then, or the value itself.</summary>
    public readonly record struct Mark(PendingText? Text, int Length, object? Value);

    /// <summary>A string being built: the builder, and its text once joined, until the next append.</summary>
    public sealed class PendingText
    {
        // The most characters a string holds.
        private const int MaxLength = 0x3FFFFFDF;

        private readonly StringBuilder _builder;
        private string? _joined;

        internal PendingText(string start, string added)
        {
            _builder = new StringBuilder(start, 2 * (start.Length + added.Length));
            _builder.Append(added);
        }

        internal string Join()
        {
            lock (this)
            {
                return _joined ??= _builder.ToString();
            }
        }

        internal Mark Mark()
        {
            lock (this)
            {
                return new Mark(this, _builder.Length, null);
            }
        }

        /// <summary>
        /// Appends when the text is still the variable's and has the length of the mark; otherwise gives the text of
        /// that length, the value the append started from.
        /// </summary>
        internal bool TryAppend(int length, string added, Func<bool> isCurrent, out string? before)
        {
            lock (this)
            {
                if (_builder.Length == length && isCurrent())
                {
                    // A concatenation longer than the longest string fails; so does an append, rather than the read after it.
                    if ((long)_builder.Length + added.Length > MaxLength) throw new OutOfMemoryException();
                    _builder.Append(added);
                    _joined = null;
                    before = null;
                    return true;
                }
                before = _builder.ToString(0, length);
                return false;
            }
        }
    }
}
