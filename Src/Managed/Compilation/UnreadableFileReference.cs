using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// A reference to a file that could not be read. The compiler turns the stored exception
/// into its own diagnostic (for a missing file: "Metadata file '...' could not be found").
/// </summary>
internal sealed class UnreadableFileReference : PortableExecutableReference
{
    private readonly IOException _failure;

    public UnreadableFileReference(string path, IOException failure)
        : this(path, failure, MetadataReferenceProperties.Assembly)
    {
    }

    private UnreadableFileReference(string path, IOException failure, MetadataReferenceProperties properties)
        : base(properties, path)
    {
        _failure = failure;
    }

    public static UnreadableFileReference Missing(string path) =>
        new(path, new FileNotFoundException($"Could not find file '{path}'.", path));

    protected override Metadata GetMetadataImpl() => throw _failure;

    protected override DocumentationProvider CreateDocumentationProvider() => DocumentationProvider.Default;

    protected override PortableExecutableReference WithPropertiesImpl(MetadataReferenceProperties properties) =>
        new UnreadableFileReference(FilePath!, _failure, properties);
}
