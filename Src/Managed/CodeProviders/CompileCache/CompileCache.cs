using Microsoft.Win32.SafeHandles;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// Compile outputs on disk, one file per key. Entries are written under a temporary name and renamed, so
/// readers see whole entries or none; a hit refreshes the entry's time, and the least recently used
/// entries are removed once the directory holds more than its limit. Entries this process read are kept
/// in memory as well. Failures of the directory are never reported: the compilation then goes without the cache.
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

    private static readonly Lazy<CompileCache?> Shared = new(CreateShared);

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
    public static CompileCache? Default => Shared.Value;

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
            using var entry = File.OpenHandle(EntryPath(key));
            var output = CompileCacheEntry.Read(key, ReadAll(entry));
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

    /// <summary>The whole file in one read when it does not change meanwhile; entries are replaced, never changed.</summary>
    private static byte[] ReadAll(SafeFileHandle file)
    {
        byte[] content = new byte[RandomAccess.GetLength(file)];
        int read = 0;
        while (read < content.Length)
        {
            int count = RandomAccess.Read(file, content.AsSpan(read), read);
            read += count > 0 ? count : throw new EndOfStreamException();
        }
        return content;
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

    private static CompileCache? CreateShared()
    {
        string? setting = Environment.GetEnvironmentVariable(SwitchVariable);
        if (setting is "0" or "off")
        {
            return null;
        }
        string? path = CacheDirectory.DefaultPath();
        return path is not null && CacheDirectory.TryPrepare(path) ? new CompileCache(path, DefaultLimit) : null;
    }
}
