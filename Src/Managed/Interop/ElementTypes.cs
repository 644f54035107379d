namespace Ambrel.Interop;

/// <summary>The value types a VARIANT or SAFEARRAY element can hold, with their .NET type and size.</summary>
internal static class ElementTypes
{
    private static readonly Dictionary<ushort, (Type Type, int Size)> ByVarType = new()
    {
        [VarType.I1] = (typeof(sbyte), 1),
        [VarType.UI1] = (typeof(byte), 1),
        [VarType.I2] = (typeof(short), 2),
        [VarType.UI2] = (typeof(ushort), 2),
        [VarType.I4] = (typeof(int), 4),
        [VarType.UI4] = (typeof(uint), 4),
        [VarType.I8] = (typeof(long), 8),
        [VarType.UI8] = (typeof(ulong), 8),
        [VarType.Int] = (typeof(int), 4),
        [VarType.UInt] = (typeof(uint), 4),
        [VarType.R4] = (typeof(float), 4),
        [VarType.R8] = (typeof(double), 8),
        [VarType.Cy] = (typeof(decimal), 8),
        [VarType.Decimal] = (typeof(decimal), 16),
        [VarType.Date] = (typeof(DateTime), 8),
        [VarType.Bool] = (typeof(bool), 2),
        [VarType.Error] = (typeof(int), 4),
        [VarType.Bstr] = (typeof(string), 8),
        [VarType.Unknown] = (typeof(object), 8),
        [VarType.Dispatch] = (typeof(object), 8),
        [VarType.Variant] = (typeof(object), 24),
    };

    private static readonly Dictionary<Type, ushort> ByClrType = new()
    {
        [typeof(sbyte)] = VarType.I1,
        [typeof(byte)] = VarType.UI1,
        [typeof(short)] = VarType.I2,
        [typeof(ushort)] = VarType.UI2,
        [typeof(char)] = VarType.UI2,
        [typeof(int)] = VarType.I4,
        [typeof(uint)] = VarType.UI4,
        [typeof(long)] = VarType.I8,
        [typeof(ulong)] = VarType.UI8,
        [typeof(float)] = VarType.R4,
        [typeof(double)] = VarType.R8,
        [typeof(decimal)] = VarType.Decimal,
        [typeof(DateTime)] = VarType.Date,
        [typeof(bool)] = VarType.Bool,
        [typeof(string)] = VarType.Bstr,
        [typeof(object)] = VarType.Variant,
    };

    public static bool TryGet(ushort vt, out Type type, out int size)
    {
        bool known = ByVarType.TryGetValue(vt, out var entry);
        (type, size) = entry;
        return known;
    }

    /// <summary>The VARIANT type a .NET value of <paramref name="type"/> is written as; enums as their underlying type.</summary>
    public static bool TryGetVarType(Type type, out ushort vt) =>
        ByClrType.TryGetValue(type.IsEnum ? Enum.GetUnderlyingType(type) : type, out vt);
}
