using System.Collections.Immutable;
using System.Collections.Specialized;

namespace Ambrel.CodeProviders;

/// <summary>
/// The full paths of a compilation's references beyond the framework: in the order given,
/// each once, framework assemblies left out.
/// </summary>
internal sealed class ReferenceSet
{
    private readonly IReadOnlyDictionary<string, string> givenAs;

    private ReferenceSet(ImmutableArray<string> paths, IReadOnlyDictionary<string, string> givenAs)
    {
        Paths = paths;
        this.givenAs = givenAs;
    }

    public ImmutableArray<string> Paths { get; }

    /// <summary>
    /// The message with each full path that was resolved from a shorter reference written as that
    /// reference was given, so that the host's display names replace what the host passed.
    /// </summary>
    public string AsGiven(string message)
    {
        foreach ((string path, string given) in givenAs)
            message = message.Replace(path, given, StringComparison.Ordinal);
        return message;
    }

    public static ReferenceSet From(StringCollection references)
    {
        var seen = new HashSet<string>(StringComparer.Ordinal);
        var paths = ImmutableArray.CreateBuilder<string>();
        var givenAs = new Dictionary<string, string>(StringComparer.Ordinal);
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
                if (path != reference)
                    givenAs[path] = reference;
            }
        }
        return new ReferenceSet(paths.ToImmutable(), givenAs);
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
