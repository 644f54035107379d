namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// Where the compile cache lives and whether it may be used: a directory of this user only, mode 0700,
/// not a symbolic link.
/// </summary>
internal static class CacheDirectory
{
    private const UnixFileMode OwnerOnly = UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute;

    /// <summary><c>$XDG_CACHE_HOME/ambrel/compile</c>, or under <c>~/.cache</c>; null without a home.</summary>
    public static string? DefaultPath()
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
        return Path.Combine(root, "ambrel", "compile");
    }

    /// <summary>
    /// Creates the directory when missing. False when it is a link, or its mode is not 0700 and cannot be
    /// made so, which only its owner can: a directory of another user is never used.
    /// </summary>
    public static bool TryPrepare(string path)
    {
        if (!OperatingSystem.IsLinux())
        {
            return false;
        }
        try
        {
            var directory = Directory.CreateDirectory(path, OwnerOnly);
            if (directory.LinkTarget is not null)
            {
                return false;
            }
            if (directory.UnixFileMode != OwnerOnly)
            {
                directory.UnixFileMode = OwnerOnly;
            }
            return true;
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            return false;
        }
    }
}
