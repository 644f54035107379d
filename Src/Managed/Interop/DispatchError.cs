namespace Ambrel.Interop;

/// <summary>A call the host made that a script object refuses before running any script code: a DISP_E_* code.</summary>
internal sealed class DispatchError(int hResult, int? argumentPosition = null) : Exception(HResults.Describe(hResult))
{
    public int Code { get; } = hResult;

    /// <summary>Returns the code, with the blamed argument's rgvarg position when the caller asked for it.</summary>
    public unsafe int Report(uint* argumentError, uint count)
    {
        if (argumentError != null && argumentPosition is int position && position < count)
            *argumentError = (uint)(count - 1 - position);
        return Code;
    }
}
