namespace Ambrel.CodeProviders;

/// <summary>
/// The assembly name a compilation is emitted under so that compilations with different output names
/// share one reference binding; the image is renamed afterwards. Digits only, so that no identifier can
/// share its bytes in the string heap.
/// </summary>
internal static class PlaceholderName
{
    private const string Digits =
        "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";

    public const int MinimumLength = 8;

    /// <summary>The placeholder standing for <paramref name="assemblyName"/>, or null when none can.</summary>
    public static string? For(string assemblyName)
    {
        int length = System.Text.Encoding.UTF8.GetByteCount(assemblyName);
        return length >= MinimumLength && length <= Digits.Length && length == assemblyName.Length
            ? Digits[..length]
            : null;
    }
}
