using System.CodeDom;
using System.CodeDom.Compiler;
using Ambrel.Interop;
using Ambrel.Native;
using Ambrel.Execution;

namespace Ambrel.CodeProviders;

// A namespace import of a procedure; line 0 carries no line pragma.
public sealed record ProcedureImport(string Name, int Line);

// A parameter of Main.Execute: its VARTYPE, and for VT_DISPATCH the declared type's full name.
public sealed record ProcedureParameter(string Name, ushort Type, string TypeName);

// A procedure after the scan of its head: the body begins at bodyLine of the host's text.
public sealed record ProcedureText(
    IReadOnlyList<ProcedureImport> Imports,
    IReadOnlyList<ProcedureParameter> Parameters,
    string Body,
    int BodyLine,
    string PragmaFile)
{
    /// <summary>How the language's compiler counts the body's lines.</summary>
    public LineBreaks LineBreaks { get; init; } = LineBreaks.Roslyn;
}

// The managed side of a domain's compile operations: the procedure wrapper and the call of the compile pipeline.
public static class DomainCompilation
{
    // Whole source when procedure is null, a program when program is true; else the procedure wrapped
    // into class Main. The script's symbols name its text scriptName, unless empty. A cancelled compile
    // writes nothing and reports that alone.
    public static CompilerResults Compile(int language, string outputAssembly, IEnumerable<string> references,
        string source, ProcedureText? procedure, bool usesCompileCache, bool outputIsNew, int maxDiagnostics,
        bool optimize, bool jscriptFastMode, bool jscriptPrint, bool program, string scriptName = "",
        LanguageSettings? languageSettings = null, CancellationToken cancellation = default)
    {
        ScriptLanguage scriptLanguage = CodeProviderFactory.LanguageOf(language);
        ScriptCompilerParameters parameters = CodeProviderFactory.CreateCompilerParameters(outputAssembly, references, usesCompileCache, outputIsNew, maxDiagnostics, optimize);
        parameters.JScriptFastMode = jscriptFastMode;
        parameters.JScriptPrint = jscriptPrint;
        parameters.GenerateExecutable = program;
        parameters.IsProgram = program;
        parameters.IsProcedure = procedure != null;
        parameters.ScriptName = scriptName;
        parameters.LanguageSettings = languageSettings ?? LanguageSettings.Default;
        ScriptSources sources = procedure != null ? ScriptSources.OfProcedure(scriptLanguage, procedure)
            : program ? ScriptSources.Of([source, .. scriptLanguage.ProgramSupport])
            : ScriptSources.Of([source]);
        try
        {
            CompilerResults results = ScriptCompiler.Compile(scriptLanguage, parameters, sources, cancellation);
            ProcedureDiagnostics.Fit(results.Errors, procedure, () => sources.Texts[0]);
            return results;
        }
        catch (OperationCanceledException) when (cancellation.IsCancellationRequested)
        {
            return Cancelled(parameters);
        }
    }

    private static CompilerResults Cancelled(CompilerParameters parameters)
    {
        var results = new CompilerResults(parameters.TempFiles);
        results.Errors.Add(new CompilerError("", 0, 0, "", "The compile was cancelled: the domain was interrupted."));
        return results;
    }

    // One class Main in the global namespace with one public static Execute whose body is the procedure. An
    // automation object without a type name is declared lateBoundType, the language's late-bound object.
    internal static CodeCompileUnit CreateCompileUnit(ProcedureText procedure, string lateBoundType = "System.Object")
    {
        var method = new CodeMemberMethod
        {
            Name = LoadedAssembly.MainMethodName,
            Attributes = MemberAttributes.Public | MemberAttributes.Static,
            ReturnType = null,
        };
        foreach (ProcedureParameter parameter in procedure.Parameters)
            method.Parameters.Add(new CodeParameterDeclarationExpression(ParameterTypeOf(parameter, lateBoundType), parameter.Name));
        method.Statements.Add(new CodeSnippetStatement(procedure.Body)
        {
            LinePragma = new CodeLinePragma(procedure.PragmaFile, procedure.BodyLine),
        });

        var mainClass = new CodeTypeDeclaration(LoadedAssembly.MainClassName);
        mainClass.Members.Add(method);
        var globalNamespace = new CodeNamespace();
        globalNamespace.Types.Add(mainClass);
        foreach (ProcedureImport import in procedure.Imports)
        {
            globalNamespace.Imports.Add(new CodeNamespaceImport(import.Name)
            {
                LinePragma = import.Line == 0 ? null : new CodeLinePragma(procedure.PragmaFile, import.Line),
            });
        }
        var unit = new CodeCompileUnit();
        unit.Namespaces.Add(globalNamespace);
        return unit;
    }

    // "." joins the two empty parts of an automation object declared without a type name.
    private static CodeTypeReference ParameterTypeOf(ProcedureParameter parameter, string lateBoundType)
        => parameter.Type == VarType.Dispatch
            ? new CodeTypeReference(parameter.TypeName is "" or "." ? lateBoundType : parameter.TypeName)
            : new CodeTypeReference(TypeOfVarType(parameter.Type));

    // The type of a script parameter by its VARTYPE, compared as a whole.
    internal static Type? TypeOfVarType(ushort type)
    {
        switch (type)
        {
            case VarType.Bstr:
                return typeof(string);
            case VarType.Dispatch:
                InternalError.Report();
                return null;
            case VarType.Bool:
                return typeof(bool);
            case VarType.Int:
                return typeof(int);
            case VarType.Unknown:
            default:
                return typeof(object);
        }
    }
}
