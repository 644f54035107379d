namespace Ambrel.CodeProviders;

/// <summary>
/// The assembly name a compilation is emitted under so that compilations with different output names
/// share one reference binding; the image is renamed afterwards. Digits only, so that no identifier can
/// share its bytes in the string heap (a referenced assembly named by digits alone could).
/// </summary>
internal static class PlaceholderName
{
    private const string Digits =
        "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";

    /// <summary>The placeholder of the same length as <paramref name="assemblyName"/>, or null when none can stand for it.</summary>
    public static string? For(string assemblyName) =>
        assemblyName.Length <= Digits.Length && System.Text.Encoding.UTF8.GetByteCount(assemblyName) == assemblyName.Length
            ? Digits[..assemblyName.Length]
            : null;
}
