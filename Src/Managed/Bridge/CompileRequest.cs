using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Mirrors of AmbrelCompileImport, AmbrelScriptParam and AmbrelCompileRequest.
[StructLayout(LayoutKind.Sequential)]
internal unsafe struct NativeCompileImport
{
    public char* Name;
    public int NameLength;
}

[StructLayout(LayoutKind.Sequential)]
internal unsafe struct NativeScriptParam
{
    public char* Name;
    public int NameLength;
    public ushort Type;
    public char* TypeName;
    public int TypeNameLength;
}

[StructLayout(LayoutKind.Sequential)]
internal unsafe struct NativeCompileRequest
{
    public int Language;
    public int IsProcedure;
    public char* Source;
    public int SourceLength;
    public char* PragmaFile;
    public int PragmaFileLength;
    public char* OutputAssembly;
    public int OutputAssemblyLength;
    public char** References;
    public int* ReferenceLengths;
    public int ReferenceCount;
    public NativeCompileImport* Imports;
    public int ImportCount;
    public NativeScriptParam* Params;
    public int ParamCount;
    public IntPtr Diagnostics;
    public IntPtr PathSink;
    public int DomainId;
    public int UsesCompileCache;
    public int OutputIsNew;
    public int MaxDiagnostics;
    public int Optimize;
    public int JScriptFastMode;
    public int JScriptPrint;
    public int IsProgram;
    public char* ScriptName;
    public int ScriptNameLength;
    public char* LanguageVersion;
    public int LanguageVersionLength;
    public char* NullableContext;
    public int NullableContextLength;
    public int AllowsUnsafe;
}
