namespace Ambrel.JScript.Runtime;

/// <summary>The JScript <c>undefined</c> value.</summary>
public sealed class Undefined
{
    public static readonly Undefined Value = new();

    private Undefined()
    {
    }

    public override string ToString() => "undefined";
}
