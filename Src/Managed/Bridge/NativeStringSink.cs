namespace Ambrel.Bridge;

// A native string that a native callback fills; read back once the callback returns.
internal readonly struct NativeStringSink : IDisposable
{
    private NativeStringSink(IntPtr handle) => Handle = handle;

    public IntPtr Handle { get; }

    public static NativeStringSink Create() => new(Native.NewString());

    public string Read() => Native.StringText(Handle);

    public void Dispose() => Native.DeleteString(Handle);
}
