using System.Runtime.Versioning;
using System.Text;

namespace Ambrel.Tool.Packages;

/// <summary>
/// The tool's record of a restore, one entry a line, fields split by tabs: a first line naming the
/// format, then "request" with each "#:package" line's Name@Version in order, "package" with an id, a
/// version and its folder, and "compile" and "runtime" with the assemblies' paths. The tool takes it
/// as it is while every package folder holds its .nupkg.metadata and every assembly is there.
/// </summary>
[SupportedOSPlatform("linux")]
internal static class PackageLock
{
    public const string Format = "ambrel package lock 1";

    public static string Text(IReadOnlyList<PackageRequest> requests, IReadOnlyList<RestoredPackage> packages)
    {
        var text = new StringBuilder(Format).Append('\n');
        void Line(string kind, params string[] fields) => text.Append(kind).Append('\t').AppendJoin('\t', fields).Append('\n');
        foreach (PackageRequest request in requests)
            Line("request", request.Text);
        foreach (RestoredPackage package in packages)
            Line("package", package.Identity.Id, package.Identity.Version.ToNormalizedString(), package.Directory);
        foreach (string path in packages.SelectMany(package => package.Content.CompileAssemblies).Where(FrameworkAssemblies.DoesNotShadow))
            Line("compile", path);
        foreach (string path in packages.SelectMany(package => package.Content.RuntimeAssemblies).Where(FrameworkAssemblies.DoesNotShadow))
            Line("runtime", path);
        return text.ToString();
    }

    /// <summary>Writes a new file and renames it into place, so that a reader never sees half of one.</summary>
    public static void Write(string path, string text)
    {
        string directory = Path.GetDirectoryName(path)!;
        string temporary = Path.Combine(directory, $".{Path.GetFileName(path)}.{Environment.ProcessId}.{Guid.NewGuid():N}");
        try
        {
            // For the user alone: the tool trusts no lock that others may write.
            var options = new FileStreamOptions { Mode = FileMode.CreateNew, Access = FileAccess.Write, UnixCreateMode = UnixFileMode.UserRead | UnixFileMode.UserWrite };
            using (var file = new StreamWriter(temporary, new UTF8Encoding(false), options))
                file.Write(text);
            File.Move(temporary, path, overwrite: true);
        }
        catch (Exception error) when (error is IOException or UnauthorizedAccessException)
        {
            if (File.Exists(temporary))
                File.Delete(temporary);
            Console.Error.WriteLine($"ambrel: warning: cannot keep the package lock {path}: {error.Message}");
        }
    }
}
