using System.Runtime.Versioning;
using Ambrel.Native;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// Where the compile cache lives and whether it may be used: every directory from <c>ambrel</c> down is a
/// real directory of the effective user that nobody else may write. A directory that fails is never
/// changed or adopted; the cache is then off.
/// </summary>
internal static class CacheDirectory
{
    private const UnixFileMode OwnerOnly = UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute;

    /// <summary><c>$XDG_CACHE_HOME/ambrel</c>, or <c>~/.cache/ambrel</c>; null without a home.</summary>
    public static string? DefaultRoot()
    {
        string? root = Environment.GetEnvironmentVariable("XDG_CACHE_HOME");
        if (string.IsNullOrEmpty(root) || !Path.IsPathFullyQualified(root))
        {
            string home = Environment.GetFolderPath(Environment.SpecialFolder.UserProfile);
            if (string.IsNullOrEmpty(home))
            {
                return null;
            }
            root = Path.Combine(home, ".cache");
        }
        return Path.Combine(root, "ambrel");
    }

    /// <summary>
    /// Creates <paramref name="root"/> and <paramref name="folder"/> inside it where missing (mode 0700) and
    /// checks both, the outer first, so nothing is made inside a directory that fails. Null when the cache
    /// may live in the folder; otherwise the directory that fails and why.
    /// </summary>
    public static string? Prepare(string root, string folder)
    {
        if (!OperatingSystem.IsLinux())
        {
            return "the compile cache is kept on Linux only";
        }
        foreach (string directory in new[] { root, Path.Combine(root, folder) })
        {
            if (Problem(directory) is { } problem)
            {
                return $"{directory}: {problem}";
            }
        }
        return null;
    }

    [SupportedOSPlatform("linux")]
    private static string? Problem(string directory)
    {
        try
        {
            if (!Path.Exists(directory) && new FileInfo(directory).LinkTarget is null)
            {
                Directory.CreateDirectory(directory, OwnerOnly);
            }
            var status = CheckedFile.DirectoryStatus(directory);
            return CheckedFile.WhyNotOwnersOnly(status);
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            return failure.Message.Replace($"'{directory}' ", "it ").TrimEnd('.');
        }
    }
}
