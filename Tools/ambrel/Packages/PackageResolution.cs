using NuGet.Frameworks;
using NuGet.Packaging.Core;
using NuGet.Versioning;

namespace Ambrel.Tool.Packages;

/// <summary>A package chosen for the script, where it lies extracted, and what it gives.</summary>
internal sealed record RestoredPackage(PackageIdentity Identity, string Directory, PackageContent Content);

/// <summary>
/// Chooses the packages of a script as NuGet's restore does: each range takes its lowest version the
/// sources have, and where several ranges ask for one package the highest of those wins, its
/// dependencies followed in turn. A lower bound the global packages folder holds already is taken
/// without asking the sources, so that what was restored once restores offline.
/// </summary>
internal sealed class PackageResolution(GlobalPackages global, PackageFeeds feeds, NuGetFramework target)
{
    private readonly Dictionary<PackageIdentity, PackageContent> contents = [];

    public async Task<IReadOnlyList<RestoredPackage>> Resolve(IReadOnlyList<PackageRequest> requests)
    {
        var chosen = new Dictionary<string, NuGetVersion>(StringComparer.OrdinalIgnoreCase);
        while (true)
        {
            var next = new Dictionary<string, NuGetVersion>(StringComparer.OrdinalIgnoreCase);
            foreach (var (id, demands) in await Demands(requests, chosen))
            {
                foreach (Demand demand in demands)
                {
                    NuGetVersion version = await Lowest(id, demand);
                    if (!next.TryGetValue(id, out NuGetVersion? known) || version > known)
                        next[id] = version;
                }
                // Never back down: the choice only rises, so the walk ends.
                if (chosen.TryGetValue(id, out NuGetVersion? before) && before > next[id])
                    next[id] = before;
            }
            if (next.Count == chosen.Count && next.All(entry => chosen.TryGetValue(entry.Key, out var version) && version == entry.Value))
                return chosen.Select(entry => Restored(new PackageIdentity(entry.Key, entry.Value))).ToList();
            chosen = next;
        }
    }

    private sealed record Demand(VersionRange Range, string AskedBy);

    // Every range asked for each package reachable from the requests through the versions chosen so far.
    private async Task<Dictionary<string, List<Demand>>> Demands(IReadOnlyList<PackageRequest> requests, Dictionary<string, NuGetVersion> chosen)
    {
        var demands = new Dictionary<string, List<Demand>>(StringComparer.OrdinalIgnoreCase);
        var pending = new Queue<(string Id, Demand Demand)>(requests.Select(request => (request.Id, new Demand(request.Range, $"'#:package {request.Text}'"))));
        while (pending.TryDequeue(out var item))
        {
            bool seen = demands.TryGetValue(item.Id, out var list);
            if (!seen)
                demands[item.Id] = list = [];
            list!.Add(item.Demand);
            if (seen || !chosen.TryGetValue(item.Id, out NuGetVersion? version))
                continue;
            var package = new PackageIdentity(item.Id, version);
            foreach (PackageDependency dependency in (await Content(package)).Dependencies)
                pending.Enqueue((dependency.Id, new Demand(dependency.VersionRange, package.ToString())));
        }
        return demands;
    }

    private async Task<NuGetVersion> Lowest(string id, Demand demand)
    {
        VersionRange range = demand.Range;
        if (!range.IsFloating && range.HasLowerBound && range.IsMinInclusive && global.Holds(id, range.MinVersion!))
            return range.MinVersion!;
        IReadOnlyList<NuGetVersion> versions = await feeds.VersionsOf(id);
        if (versions.Count == 0)
            throw new PackageRestoreException($"package {id} (asked for by {demand.AskedBy}) was not found in {feeds.Names}");
        return range.FindBestMatch(versions)
            ?? throw new PackageRestoreException($"no version of {id} matches {range.PrettyPrint()} (asked for by {demand.AskedBy}) in {feeds.Names}; "
                + $"the latest there are {string.Join(", ", versions.Order().TakeLast(10).Select(version => version.ToNormalizedString()))}");
    }

    private async Task<PackageContent> Content(PackageIdentity package)
    {
        if (!contents.TryGetValue(package, out PackageContent? content))
        {
            await global.Install(package);
            contents[package] = content = PackageContent.Read(package, global.DirectoryOf(package), target);
        }
        return content;
    }

    private RestoredPackage Restored(PackageIdentity package) => new(package, global.DirectoryOf(package), contents[package]);
}
