namespace Ambrel.Interop;

/// <summary>HRESULTs automation calls return, with short descriptions for messages.</summary>
internal static class HResults
{
    public const int MemberNotFound = unchecked((int)0x80020003);
    public const int ParameterNotFound = unchecked((int)0x80020004);
    public const int TypeMismatch = unchecked((int)0x80020005);
    public const int UnknownName = unchecked((int)0x80020006);
    public const int ExceptionOccurred = unchecked((int)0x80020009);
    public const int BadParameterCount = unchecked((int)0x8002000E);

    private static readonly Dictionary<int, string> Descriptions = new()
    {
        [unchecked((int)0x80020001)] = "unknown interface",
        [MemberNotFound] = "member not found",
        [ParameterNotFound] = "parameter not found",
        [TypeMismatch] = "type mismatch",
        [UnknownName] = "unknown name",
        [unchecked((int)0x80020007)] = "named arguments not supported",
        [unchecked((int)0x80020008)] = "bad variant type",
        [ExceptionOccurred] = "exception occurred",
        [unchecked((int)0x8002000A)] = "overflow",
        [unchecked((int)0x8002000B)] = "invalid index",
        [unchecked((int)0x8002000D)] = "array is locked",
        [BadParameterCount] = "wrong number of arguments",
        [unchecked((int)0x8002000F)] = "parameter not optional",
        [unchecked((int)0x80020011)] = "not a collection",
        [unchecked((int)0x80004001)] = "not implemented",
        [unchecked((int)0x80004002)] = "no such interface",
        [unchecked((int)0x80004003)] = "invalid pointer",
        [unchecked((int)0x80004005)] = "unspecified failure",
        [unchecked((int)0x8000FFFF)] = "unexpected failure",
        [unchecked((int)0x8007000E)] = "out of memory",
        [unchecked((int)0x80070057)] = "invalid argument",
    };

    /// <summary>"0x8002000E (wrong number of arguments)", or just the code.</summary>
    public static string Describe(int hr) =>
        Descriptions.TryGetValue(hr, out string? text) ? $"0x{hr:X8} ({text})" : $"0x{hr:X8}";
}
