using System.CodeDom.Compiler;
using Ambrel.CodeProviders;
using Ambrel.Native;

namespace Ambrel;

// The language's provider and the parameters that drive a compilation.
public static class CCompilerParams
{
    public const int CSharp = ScriptLanguages.CSharp;
    public const int VisualBasic = ScriptLanguages.VisualBasic;
    public const int JScript = ScriptLanguages.JScript;

    // A new provider on every call; null, after an internal error, for an unknown language.
    public static CodeDomProvider? GetCodeProvider(int language, CancellationToken cancellation = default) =>
        LanguageOf(language)?.CreateProvider(cancellation);

    /// <summary>The lexical rules of a procedure's head; null, after an internal error, for an unknown language.</summary>
    public static ProcedureHeadRules? HeadRulesOf(int language) => LanguageOf(language)?.HeadRules;

    internal static ScriptLanguage? LanguageOf(int language)
    {
        ScriptLanguage? found = ScriptLanguages.Get(language);
        if (found == null)
            InternalError.Report();
        return found;
    }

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
