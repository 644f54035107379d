#include "HostingExamples.h"

namespace HostingExamples {

CDomainReleaseGuard::CDomainReleaseGuard(IDomain& domain, IDispatch* object)
    : domain(domain)
    , object(object)
{
}

// Teardown does not throw: a failure is reported as a warning.
CDomainReleaseGuard::~CDomainReleaseGuard()
{
    CArray<CComPtr<IUnknown>> objects;
    objects.Add(CComPtr<IUnknown>(object));
    try {
        domain.ReleaseCOMObjects(objects);
    } catch (Kovra::CException* failure) {
        Kovra::Warning(failure);
        failure->Delete();
    }
}

// Runs Main.Execute(string name, IHost host): one VARIANT per parameter, in order, of the type
// the parameter was declared with.
void RunProcedure(IAssembly& assembly, const CUnicodeString& name, IDispatch* host)
{
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(name.Ptr())); // VT_BSTR; CComVariant(42, VT_INT) and CComVariant(true) for int and bool
    arguments.Add(CComVariant(host));       // VT_DISPATCH, with its own reference
    const CDomainReleaseGuard release(*assembly.ParentDomain(), host);
    assembly.Execute(arguments);
}

} // namespace HostingExamples
