using NuGet.Common;
using NuGet.Configuration;
using NuGet.Packaging;
using NuGet.Packaging.Core;
using NuGet.Protocol;
using NuGet.Protocol.Core.Types;
using NuGet.Versioning;

namespace Ambrel.Tool.Packages;

/// <summary>
/// The enabled package sources of the NuGet configuration that applies to a directory, asked in their
/// order. Versions are listed once per package name.
/// </summary>
internal sealed class PackageFeeds(ISettings settings, SourceCacheContext cache, CancellationToken token)
{
    private readonly List<SourceRepository> sources = new PackageSourceProvider(settings).LoadPackageSources()
        .Where(source => source.IsEnabled).Select(Repository.Factory.GetCoreV3).ToList();
    private readonly Dictionary<string, List<(NuGetVersion Version, SourceRepository Source)>> listed =
        new(StringComparer.OrdinalIgnoreCase);

    /// <summary>"a, b" for messages: where the packages were looked for.</summary>
    public string Names => sources.Count == 0 ? "no package source (the NuGet configuration lists none)"
        : string.Join(", ", sources.Select(source => source.PackageSource.Source));

    /// <summary>Every version of the package any source has; empty when none has it.</summary>
    public async Task<IReadOnlyList<NuGetVersion>> VersionsOf(string id)
    {
        if (!listed.TryGetValue(id, out var versions))
        {
            versions = [];
            foreach (SourceRepository source in sources)
            {
                FindPackageByIdResource resource = await Resource(source);
                IEnumerable<NuGetVersion> found = await Ask(source, $"the versions of {id}", () => resource.GetAllVersionsAsync(id, cache, NullLogger.Instance, token));
                versions.AddRange(found.Where(version => !versions.Any(known => known.Version == version)).Select(version => (version, source)));
            }
            listed[id] = versions;
        }
        return versions.Select(entry => entry.Version).ToList();
    }

    /// <summary>A downloader of the package from the first source that listed that version.</summary>
    public async Task<(IPackageDownloader Downloader, string Source)> Download(PackageIdentity package)
    {
        await VersionsOf(package.Id);
        SourceRepository source = listed[package.Id].First(entry => entry.Version == package.Version).Source;
        FindPackageByIdResource resource = await Resource(source);
        IPackageDownloader? downloader = await Ask(source, package.ToString(), () => resource.GetPackageDownloaderAsync(package, cache, NullLogger.Instance, token));
        return (downloader ?? throw new PackageRestoreException($"{source.PackageSource.Source} lists {package} but does not give it"),
            source.PackageSource.Source);
    }

    private Task<FindPackageByIdResource> Resource(SourceRepository source) =>
        Ask(source, "the service index", async () => await source.GetResourceAsync<FindPackageByIdResource>(token)
            ?? throw new PackageRestoreException($"{source.PackageSource.Source} is not a package source NuGet can read"));

    // A source that cannot be read ends the restore, naming it; a cancelled one is the caller's to report.
    private static async Task<T> Ask<T>(SourceRepository source, string what, Func<Task<T>> question)
    {
        try
        {
            return await question();
        }
        catch (Exception error) when (error is not OperationCanceledException and not PackageRestoreException)
        {
            throw new PackageRestoreException($"cannot read {what} from the package source {source.PackageSource.Source}: {Innermost(error).Message}", error);
        }
    }

    private static Exception Innermost(Exception error)
    {
        while (error.InnerException is { } inner && error is FatalProtocolException or AggregateException)
            error = inner;
        return error;
    }
}
