using System.Collections.Immutable;
using System.Reflection;
using System.Reflection.Metadata;
using System.Reflection.PortableExecutable;

namespace Ambrel.Domains;

internal static class ImageIdentity
{
    // The identity of an assembly image, read without loading it.
    public static AssemblyName Read(byte[] image)
    {
        using var reader = new PEReader(ImmutableArray.Create(image));
        if (!reader.HasMetadata)
            throw new BadImageFormatException("The image is not a .NET assembly: it has no metadata.");
        return reader.GetMetadataReader().GetAssemblyDefinition().GetAssemblyName();
    }
}
