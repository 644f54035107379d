#include "HostingExamples.h"

namespace HostingExamples {

// Compiles a procedure body: the component wraps it into class Main, method
// public static void Execute(string name, Ambrel.Host.IHost host).
CUnicodeString CompileProcedure(IDotNetSupport& service, IDomain& domain, const CUnicodeString& body,
    const CUnicodeString& hostApiPath, CArray<CCompilerDiagnostic>& diagnostics)
{
    const CPtr<ICompilerParams> params = service.CreateCompilerParams(DNL_CSharp);
    // Messages show the display name wherever the compiler would show the path.
    params->AddReferencedAssembly(hostApiPath, u"Ambrel.Host.dll");
    params->AddImplicitIncludeNamespace(u"System.Text");

    CScriptParam name;
    name.name = u"name";
    name.type = VT_BSTR; // string; VT_INT is int, VT_BOOL bool, VT_UNKNOWN object
    params->AddScriptParam(name);

    CScriptParam host;
    host.name = u"host";
    host.type = VT_DISPATCH; // an automation object, typed by an interface of a referenced assembly
    host.typeNamespace = u"Ambrel.Host";
    host.typeName = u"IHost";
    params->AddScriptParam(host);

    // The assembly's path in the domain's directory, or the empty text when there were errors; each
    // diagnostic with the compiler's code.
    return dynamic_cast<IDiagnosticCodes&>(domain).CompileProcedureWithCodes(body, params.Ptr(), diagnostics);
}

} // namespace HostingExamples
