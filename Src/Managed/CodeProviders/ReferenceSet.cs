using System.Collections.Immutable;
using System.Collections.Specialized;

namespace Ambrel.CodeProviders;

/// <summary>
/// The full paths of a compilation's references beyond the framework: in the order given,
/// each once, framework assemblies left out.
/// </summary>
internal sealed class ReferenceSet
{
    private ReferenceSet(ImmutableArray<string> paths)
    {
        Paths = paths;
    }

    public ImmutableArray<string> Paths { get; }

    public static ReferenceSet From(StringCollection references)
    {
        var seen = new HashSet<string>(StringComparer.Ordinal);
        var paths = ImmutableArray.CreateBuilder<string>();
        foreach (string? reference in references)
        {
            if (string.IsNullOrEmpty(reference))
            {
                continue;
            }
            string path = ResolvePath(reference);
            if (!FrameworkReferences.Contains(path) && seen.Add(path))
            {
                paths.Add(path);
            }
        }
        return new ReferenceSet(paths.ToImmutable());
    }

    /// <summary>
    /// A bare file name names a framework assembly when the framework has it; anything else is
    /// taken against the current directory.
    /// </summary>
    public static string ResolvePath(string reference)
    {
        if (Path.GetFileName(reference) == reference)
        {
            string frameworkPath = Path.Combine(FrameworkReferences.Directory, reference);
            if (File.Exists(frameworkPath))
            {
                return frameworkPath;
            }
        }
        return Path.GetFullPath(reference);
    }
}
