using System.Runtime.InteropServices;
using Ambrel.Native;
using Xunit;

namespace Ambrel.Tests.Runtime;

/// <summary>Every kind of file under a name is judged on the opened descriptor, at once, never by a read that waits.</summary>
public sealed partial class CheckedFileTests : IDisposable
{
    private readonly TempDirectory _scratch = new();

    public static TheoryData<string, bool, string?> Kinds => new()
    {
        { "regular", true, null },
        { "link to regular", true, null },
        { "link to regular", false, "is a symbolic link, which is not followed here." },
        { "fifo", true, "is a FIFO, not a regular file." },
        { "directory", true, "is a directory, not a regular file." },
        { "/dev/null", true, "is a character device, not a regular file." },
        { "missing", true, "Could not find file" },
    };

    [Theory]
    [MemberData(nameof(Kinds))]
    public void OnlyARegularFileOpens(string kind, bool followLinks, string? failure)
    {
        string path = Make(kind);

        var outcome = Record.Exception(() =>
        {
            using var file = CheckedFile.OpenRegular(path, followLinks, out var status);
            Assert.Equal(5, status.Length);
        });

        if (failure is null)
        {
            Assert.Null(outcome);
        }
        else
        {
            Assert.Contains(failure, outcome?.Message ?? "no exception");
        }
    }

    [Fact]
    public void TheRuntimeIsLeftToSayWhyAPathCannotBeExamined()
    {
        CheckedFile.ThrowIfNotRegular(Make("missing"));
        CheckedFile.ThrowIfNotRegular(Make("link to regular"));
        Assert.Contains("is a FIFO", Assert.Throws<IOException>(() => CheckedFile.ThrowIfNotRegular(Make("fifo"))).Message);
    }

    public static TheoryData<int, string?> Modes => new()
    {
        { 0x1A4, null }, // 0644
        { 0x1B4, "its group or other users may write it (mode 0664)" },
        { 0x1B6, "its group or other users may write it (mode 0666)" },
    };

    [Theory]
    [MemberData(nameof(Modes))]
    public void OnlyTheOwnerMayWriteATrustedFile(int mode, string? problem)
    {
        string path = Make("regular");
        File.SetUnixFileMode(path, (UnixFileMode)mode);

        using var file = CheckedFile.OpenRegular(path, followLinks: false, out var status);

        Assert.Equal(problem, CheckedFile.WhyNotOwnersOnly(status));
    }

    public void Dispose() => _scratch.Dispose();

    private string Make(string kind)
    {
        string path = Path.Combine(_scratch.Path, Guid.NewGuid().ToString("N"));
        switch (kind)
        {
            case "regular":
                File.WriteAllText(path, "12345");
                break;
            case "link to regular":
                File.CreateSymbolicLink(path, Make("regular"));
                break;
            case "fifo":
                Assert.Equal(0, mkfifo(path, 0x180));
                break;
            case "directory":
                Directory.CreateDirectory(path);
                break;
            case "/dev/null":
                return kind;
        }
        return path;
    }

    [LibraryImport("libc", EntryPoint = "mkfifo", StringMarshalling = StringMarshalling.Utf8)]
    private static partial int mkfifo(string path, uint mode);
}
