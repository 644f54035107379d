namespace Ambrel.Native;

// A native string that a native callback fills; read back once the callback returns.
internal readonly struct NativeStringSink : IDisposable
{
    private NativeStringSink(IntPtr handle) => Handle = handle;

    public IntPtr Handle { get; }

    public static NativeStringSink Create() => new(NativeCallbacks.NewString());

    public string Read() => NativeCallbacks.StringText(Handle);

    public void Dispose() => NativeCallbacks.DeleteString(Handle);
}
