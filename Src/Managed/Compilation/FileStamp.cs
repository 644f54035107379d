namespace Ambrel.CodeProviders;

/// <summary>Size and last write time of a file; a missing file has length -1.</summary>
internal readonly record struct FileStamp(long Length, DateTime LastWriteTimeUtc)
{
    public bool Exists => Length >= 0;

    public static FileStamp Of(string path)
    {
        var info = new FileInfo(path);
        return info.Exists ? new FileStamp(info.Length, info.LastWriteTimeUtc) : new FileStamp(-1, default);
    }
}
