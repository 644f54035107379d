namespace Ambrel.Interop;

/// <summary>VARIANT type codes and their display names.</summary>
internal static class VarType
{
    public const ushort Empty = 0;
    public const ushort Null = 1;
    public const ushort I2 = 2;
    public const ushort I4 = 3;
    public const ushort R4 = 4;
    public const ushort R8 = 5;
    public const ushort Cy = 6;
    public const ushort Date = 7;
    public const ushort Bstr = 8;
    public const ushort Dispatch = 9;
    public const ushort Error = 10;
    public const ushort Bool = 11;
    public const ushort Variant = 12;
    public const ushort Unknown = 13;
    public const ushort Decimal = 14;
    public const ushort I1 = 16;
    public const ushort UI1 = 17;
    public const ushort UI2 = 18;
    public const ushort UI4 = 19;
    public const ushort I8 = 20;
    public const ushort UI8 = 21;
    public const ushort Int = 22;
    public const ushort UInt = 23;
    public const ushort Vector = 0x1000;
    public const ushort Array = 0x2000;
    public const ushort ByRef = 0x4000;
    public const ushort TypeMask = 0x0FFF;

    private static readonly Dictionary<ushort, string> BaseNames = new()
    {
        [0] = "VT_EMPTY", [1] = "VT_NULL", [2] = "VT_I2", [3] = "VT_I4", [4] = "VT_R4", [5] = "VT_R8",
        [6] = "VT_CY", [7] = "VT_DATE", [8] = "VT_BSTR", [9] = "VT_DISPATCH", [10] = "VT_ERROR",
        [11] = "VT_BOOL", [12] = "VT_VARIANT", [13] = "VT_UNKNOWN", [14] = "VT_DECIMAL", [16] = "VT_I1",
        [17] = "VT_UI1", [18] = "VT_UI2", [19] = "VT_UI4", [20] = "VT_I8", [21] = "VT_UI8", [22] = "VT_INT",
        [23] = "VT_UINT", [24] = "VT_VOID", [25] = "VT_HRESULT", [26] = "VT_PTR", [27] = "VT_SAFEARRAY",
        [28] = "VT_CARRAY", [29] = "VT_USERDEFINED", [30] = "VT_LPSTR", [31] = "VT_LPWSTR", [36] = "VT_RECORD",
        [37] = "VT_INT_PTR", [38] = "VT_UINT_PTR", [64] = "VT_FILETIME", [65] = "VT_BLOB", [66] = "VT_STREAM",
        [67] = "VT_STORAGE", [68] = "VT_STREAMED_OBJECT", [69] = "VT_STORED_OBJECT", [70] = "VT_BLOB_OBJECT",
        [71] = "VT_CF", [72] = "VT_CLSID",
    };

    /// <summary>"0x4024 (VT_BYREF|VT_RECORD)"; just the hex code when the base type is unknown.</summary>
    public static string Describe(ushort vt)
    {
        string code = $"0x{vt:X4}";
        if (!BaseNames.TryGetValue((ushort)(vt & TypeMask), out string? name) || (vt & 0x8000) != 0)
            return code;
        if ((vt & Vector) != 0) name = "VT_VECTOR|" + name;
        if ((vt & Array) != 0) name = "VT_ARRAY|" + name;
        if ((vt & ByRef) != 0) name = "VT_BYREF|" + name;
        return $"{code} ({name})";
    }

    public static NotSupportedException NotSupported(ushort vt) =>
        new($"VARIANT type {Describe(vt)} is not supported.");
}
