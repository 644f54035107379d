namespace Ambrel.Tests.Interop.TestHost;

/// <summary>The arguments of one call into the fake object, found by position or by named DISPID, as a host reads DISPPARAMS.</summary>
internal readonly unsafe struct HostArguments(byte* dispParams)
{
    private const int PropertyPut = -3;

    private byte* Variants => *(byte**)dispParams;
    private int* NamedIds => *(int**)(dispParams + 8);
    public int Count => (int)*(uint*)(dispParams + 16);
    public int NamedCount => (int)*(uint*)(dispParams + 20);
    public int PositionalCount => Count - NamedCount;

    /// <summary>The index into rgvarg of the argument at <paramref name="position"/>, or -1 when it was not passed.</summary>
    public int IndexOf(int position)
    {
        for (int index = 0; index < NamedCount; index++)
            if (NamedIds[index] == position)
                return index;
        return position < PositionalCount ? Count - 1 - position : -1;
    }

    public byte* At(int position) => IndexOf(position) is int index and >= 0 ? Variants + index * RawVariant.Size : null;

    public byte* PutValue => NamedCount == 1 && NamedIds[0] == PropertyPut ? Variants : null;
}
