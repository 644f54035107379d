using System.Runtime.InteropServices;
using Ambrel.CodeProviders;
using Ambrel.CodeProviders.CompileCache;
using Xunit;

namespace Ambrel.Tests.Runtime;

/// <summary>A fact that needs root, to give files to another user.</summary>
public sealed class AsRootFactAttribute : FactAttribute
{
    public AsRootFactAttribute()
    {
        if (CacheOwnershipTests.geteuid() != 0)
        {
            Skip = "needs root to give a file to another uid (chown); run as root to check foreign owners";
        }
    }
}

/// <summary>
/// The cache is used only where nobody but the effective user can write: its directories and each entry,
/// checked on the opened descriptor; what fails is left as it is.
/// </summary>
public sealed partial class CacheOwnershipTests : IDisposable
{
    private const uint Nobody = 65534;
    private const string Source = "public static class Answer { public static int Get() => 42; }";

    private readonly TempDirectory _scratch = new();
    private readonly TempDirectory _output = new();
    private int _compiles;

    private string Root => Path.Combine(_scratch.Path, "ambrel");

    private string Folder => Path.Combine(Root, "compile");

    [Fact]
    public void MissingDirectoriesAreMadeTheOwnersOnly()
    {
        Assert.Null(CacheDirectory.Prepare(Root, "compile"));

        Assert.Equal(UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute, File.GetUnixFileMode(Root));
        Assert.Equal(UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute, File.GetUnixFileMode(Folder));
    }

    public static TheoryData<string, string, string> OthersCanWrite => new()
    {
        { "world-writable root", "ambrel", "mode 0777" },
        { "group-writable folder", "compile", "mode 0775" },
    };

    [Theory]
    [MemberData(nameof(OthersCanWrite))]
    public void DirectoryOthersCanWriteIsNeitherUsedNorChanged(string name, string which, string reason)
    {
        Directory.CreateDirectory(Folder);
        string directory = which == "ambrel" ? Root : Folder;
        var mode = reason == "mode 0777" ? (UnixFileMode)0x1FF : (UnixFileMode)0x1FD;
        File.SetUnixFileMode(directory, mode);

        string? problem = CacheDirectory.Prepare(Root, "compile");

        Assert.True(problem is not null && problem.StartsWith(directory + ": ") && problem.Contains(reason), $"{name}: {problem}");
        Assert.Equal(mode, File.GetUnixFileMode(directory));
    }

    [Fact]
    public void LinkedRootIsNotFollowed()
    {
        using var target = new TempDirectory();
        Directory.CreateSymbolicLink(Root, target.Path);

        string? problem = CacheDirectory.Prepare(Root, "compile");

        Assert.Equal($"{Root}: it is a symbolic link, which is not followed here", problem);
        Assert.Empty(Directory.GetFileSystemEntries(target.Path));
    }

    [Fact]
    public void FileInPlaceOfTheFolderIsNotUsed()
    {
        Directory.CreateDirectory(Root);
        File.WriteAllText(Folder, "");

        Assert.Equal($"{Folder}: it is not a directory", CacheDirectory.Prepare(Root, "compile"));
    }

    [AsRootFact]
    public void DirectoryOfAnotherUserIsNeitherUsedNorAdopted()
    {
        Directory.CreateDirectory(Folder, UnixFileMode.UserRead | UnixFileMode.UserWrite | UnixFileMode.UserExecute);
        GiveToNobody(Folder);

        Assert.Equal($"{Folder}: it belongs to uid {Nobody}, not to uid 0", CacheDirectory.Prepare(Root, "compile"));
        Assert.Equal(Nobody, OwnerOf(Folder));
    }

    public static TheoryData<string, int> PlantedEntries => new()
    {
        // The plant itself works: a trusted entry is what the cache answers.
        { "trusted", 666 },
        { "group-writable", 42 },
        { "world-writable", 42 },
        { "link", 42 },
        { "fifo", 42 },
        { "directory", 42 },
    };

    [Theory]
    [MemberData(nameof(PlantedEntries))]
    public void UntrustedEntryIsNotRead(string kind, int answer) => Assert.Equal(answer, RunWithPlantedEntry(kind));

    [AsRootFact]
    public void EntryOfAnotherUserIsNotRead() => Assert.Equal(42, RunWithPlantedEntry("foreign"));

    /// <summary>
    /// Plants, under the name of the entry of <see cref="Source"/>, a whole entry of its key and hash that
    /// holds another program, then compiles and runs <see cref="Source"/>.
    /// </summary>
    private int RunWithPlantedEntry(string kind)
    {
        using var elsewhere = new TempDirectory();
        var other = new CompileCache(elsewhere.Path, limit: 64 * 1024 * 1024);
        Compile(Source, other);
        string key = Path.GetFileNameWithoutExtension(Directory.GetFiles(elsewhere.Path).Single());
        Compile(Source.Replace("42", "666"), other);
        string foreignEntry = Directory.GetFiles(elsewhere.Path).Single(path => !path.Contains(key));
        var foreign = CompileCacheEntry.Read(Path.GetFileNameWithoutExtension(foreignEntry), File.ReadAllBytes(foreignEntry))!;
        Directory.CreateDirectory(Folder);
        string entry = Path.Combine(Folder, key + ".entry");
        File.WriteAllBytes(entry, CompileCacheEntry.Write(key, foreign));
        Plant(kind, entry);

        return CompileCacheTests.Run(Compile(Source, new CompileCache(Folder, limit: 64 * 1024 * 1024)));
    }

    private void Plant(string kind, string entry)
    {
        switch (kind)
        {
            case "group-writable":
                File.SetUnixFileMode(entry, (UnixFileMode)0x1B4); // 0664
                break;
            case "world-writable":
                File.SetUnixFileMode(entry, (UnixFileMode)0x1B6); // 0666
                break;
            case "foreign":
                GiveToNobody(entry);
                break;
            case "link":
                string target = Path.Combine(_scratch.Path, "target.entry");
                File.Move(entry, target);
                File.CreateSymbolicLink(entry, target);
                break;
            case "fifo":
                File.Delete(entry);
                Assert.Equal(0, mkfifo(entry, 0x180));
                break;
            case "directory":
                File.Delete(entry);
                Directory.CreateDirectory(entry);
                break;
        }
    }

    private string Compile(string source, CompileCache cache)
    {
        var parameters = new ScriptCompilerParameters
        {
            OutputAssembly = Path.Combine(_output.Path, $"Script{Interlocked.Increment(ref _compiles):D4}.dll"),
            Cache = cache,
        };
        var results = new CSharpScriptProvider().CompileAssemblyFromSource(parameters, source);
        Assert.False(results.Errors.HasErrors);
        return results.PathToAssembly;
    }

    private static void GiveToNobody(string path) => Assert.Equal(0, lchown(path, Nobody, Nobody));

    private static uint OwnerOf(string path)
    {
        using var stat = System.Diagnostics.Process.Start(new System.Diagnostics.ProcessStartInfo("stat", ["-c", "%u", path])
        {
            RedirectStandardOutput = true,
        })!;
        string owner = stat.StandardOutput.ReadToEnd().Trim();
        stat.WaitForExit();
        return uint.Parse(owner);
    }

    public void Dispose()
    {
        _output.Dispose();
        _scratch.Dispose();
    }

    [LibraryImport("libc", EntryPoint = "geteuid")]
    internal static partial uint geteuid();

    [LibraryImport("libc", EntryPoint = "lchown", StringMarshalling = StringMarshalling.Utf8)]
    private static partial int lchown(string path, uint owner, uint group);

    [LibraryImport("libc", EntryPoint = "mkfifo", StringMarshalling = StringMarshalling.Utf8)]
    private static partial int mkfifo(string path, uint mode);
}
