using System.CodeDom.Compiler;
using System.Runtime.CompilerServices;
using Ambrel.CodeProviders;
using Ambrel.JScript;
using Ambrel.Native;

namespace Ambrel;

// The two runtime objects that drive a compilation: the language's provider and its parameters.
public static class CCompilerParams
{
    public const int CSharp = 0;
    public const int VisualBasic = 1;
    public const int JScript = 2;

    // A new provider on every call; null, after an internal error, for an unknown language. Each
    // language's assemblies are loaded when that language is first used, so a host that ships
    // without VB.NET's or JScript's compiler still compiles the others.
    public static CodeDomProvider? GetCodeProvider(int language)
    {
        switch (language)
        {
            case CSharp:
                return newCSharpProvider();
            case VisualBasic:
                return newVisualBasicProvider();
            case JScript:
                return newJScriptProvider();
            default:
                InternalError.Report();
                return null;
        }
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newCSharpProvider() => new CSharpScriptProvider();

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newVisualBasicProvider() => new VisualBasicScriptProvider();

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newJScriptProvider() => new JScriptCodeProvider(ScriptReferences.Resolve);

    public static CompilerParameters CreateCompilerParams(string outputAssembly, IEnumerable<string> references,
        bool usesCompileCache)
    {
        var parameters = new ScriptCompilerParameters
        {
            GenerateExecutable = false,
            GenerateInMemory = false,
            OutputAssembly = outputAssembly,
            UseCompileCache = usesCompileCache,
        };
        foreach (string reference in references)
            parameters.ReferencedAssemblies.Add(reference);
        return parameters;
    }
}
