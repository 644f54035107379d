using Ambrel.Native;
using System.CodeDom.Compiler;
using System.Runtime.CompilerServices;
using Ambrel.JScript;
using Ambrel.CodeProviders;

namespace Ambrel;

// The two runtime objects that drive a compilation: the language's provider and its parameters.
public static class CCompilerParams
{
    public const int CSharp = 0;
    public const int VisualBasic = 1;
    public const int JScript = 2;

    // A new provider on every call; null, after an internal error, for an unknown language.
    public static CodeDomProvider? GetCodeProvider(int language)
    {
        switch (language)
        {
            case CSharp:
                return new CSharpScriptProvider();
            case VisualBasic:
                return new VisualBasicScriptProvider();
            case JScript:
                return createJScriptProvider();
            default:
                InternalError.Report();
                return null;
        }
    }

    // Apart, so that the JScript compiler is loaded only by a process that uses it.
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider createJScriptProvider() => new JScriptCodeProvider(ScriptReferences.Resolve);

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
