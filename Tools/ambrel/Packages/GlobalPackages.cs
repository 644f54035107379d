using NuGet.Common;
using NuGet.Configuration;
using NuGet.Packaging;
using NuGet.Packaging.Core;
using NuGet.Packaging.Signing;
using NuGet.Versioning;

namespace Ambrel.Tool.Packages;

/// <summary>
/// The user's global packages folder, the one the dotnet command restores into, filled by NuGet's own
/// extraction: it locks each package while it writes, and writes the package's .nupkg.metadata last.
/// </summary>
internal sealed class GlobalPackages(ISettings settings, PackageFeeds feeds, CancellationToken token)
{
    private readonly VersionFolderPathResolver layout = new(SettingsUtility.GetGlobalPackagesFolder(settings));
    private readonly PackageExtractionContext extraction = new(
        PackageSaveMode.Defaultv3, XmlDocFileSaveMode.None, ClientPolicyContext.GetClientPolicy(settings, NullLogger.Instance), NullLogger.Instance);

    public string Root => layout.RootPath;

    public string DirectoryOf(PackageIdentity package) => layout.GetInstallPath(package.Id, package.Version);

    /// <summary>Whether the package was extracted completely: a half-written one has no .nupkg.metadata.</summary>
    public bool Holds(string id, NuGetVersion version) => File.Exists(layout.GetNupkgMetadataPath(id, version));

    /// <summary>Extracts the package from its source unless it is there already.</summary>
    public async Task Install(PackageIdentity package)
    {
        if (Holds(package.Id, package.Version))
            return;
        (IPackageDownloader downloader, string source) = await feeds.Download(package);
        using (downloader)
        {
            try
            {
                await PackageExtractor.InstallFromSourceAsync(package, downloader, layout, extraction, token);
            }
            catch (OperationCanceledException)
            {
                RemoveIncomplete(package);
                throw;
            }
            catch (Exception error)
            {
                RemoveIncomplete(package);
                throw new PackageRestoreException($"cannot extract {package} from {source} into {Root}: {error.Message}", error);
            }
        }
        if (!Holds(package.Id, package.Version))
            throw new PackageRestoreException($"cannot extract {package} from {source} into {Root}");
    }

    // What a failed extraction left of a package, under the lock NuGet's extraction takes on it, so that
    // another process's extraction in progress is never cut short.
    private void RemoveIncomplete(PackageIdentity package)
    {
        string directory = DirectoryOf(package);
        ConcurrencyUtilities.ExecuteWithFileLocked(layout.GetPackageFilePath(package.Id, package.Version), () =>
        {
            if (Directory.Exists(directory) && !Holds(package.Id, package.Version))
                Directory.Delete(directory, recursive: true);
        });
    }
}
