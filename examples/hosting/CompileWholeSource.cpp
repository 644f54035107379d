#include "HostingExamples.h"

namespace HostingExamples {

// Compiles a whole source file; to be run it needs a class Main (no namespace) with a public
// static method Execute.
CUnicodeString CompileWholeSource(IDotNetSupport& service, IDomain& domain, const CUnicodeString& source,
    CArray<CCompilerDiagnostic>& diagnostics)
{
    const CPtr<ICompilerParams> params = service.CreateCompilerParams(DNL_VisualBasic);
    // Without a name the file gets a new GUID name; with one, each compilation overwrites it.
    params->SetAssemblyName(u"Report.dll");
    return dynamic_cast<IDiagnosticCodes&>(domain).CompileAssemblyWithCodes(source, params.Ptr(), diagnostics);
}

} // namespace HostingExamples
