using System.CodeDom.Compiler;
using Ambrel.Native;

namespace Ambrel.CodeProviders;

// Makes what drives a compilation in one language: its provider, its procedure-head rules, its parameters.
public static class CodeProviderFactory
{
    public const int CSharp = ScriptLanguages.CSharp;
    public const int VisualBasic = ScriptLanguages.VisualBasic;
    public const int JScript = ScriptLanguages.JScript;

    // A new provider on every call; an unknown language is an internal error.
    public static CodeDomProvider CreateProvider(int language, CancellationToken cancellation = default) =>
        LanguageOf(language).CreateProvider(cancellation);

    /// <summary>The lexical rules of a procedure's head; an unknown language is an internal error.</summary>
    public static ProcedureHeadRules HeadRulesOf(int language) => LanguageOf(language).HeadRules;

    internal static ScriptLanguage LanguageOf(int language) =>
        ScriptLanguages.Get(language) ?? throw InternalError.Fail($"{language} is not a script language.");

    public static ScriptCompilerParameters CreateCompilerParameters(string outputAssembly, IEnumerable<string> references,
        bool usesCompileCache, bool outputIsNew, int maxDiagnostics, bool optimize)
    {
        var parameters = new ScriptCompilerParameters
        {
            GenerateExecutable = false,
            GenerateInMemory = false,
            OutputAssembly = outputAssembly,
            UseCompileCache = usesCompileCache,
            OutputIsNew = outputIsNew,
            MaxDiagnostics = maxDiagnostics,
            Optimize = optimize,
        };
        foreach (string reference in references)
            parameters.ReferencedAssemblies.Add(reference);
        return parameters;
    }
}
