using Ambrel.Native;
using System.CodeDom.Compiler;
using Ambrel.JScript;
using Ambrel.CodeProviders;
using Ambrel.CodeProviders.Checks;

namespace Ambrel;

// The two runtime objects that drive a compilation: the language's provider and its parameters.
public static class CCompilerParams
{
    public const int CSharp = 0;
    public const int VisualBasic = 1;
    public const int JScript = 2;

    // A new provider on every call; null, after an internal error, for an unknown language.
    public static CodeDomProvider? GetCodeProvider(int language, CancellationToken cancellation = default)
    {
        switch (language)
        {
            case CSharp:
                return new CSharpScriptProvider { Cancellation = cancellation };
            case VisualBasic:
                return new VisualBasicScriptProvider { Cancellation = cancellation };
            case JScript:
                return new JScriptCodeProvider(ScriptReferences.Resolve)
                {
                    Emit = new JScriptEmitHooks(tree => ScriptChecks.Apply(tree, CSharpChecks.Add), cancellation),
                };
            default:
                InternalError.Report();
                return null;
        }
    }

    public static CompilerParameters CreateCompilerParams(string outputAssembly, IEnumerable<string> references)
    {
        var parameters = new CompilerParameters
        {
            GenerateExecutable = false,
            GenerateInMemory = false,
            OutputAssembly = outputAssembly,
        };
        foreach (string reference in references)
            parameters.ReferencedAssemblies.Add(reference);
        return parameters;
    }
}
