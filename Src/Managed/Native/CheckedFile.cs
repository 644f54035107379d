using System.Runtime.InteropServices;
using Microsoft.Win32.SafeHandles;

namespace Ambrel.Native;

/// <summary>
/// Opens the files the component reads on someone's behalf so that a FIFO, a device or a directory under
/// the expected name is an error at once, never a read that blocks: the file is opened non-blocking and
/// judged by <c>statx</c> on the opened descriptor, so what is checked is what is read.
/// </summary>
internal static partial class CheckedFile
{
    private const int ReadOnly = 0;
    private const int NonBlocking = 0x800;
    private const int CloseOnExec = 0x80000;
    private const int EmptyPath = 0x1000;
    private const int CurrentDirectory = -100;
    private const uint BasicStats = 0x7FF;
    private const int TooManyLinks = 40; // ELOOP: the last component is a link and links are not followed
    private const int NotADirectory = 20;

    // These two differ between the architectures' open flags.
    private static readonly int DirectoryOnly = RuntimeInformation.ProcessArchitecture == Architecture.Arm64 ? 0x4000 : 0x10000;
    private static readonly int NoFollow = RuntimeInformation.ProcessArchitecture == Architecture.Arm64 ? 0x8000 : 0x20000;

    /// <summary>The user whose files the component trusts.</summary>
    public static uint EffectiveUserId => geteuid();

    /// <summary>
    /// A regular file opened for reading. A final symbolic link is followed only when
    /// <paramref name="followLinks"/>; anything but a regular file is an <see cref="IOException"/> naming its kind.
    /// </summary>
    public static SafeFileHandle OpenRegular(string path, bool followLinks, out FileStatus status)
    {
        var file = Open(path, ReadOnly | (followLinks ? 0 : NoFollow), out status);
        if (!status.IsRegularFile)
        {
            file.Dispose();
            throw new IOException($"'{path}' is {status.KindText}, not a regular file.");
        }
        return file;
    }

    public static SafeFileHandle OpenRegular(string path) => OpenRegular(path, followLinks: true, out _);

    /// <summary>
    /// For a file the runtime opens itself: anything but a regular file at <paramref name="path"/> (links
    /// followed) is an <see cref="IOException"/> naming its kind. A path that cannot be examined is left to
    /// the runtime, whose own exception then says why.
    /// </summary>
    public static unsafe void ThrowIfNotRegular(string path)
    {
        StatxBuffer buffer;
        if (statx(CurrentDirectory, path, 0, BasicStats, &buffer) != 0)
        {
            return;
        }
        var status = new FileStatus(buffer.Mode, buffer.OwnerId, (long)buffer.Size);
        if (!status.IsRegularFile)
        {
            throw new IOException($"'{path}' is {status.KindText}, not a regular file.");
        }
    }

    /// <summary>The status of the directory at <paramref name="path"/>, which must not be a symbolic link.</summary>
    public static FileStatus DirectoryStatus(string path)
    {
        using var directory = Open(path, ReadOnly | DirectoryOnly | NoFollow, out var status);
        return status;
    }

    /// <summary>The whole file at <paramref name="path"/>, which must be a regular file.</summary>
    public static byte[] ReadAllBytes(string path)
    {
        using var file = OpenRegular(path);
        return ReadAll(file);
    }

    /// <summary>The whole file in one read when it does not change meanwhile.</summary>
    public static byte[] ReadAll(SafeFileHandle file)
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

    /// <summary>
    /// Null when the file belongs to the effective user and nobody else may write it; otherwise why it is
    /// not to be trusted.
    /// </summary>
    public static string? WhyNotOwnersOnly(FileStatus status)
    {
        uint self = EffectiveUserId;
        if (status.OwnerId != self)
        {
            return $"it belongs to uid {status.OwnerId}, not to uid {self}";
        }
        return status.OthersCanWrite ? $"its group or other users may write it (mode {status.Permissions:0000})" : null;
    }

    private static SafeFileHandle Open(string path, int flags, out FileStatus status)
    {
        int descriptor = open(path, flags | NonBlocking | CloseOnExec);
        if (descriptor < 0)
        {
            throw OpenFailure(path, Marshal.GetLastPInvokeError(), (flags & NoFollow) != 0);
        }
        var file = new SafeFileHandle(descriptor, ownsHandle: true);
        try
        {
            status = StatusOf(file, path);
            return file;
        }
        catch
        {
            file.Dispose();
            throw;
        }
    }

    private static unsafe FileStatus StatusOf(SafeFileHandle file, string path)
    {
        StatxBuffer buffer;
        bool added = false;
        try
        {
            file.DangerousAddRef(ref added);
            if (statx((int)file.DangerousGetHandle(), "", EmptyPath, BasicStats, &buffer) != 0)
            {
                int error = Marshal.GetLastPInvokeError();
                throw new IOException($"'{path}' cannot be examined: {Marshal.GetPInvokeErrorMessage(error)}.");
            }
        }
        finally
        {
            if (added)
            {
                file.DangerousRelease();
            }
        }
        return new FileStatus(buffer.Mode, buffer.OwnerId, (long)buffer.Size);
    }

    private static Exception OpenFailure(string path, int error, bool linksRefused)
    {
        string reason = Marshal.GetPInvokeErrorMessage(error);
        return error switch
        {
            2 => new FileNotFoundException($"Could not find file '{path}'.", path),
            13 => new UnauthorizedAccessException($"Access to the path '{path}' is denied."),
            // A directory asked for is ENOTDIR for a link too.
            TooManyLinks or NotADirectory when linksRefused && new FileInfo(path).LinkTarget is not null
                => new IOException($"'{path}' is a symbolic link, which is not followed here."),
            NotADirectory => new IOException($"'{path}' is not a directory."),
            _ => new IOException($"'{path}' cannot be opened: {reason}."),
        };
    }

    /// <summary>The leading fields of the kernel's <c>struct statx</c>; its layout is the same on every architecture.</summary>
    [StructLayout(LayoutKind.Explicit, Size = 256)]
    private struct StatxBuffer
    {
        [FieldOffset(20)] public uint OwnerId;
        [FieldOffset(28)] public ushort Mode;
        [FieldOffset(40)] public ulong Size;
    }

    [LibraryImport("libc", EntryPoint = "open", SetLastError = true, StringMarshalling = StringMarshalling.Utf8)]
    private static partial int open(string path, int flags);

    [LibraryImport("libc", EntryPoint = "statx", SetLastError = true, StringMarshalling = StringMarshalling.Utf8)]
    private static unsafe partial int statx(int directory, string path, int flags, uint mask, StatxBuffer* buffer);

    [LibraryImport("libc", EntryPoint = "geteuid")]
    private static partial uint geteuid();
}

/// <summary>What <c>statx</c> says of an opened file: its type and permission bits, its owner, its length.</summary>
internal readonly record struct FileStatus(uint Mode, uint OwnerId, long Length)
{
    private const uint TypeMask = 0xF000;

    public bool IsRegularFile => (Mode & TypeMask) == 0x8000;

    public bool IsDirectory => (Mode & TypeMask) == 0x4000;

    /// <summary>The group or the other users may write it.</summary>
    public bool OthersCanWrite => (Mode & 0x12) != 0;

    /// <summary>The permission bits as their octal digits read, 755 for rwxr-xr-x.</summary>
    public int Permissions => (int)(((Mode >> 9) & 7) * 1000 + ((Mode >> 6) & 7) * 100 + ((Mode >> 3) & 7) * 10 + (Mode & 7));

    public string KindText => (Mode & TypeMask) switch
    {
        0x8000 => "a regular file",
        0x4000 => "a directory",
        0x1000 => "a FIFO",
        0x2000 => "a character device",
        0x6000 => "a block device",
        0xA000 => "a symbolic link",
        0xC000 => "a socket",
        _ => "a file of an unknown kind",
    };
}
