using System.CodeDom.Compiler;
using System.Runtime.CompilerServices;
using Ambrel.CodeProviders;
using Ambrel.CodeProviders.Checks;
using Ambrel.JScript;
using Ambrel.Native;

namespace Ambrel;

// The two runtime objects that drive a compilation: the language's provider and its parameters.
public static class CCompilerParams
{
    public const int CSharp = 0;
    public const int VisualBasic = 1;
    public const int JScript = 2;

    // A new provider on every call; an unknown language is an internal error. Each
    // language's assemblies are loaded when that language is first used, so a host that ships
    // without VB.NET's or JScript's compiler still compiles the others.
    public static CodeDomProvider GetCodeProvider(int language, CancellationToken cancellation = default)
    {
        switch (language)
        {
            case CSharp:
                return newCSharpProvider(cancellation);
            case VisualBasic:
                return newVisualBasicProvider(cancellation);
            case JScript:
                return newJScriptProvider(cancellation);
            default:
                throw InternalError.Fail($"{language} is not a language: 0 C#, 1 VB.NET, 2 JScript.");
        }
    }

    /// <summary>The lexical rules of a procedure's head; null, after an internal error, for an unknown language.</summary>
    public static ProcedureHeadRules? HeadRulesOf(int language)
    {
        switch (language)
        {
            case CSharp:
                return new ProcedureHeadRules("//", "/*", "*/", "using", LineBreaks.Roslyn);
            case VisualBasic:
                return new ProcedureHeadRules("'", "", "", "Imports", LineBreaks.Roslyn);
            case JScript:
                return new ProcedureHeadRules("//", "/*", "*/", "import", new LineBreaks("\r\n\u2028\u2029"));
            default:
                InternalError.Report();
                return null;
        }
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newCSharpProvider(CancellationToken cancellation) =>
        new CSharpScriptProvider { Cancellation = cancellation };

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newVisualBasicProvider(CancellationToken cancellation) =>
        new VisualBasicScriptProvider { Cancellation = cancellation };

    // The lowered C# gets the same checks as a C# script.
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static CodeDomProvider newJScriptProvider(CancellationToken cancellation) =>
        new JScriptCodeProvider(ScriptReferences.Resolve)
        {
            Emit = new JScriptEmitHooks(tree => ScriptChecks.Apply(tree, CSharpChecks.Add), cancellation),
            ReferencesAsGiven = ScriptReferences.AsGiven,
            Cache = JScriptCompileCache.Instance,
        };

    public static CompilerParameters CreateCompilerParams(string outputAssembly, IEnumerable<string> references,
        bool usesCompileCache, bool outputIsNew)
    {
        var parameters = new ScriptCompilerParameters
        {
            GenerateExecutable = false,
            GenerateInMemory = false,
            OutputAssembly = outputAssembly,
            UseCompileCache = usesCompileCache,
            OutputIsNew = outputIsNew,
        };
        foreach (string reference in references)
            parameters.ReferencedAssemblies.Add(reference);
        return parameters;
    }
}
