using NuGet.Packaging;
using NuGet.Versioning;

namespace Ambrel.Tool.Packages;

/// <summary>One "#:package Name@Version" line: the id and the versions it accepts.</summary>
internal sealed record PackageRequest(string Text, string Id, VersionRange Range)
{
    /// <summary>"Name@1.2.3" (that version or a later one), "Name@*" (the latest), "Name@[1.0,2.0)" (a range).</summary>
    public static PackageRequest Parse(string text)
    {
        int at = text.IndexOf('@');
        string id = (at < 0 ? text : text[..at]).Trim();
        string version = at < 0 ? "" : text[(at + 1)..].Trim();
        if (!PackageIdValidator.IsValidPackageId(id))
            throw new PackageRestoreException($"'#:package {text}': '{id}' is not a package name");
        if (version.Length == 0)
            throw new PackageRestoreException($"'#:package {text}': give the version after '@' (Name@1.2.3, Name@* for the latest, or a range)");
        if (!VersionRange.TryParse(version, allowFloating: true, out VersionRange? range))
            throw new PackageRestoreException($"'#:package {text}': '{version}' is neither a version nor a version range");
        return new PackageRequest(text, id, range);
    }
}
