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
    /// <paramref name="namedIds"/>.Length of them are passed as named arguments with those DISPIDs. An argument
    /// whose <paramref name="byReference"/> flag is set goes as VT_BYREF|VT_VARIANT; after the call its flag stays
    /// set only if the call succeeded and the host changed the value, which then replaces the argument.
    /// </summary>
    public static bool TryInvoke(IntPtr dispatch, int dispId, ushort flags, object?[] arguments, int[] namedIds,
        bool[]? byReference, ComObjectCache cache, out object? result, out DispatchFailure? failure)
    {
        int count = arguments.Length;
        // The host's slots, last argument first, then the targets of the by-reference ones.
        int slots = 2 * count;
        var variants = (NativeVariant*)NativeMemory.AllocZeroed((nuint)Math.Max(slots, 1), (nuint)sizeof(NativeVariant));
        try
        {
            for (int index = 0; index < count; index++)
                WriteArgument(arguments[index], variants + (count - 1 - index), variants + count + index, IsByReference(byReference, index));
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
                bool succeeded = Call(dispatch, dispId, flags, &parameters, cache, out result, out failure);
                if (succeeded && byReference != null)
                    TakeChangedReferences(arguments, byReference, variants + count, cache);
                return succeeded;
            }
        }
        finally
        {
            for (int index = 0; index < slots; index++)
                VariantWriter.Clear(variants + index);
            NativeMemory.Free(variants);
        }
    }

    /// <summary>Calls a member that returns an object and queries the object for <paramref name="iid"/>; the reference is the caller's.</summary>
    public static bool TryInvokeForInterface(IntPtr dispatch, int dispId, ushort flags, Guid iid, out IntPtr pointer,
        out DispatchFailure? failure)
    {
        pointer = IntPtr.Zero;
        var parameters = new DispParams();
        NativeVariant returned = default;
        if (!TryCall(dispatch, dispId, flags, &parameters, &returned, out failure))
            return false;
        try
        {
            int hr = returned.VarType is VarType.Unknown or VarType.Dispatch && returned.Value != 0
                ? UnknownInterface.QueryInterface((IntPtr)returned.Value, iid, out pointer)
                : HResults.TypeMismatch;
            failure = hr < 0 ? new DispatchFailure(hr) : null;
            return failure == null;
        }
        finally
        {
            VariantWriter.Clear(&returned);
        }
    }

    private static bool IsByReference(bool[]? byReference, int index) =>
        byReference != null && index < byReference.Length && byReference[index];

    private static void WriteArgument(object? value, NativeVariant* slot, NativeVariant* target, bool byReference)
    {
        if (!byReference)
        {
            VariantWriter.Write(value, slot);
            return;
        }
        VariantWriter.Write(value, target);
        slot->Value = (long)target;
        slot->VarType = VarType.ByRef | VarType.Variant;
    }

    /// <summary>Clears the flag of every by-reference argument the host left as it was; takes the others' new values.</summary>
    private static void TakeChangedReferences(object?[] arguments, bool[] byReference, NativeVariant* targets, ComObjectCache cache)
    {
        for (int index = 0; index < arguments.Length; index++)
        {
            if (!IsByReference(byReference, index))
                continue;
            object? value = VariantConverter.ToObject(targets + index, cache);
            if (SameValue(value, arguments[index]))
                byReference[index] = false;
            else
                arguments[index] = value;
        }
    }

    /// <summary>Equal values, or arrays of the same shape whose elements are the same values.</summary>
    private static bool SameValue(object? first, object? second)
    {
        if (first is not Array a || second is not Array b)
            return Equals(first, second);
        if (a.Rank != b.Rank || a.Length != b.Length)
            return false;
        for (int dimension = 0; dimension < a.Rank; dimension++)
        {
            if (a.GetLowerBound(dimension) != b.GetLowerBound(dimension) || a.GetLength(dimension) != b.GetLength(dimension))
                return false;
        }
        return a.Cast<object?>().Zip(b.Cast<object?>()).All(pair => SameValue(pair.First, pair.Second));
    }

    private static bool Call(IntPtr dispatch, int dispId, ushort flags, DispParams* parameters, ComObjectCache cache,
        out object? result, out DispatchFailure? failure)
    {
        NativeVariant returned = default;
        result = null;
        if (!TryCall(dispatch, dispId, flags, parameters, &returned, out failure))
            return false;
        try
        {
            result = VariantConverter.ToObject(&returned, cache);
            return true;
        }
        finally
        {
            VariantWriter.Clear(&returned);
        }
    }

    /// <summary>IDispatch::Invoke; on success <paramref name="returned"/> holds the host's result for the caller to free.</summary>
    private static bool TryCall(IntPtr dispatch, int dispId, ushort flags, DispParams* parameters, NativeVariant* returned,
        out DispatchFailure? failure)
    {
        ExcepInfo exception = default;
        uint argumentError = uint.MaxValue;
        int hr = DispatchInterface.Invoke(dispatch, dispId, flags, parameters, returned, &exception, &argumentError);
        ExceptionDetails? details = TakeExceptionDetails(&exception, hr);
        failure = hr < 0 ? new DispatchFailure(hr, details, ArgumentPosition(hr, argumentError, parameters->ArgumentCount)) : null;
        return failure == null;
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
        string? text = Bstr.Read(*slot);
        Bstr.Free(*slot);
        *slot = IntPtr.Zero;
        return text;
    }

    /// <summary>The natural-order position of the argument the host blamed, when it did.</summary>
    private static int? ArgumentPosition(int hr, uint argumentError, uint count) =>
        hr is HResults.TypeMismatch or HResults.ParameterNotFound && argumentError < count
            ? (int)(count - 1 - argumentError)
            : null;
}
