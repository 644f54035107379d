using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// A String local that a loop appends to. Appends go to a builder; reading the value joins it once and keeps
/// the result until the next change, so every read sees an ordinary string.
/// </summary>
public sealed class StringAccumulator
{
    // The most characters a string holds.
    private const int MaxLength = 0x3FFFFFDF;

    private readonly StringBuilder _builder = new();
    private string? _value;
    // The builder holds the whole value (otherwise _value does, and the builder is empty).
    private bool _inBuilder;
    // _value is the whole value.
    private bool _valueCurrent = true;

    public string? Value
    {
        get
        {
            if (!_valueCurrent)
            {
                _value = _builder.ToString();
                _valueCurrent = true;
            }
            return _value;
        }
        set
        {
            _value = value;
            _valueCurrent = true;
            if (_inBuilder)
            {
                _builder.Clear();
                _inBuilder = false;
            }
        }
    }

    public void Append(string piece)
    {
        Builder(piece.Length).Append(piece);
    }

    /// <summary>Appends pieces that were all converted first, so a failing conversion leaves the value as it was.</summary>
    public void Append(params ReadOnlySpan<string> pieces)
    {
        long length = 0;
        foreach (string piece in pieces) length += piece.Length;
        var builder = Builder(length);
        foreach (string piece in pieces) builder.Append(piece);
    }

    /// <summary>The builder holding the value, with room checked for <paramref name="added"/> more characters.</summary>
    private StringBuilder Builder(long added)
    {
        if (!_inBuilder)
        {
            _builder.Append(_value ?? "null");
            _inBuilder = true;
        }
        // A concatenation longer than the longest string fails; so does an append, rather than the read after it.
        if (_builder.Length + added > MaxLength) throw new OutOfMemoryException();
        _valueCurrent = false;
        return _builder;
    }
}
