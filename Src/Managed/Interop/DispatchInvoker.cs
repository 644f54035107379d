using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>
/// One IDispatch::Invoke: writes the arguments, calls, converts the result, and frees every VARIANT
/// and EXCEPINFO string involved.
/// </summary>
internal static unsafe class DispatchInvoker
{
    /// <summary>
    /// Calls <paramref name="dispId"/> with <paramref name="arguments"/> in natural order; the last
    /// <paramref name="namedIds"/>.Length of them are passed as named arguments with those DISPIDs.
    /// </summary>
    public static bool TryInvoke(IntPtr dispatch, int dispId, ushort flags, object?[] arguments, int[] namedIds,
        ComObjectCache cache, out object? result, out DispatchFailure? failure)
    {
        int count = arguments.Length;
        var variants = (NativeVariant*)NativeMemory.AllocZeroed((nuint)Math.Max(count, 1), (nuint)sizeof(NativeVariant));
        try
        {
            for (int index = 0; index < count; index++)
                VariantWriter.Write(arguments[index], variants + (count - 1 - index));
            int[] namedIdsLastFirst = [.. Enumerable.Reverse(namedIds)];
            fixed (int* named = namedIdsLastFirst)
            {
                var parameters = new DispParams
                {
                    Arguments = variants,
                    NamedArgumentIds = named,
                    ArgumentCount = (uint)count,
                    NamedArgumentCount = (uint)namedIds.Length,
                };
                return Call(dispatch, dispId, flags, &parameters, cache, out result, out failure);
            }
        }
        finally
        {
            for (int index = 0; index < count; index++)
                VariantWriter.Clear(variants + index);
            NativeMemory.Free(variants);
        }
    }

    private static bool Call(IntPtr dispatch, int dispId, ushort flags, DispParams* parameters, ComObjectCache cache,
        out object? result, out DispatchFailure? failure)
    {
        NativeVariant returned = default;
        ExcepInfo exception = default;
        uint argumentError = uint.MaxValue;
        int hr = DispatchInterface.Invoke(dispatch, dispId, flags, parameters, &returned, &exception, &argumentError);
        ExceptionDetails? details = TakeExceptionDetails(&exception, hr);
        if (hr < 0)
        {
            result = null;
            failure = new DispatchFailure(hr, details, ArgumentPosition(hr, argumentError, parameters->ArgumentCount));
            return false;
        }
        try
        {
            result = VariantConverter.ToObject(&returned, cache);
            failure = null;
            return true;
        }
        finally
        {
            VariantWriter.Clear(&returned);
        }
    }

    /// <summary>Copies out and frees the strings of an EXCEPINFO, filling it in first when deferred.</summary>
    private static ExceptionDetails? TakeExceptionDetails(ExcepInfo* exception, int hr)
    {
        if (hr == HResults.ExceptionOccurred && exception->DeferredFillIn != null)
            exception->DeferredFillIn(exception);
        string? source = TakeBstr(&exception->Source);
        string? description = TakeBstr(&exception->Description);
        string? helpFile = TakeBstr(&exception->HelpFile);
        return hr == HResults.ExceptionOccurred
            ? new ExceptionDetails(source, description, helpFile, exception->HelpContext, exception->SCode)
            : null;
    }

    private static string? TakeBstr(IntPtr* slot)
    {
        if (*slot == IntPtr.Zero)
            return null;
        string text = Marshal.PtrToStringBSTR(*slot);
        Marshal.FreeBSTR(*slot);
        *slot = IntPtr.Zero;
        return text;
    }

    /// <summary>The natural-order position of the argument the host blamed, when it did.</summary>
    private static int? ArgumentPosition(int hr, uint argumentError, uint count) =>
        hr is HResults.TypeMismatch or HResults.ParameterNotFound && argumentError < count
            ? (int)(count - 1 - argumentError)
            : null;
}
