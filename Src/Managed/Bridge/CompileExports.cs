using Ambrel.CodeProviders;
using Ambrel.Native;
using System.CodeDom.Compiler;
using Ambrel.Domains;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int Compile(NativeCompileRequest* request, int* hasErrors, Failure* failure) =>
        Run(failure, () =>
        {
            using DomainInterrupts.Compile compile = Storage.Get<ScriptDomain>(request->DomainId).Interrupts.BeginCompile();
            string source = NativeText.ReadWhole(request->Source, request->SourceLength);
            ProcedureText? procedure = request->IsProcedure != 0
                ? ProcedureOf(request, CodeProviderFactory.HeadRulesOf(request->Language), source) : null;
            CompilerResults results = DomainCompilation.Compile(request->Language,
                NativeText.Read(request->OutputAssembly, request->OutputAssemblyLength), ReferencesOf(request),
                source, procedure, request->UsesCompileCache != 0, request->OutputIsNew != 0,
                request->MaxDiagnostics, request->Optimize != 0, request->JScriptFastMode != 0, request->JScriptPrint != 0, request->IsProgram != 0,
                NativeText.Read(request->ScriptName, request->ScriptNameLength), LanguageSettingsOf(request), compile.Token);
            *hasErrors = results.Errors.HasErrors ? 1 : 0;
            Report(results, request);
        });

    private static void Report(CompilerResults results, NativeCompileRequest* request)
    {
        foreach (CompilerError error in results.Errors)
            NativeCallbacks.AddDiagnostic(request->Diagnostics, error.FileName, error.Line, error.Column, error.ErrorText, error.ErrorNumber, error.IsWarning);
        if (!results.Errors.HasErrors)
            NativeCallbacks.SetString(request->PathSink, results.PathToAssembly);
    }

    private static LanguageSettings LanguageSettingsOf(NativeCompileRequest* request) => new(
        NativeText.Read(request->LanguageVersion, request->LanguageVersionLength),
        NativeText.Read(request->NullableContext, request->NullableContextLength),
        request->AllowsUnsafe != 0);

    private static string[] ReferencesOf(NativeCompileRequest* request)
    {
        var references = new string[request->ReferenceCount];
        for (int i = 0; i < references.Length; i++)
            references[i] = NativeText.Read(request->References[i], request->ReferenceLengths[i]);
        return references;
    }

    // The head of the text is read here, by the language's own rules; the imports the request carries are the
    // implicit namespaces.
    private static ProcedureText ProcedureOf(NativeCompileRequest* request, ProcedureHeadRules rules, string source)
    {
        var namespaces = new string[request->ImportCount];
        for (int i = 0; i < namespaces.Length; i++)
        {
            NativeCompileImport* import = &request->Imports[i];
            namespaces[i] = NativeText.Read(import->Name, import->NameLength);
        }
        var parameters = new ProcedureParameter[request->ParamCount];
        for (int i = 0; i < parameters.Length; i++)
        {
            NativeScriptParam* parameter = &request->Params[i];
            parameters[i] = new ProcedureParameter(NativeText.Read(parameter->Name, parameter->NameLength), parameter->Type,
                NativeText.Read(parameter->TypeName, parameter->TypeNameLength));
        }
        return ProcedureHead.Scan(rules, source, namespaces, parameters, NativeText.Read(request->PragmaFile, request->PragmaFileLength));
    }
}
