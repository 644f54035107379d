using Ambrel.Native;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// Compile outputs on disk, one file per key. Entries are written under a temporary name and renamed, so
/// readers see whole entries or none; a hit refreshes the entry's time, and the least recently used
/// entries are removed once the directory holds more than its limit. Entries this process read are kept
/// in memory as well. Only regular files of the effective user that nobody else may write are read as entries.
/// A directory that cannot be trusted turns the cache off for the process with one warning; other failures of
/// the directory are not reported: the compilation then goes without the cache.
/// </summary>
internal sealed class CompileCache
{
    private const string Extension = ".entry";
    private const long DefaultLimit = 256L * 1024 * 1024;
    private const long MemoryLimit = 16L * 1024 * 1024;

    /// <summary>Set to <c>0</c> or <c>off</c>, the cache is not used by this process.</summary>
    public const string SwitchVariable = "AMBREL_COMPILE_CACHE";

    // How finely the time of last use is kept: eviction needs no more, and a stat costs less than a write.
    private static readonly TimeSpan UseResolution = TimeSpan.FromMinutes(10);

    private static readonly Lazy<(CompileCache? Cache, string? Problem)> Shared = new(CreateShared);

    private readonly string directory;
    private readonly long limit;
    private readonly RecentEntries recent = new(MemoryLimit);
    private long bytesSinceTrim;

    public CompileCache(string directory, long limit)
    {
        this.directory = directory;
        this.limit = limit;
        bytesSinceTrim = limit / 10;
    }

    /// <summary>The process's cache; null when it is switched off or its directory cannot be used.</summary>
    public static CompileCache? Default => Shared.Value.Cache;

    /// <summary>Why the process's cache is off although it was not switched off; null when it is in use or switched off.</summary>
    public static string? Problem => Shared.Value.Problem;

    public CompileOutput? TryGet(string key)
    {
        var now = DateTime.UtcNow;
        if (recent.TryGet(key, now, UseResolution, out bool touchDue) is { } remembered)
        {
            if (touchDue)
            {
                TouchQuietly(EntryPath(key), now);
            }
            return remembered;
        }
        try
        {
            using var entry = CheckedFile.OpenRegular(EntryPath(key), followLinks: false, out var status);
            if (CheckedFile.WhyNotOwnersOnly(status) is not null)
            {
                return null;
            }
            var output = CompileCacheEntry.Read(key, CheckedFile.ReadAll(entry));
            if (output is null)
            {
                return null;
            }
            var lastUse = File.GetLastWriteTimeUtc(entry);
            if (lastUse < now - UseResolution)
            {
                File.SetLastWriteTimeUtc(entry, now);
                lastUse = now;
            }
            recent.Add(key, output, lastUse);
            return output;
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            return null;
        }
    }

    public void Put(string key, CompileOutput output)
    {
        if (!OperatingSystem.IsLinux())
        {
            return;
        }
        string path = EntryPath(key);
        string temporary = Path.Combine(directory, $".{key}.{Guid.NewGuid():N}.tmp");
        try
        {
            byte[] content = CompileCacheEntry.Write(key, output);
            using (var file = new FileStream(temporary, new FileStreamOptions
            {
                Mode = FileMode.CreateNew,
                Access = FileAccess.Write,
                UnixCreateMode = UnixFileMode.UserRead | UnixFileMode.UserWrite,
            }))
            {
                file.Write(content);
            }
            File.Move(temporary, path, overwrite: true);
            TrimWhenDue(content.Length);
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
            DeleteQuietly(temporary);
        }
    }

    private string EntryPath(string key) => Path.Combine(directory, key + Extension);

    /// <summary>Looks at the directory's size on the first write and then after every tenth of the limit written.</summary>
    private void TrimWhenDue(long written)
    {
        long total = Interlocked.Add(ref bytesSinceTrim, written);
        if (total >= limit / 10)
        {
            Interlocked.Exchange(ref bytesSinceTrim, 0);
            Trim();
        }
    }

    /// <summary>Removes the least recently used entries until the rest fill at most 80 % of the limit.</summary>
    public void Trim()
    {
        var entries = new DirectoryInfo(directory).GetFiles("*" + Extension);
        long total = entries.Sum(entry => entry.Length);
        if (total <= limit)
        {
            return;
        }
        foreach (var entry in entries.OrderBy(entry => entry.LastWriteTimeUtc))
        {
            if (total <= limit / 10 * 8)
            {
                break;
            }
            DeleteQuietly(entry.FullName);
            total -= entry.Length;
        }
    }

    private static void TouchQuietly(string path, DateTime now)
    {
        try
        {
            File.SetLastWriteTimeUtc(path, now);
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
        }
    }

    private static void DeleteQuietly(string path)
    {
        try
        {
            File.Delete(path);
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException)
        {
        }
    }

    private static (CompileCache?, string?) CreateShared()
    {
        string? setting = Environment.GetEnvironmentVariable(SwitchVariable);
        string? root = CacheDirectory.DefaultRoot();
        if (setting is "0" or "off" || root is null)
        {
            return (null, null);
        }
        if (CacheDirectory.Prepare(root, "compile") is { } problem)
        {
            string text = $"The compile cache is off: {problem}.";
            NativeCallbacks.ReportWarning(text);
            return (null, text);
        }
        return (new CompileCache(Path.Combine(root, "compile"), DefaultLimit), null);
    }
}
