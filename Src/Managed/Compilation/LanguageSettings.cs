namespace Ambrel.CodeProviders;

/// <summary>
/// Choices of the C# and VB compilers beyond the component's defaults: the language version as
/// LangVersion names it ("12", "16.9", "latest", "preview"), C#'s nullable context ("enable",
/// "disable", "warnings", "annotations") and whether C# may use unsafe code. An empty text keeps
/// the default: the latest version, and nullable enabled for a program and disabled otherwise.
/// </summary>
public sealed record LanguageSettings(string LanguageVersion, string NullableContext, bool AllowsUnsafe)
{
    public static readonly LanguageSettings Default = new("", "", false);

    /// <summary>What the compile cache's key holds of them.</summary>
    public string KeyPart => $"{LanguageVersion}|{NullableContext}|{AllowsUnsafe}";
}
