using NuGet.Frameworks;
using NuGet.Packaging;
using NuGet.Packaging.Core;

namespace Ambrel.Tool.Packages;

/// <summary>
/// What an extracted package gives a script of the target framework: the packages it depends on, the
/// assemblies to compile against (ref/, or else lib/) and those to run (lib/), each from the folder that
/// NuGet's framework reducer finds nearest.
/// </summary>
internal sealed class PackageContent
{
    private static readonly FrameworkReducer Reducer = new();

    public required IReadOnlyList<PackageDependency> Dependencies { get; init; }
    public required IReadOnlyList<string> CompileAssemblies { get; init; }
    public required IReadOnlyList<string> RuntimeAssemblies { get; init; }

    public static PackageContent Read(PackageIdentity package, string directory, NuGetFramework target)
    {
        using var reader = new PackageFolderReader(directory);
        var dependencies = Nearest(reader.GetPackageDependencies().ToList(), group => group.TargetFramework, target);
        var lib = reader.GetLibItems().ToList();
        var reference = reader.GetReferenceItems().ToList();
        var runtime = Nearest(lib, group => group.TargetFramework, target);
        var compile = Nearest(reference, group => group.TargetFramework, target) ?? runtime;
        if (runtime == null && compile == null && lib.Count + reference.Count > 0)
        {
            string frameworks = string.Join(", ", lib.Concat(reference).Select(group => group.TargetFramework.GetShortFolderName()).Distinct());
            throw new PackageRestoreException($"{package} has no assemblies for {target.GetShortFolderName()} (it has them for {frameworks}), in {directory}");
        }
        return new PackageContent
        {
            Dependencies = dependencies?.Packages.ToList() ?? [],
            CompileAssemblies = Assemblies(compile, directory),
            RuntimeAssemblies = Assemblies(runtime, directory),
        };
    }

    private static T? Nearest<T>(IReadOnlyList<T> groups, Func<T, NuGetFramework> framework, NuGetFramework target) where T : class
    {
        NuGetFramework? nearest = Reducer.GetNearest(target, groups.Select(framework));
        return nearest == null ? null : groups.First(group => framework(group).Equals(nearest));
    }

    // The .dll files right in a group's folder, as NuGet's assets are: "_._" marks a folder that is empty
    // on purpose, and lib/TFM/CULTURE/ holds satellite assemblies, which are not referenced.
    private static List<string> Assemblies(FrameworkSpecificGroup? group, string directory) =>
        group?.Items.Where(item => item.EndsWith(".dll", StringComparison.OrdinalIgnoreCase) && item.Count(c => c == '/') == 2)
            .Select(item => Path.GetFullPath(Path.Combine(directory, item))).ToList() ?? [];
}
