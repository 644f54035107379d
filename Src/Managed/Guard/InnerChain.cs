namespace Ambrel.Guard;

/// <summary>
/// An exception and its inner exceptions, outermost first, bounded: a chain that comes round again (a
/// script can make one) ends after so many, where a plain walk would never end.
/// </summary>
internal static class InnerChain
{
    public const int Longest = 1000;

    public static IEnumerable<Exception> Of(Exception exception)
    {
        Exception? current = exception;
        for (int count = 0; current != null && count < Longest; count++, current = current.InnerException)
            yield return current;
    }
}
