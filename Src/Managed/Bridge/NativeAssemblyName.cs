using Ambrel.Native;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Mirror of AmbrelAssemblyName: an identity handed to the native side.
[StructLayout(LayoutKind.Sequential)]
internal unsafe struct NativeAssemblyName
{
    private const int TokenCapacity = 32;

    public IntPtr FullName;
    public IntPtr Name;
    public int HasVersion;
    public int MajorVersion;
    public int MinorVersion;
    public int PublicKeyTokenLength;
    public fixed byte PublicKeyToken[TokenCapacity];

    public static void Write(AssemblyName name, NativeAssemblyName* target)
    {
        NativeCallbacks.SetString(target->FullName, name.FullName);
        NativeCallbacks.SetString(target->Name, name.Name);
        target->HasVersion = name.Version != null ? 1 : 0;
        target->MajorVersion = name.Version?.Major ?? 0;
        target->MinorVersion = name.Version?.Minor ?? 0;
        byte[]? token = name.GetPublicKeyToken();
        target->PublicKeyTokenLength = token?.Length ?? -1;
        if (token == null)
            return;
        if (token.Length > TokenCapacity)
            throw new BadImageFormatException($"The public key token of '{name.FullName}' is {token.Length} bytes long.");
        for (int i = 0; i < token.Length; i++)
            target->PublicKeyToken[i] = token[i];
    }
}
