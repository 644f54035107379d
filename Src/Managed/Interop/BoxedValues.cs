namespace Ambrel.Interop;

/// <summary>Shared boxes of the booleans and the small integers, so that reading them allocates nothing.</summary>
internal static class BoxedValues
{
    private const int SmallestCached = -128;
    private const int LargestCached = 1023;

    private static readonly object True = true;
    private static readonly object False = false;
    private static readonly object[] SmallIntegers =
        [.. Enumerable.Range(SmallestCached, LargestCached - SmallestCached + 1).Select(value => (object)value)];

    public static object Of(bool value) => value ? True : False;

    public static object Of(int value) =>
        value is >= SmallestCached and <= LargestCached ? SmallIntegers[value - SmallestCached] : value;
}
