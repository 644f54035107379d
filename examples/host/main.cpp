// A minimal host: loads the component, compiles a procedure that has an error, shows the
// diagnostic, compiles the fixed procedure and runs it.
#include <cstdio>

#include <Ambrel/DotNetSupport.h>

using namespace Ambrel;

namespace {

// Compiles a C# procedure with one string parameter; prints the diagnostics; returns the assembly path.
CUnicodeString compile(IDotNetSupport& service, IDomain& domain, const char16_t* body)
{
    CPtr<ICompilerParams> params = service.CreateCompilerParams(DNL_CSharp);
    CScriptParam name;
    name.name = u"name";
    name.type = VT_BSTR;
    params->AddScriptParam(name);
    // Every domain also compiles with the compiler's code for each diagnostic.
    CArray<CCompilerDiagnostic> diagnostics;
    CUnicodeString path = dynamic_cast<IDiagnosticCodes&>(domain).CompileProcedureWithCodes(body, params.Ptr(), diagnostics);
    for (const CCompilerDiagnostic& diagnostic : diagnostics)
        std::printf("(%d,%d): %s %s: %s\n", diagnostic.line, diagnostic.column, diagnostic.isWarning ? "warning" : "error",
            diagnostic.code.ToUtf8().c_str(), diagnostic.message.ToUtf8().c_str());
    return path;
}

} // namespace

int main()
{
    try {
        Kovra::LoadModule(ComponentPath());
        CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
        auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
        if (service == nullptr) {
            std::fprintf(stderr, "The component offers no IDotNetSupport.\n");
            return 1;
        }
        CPtr<IDomain> domain = service->CreateDomain(CUnicodeString());
        if (!compile(*service, *domain, u"System.Console.WriteLine(\"Hello, \" + nmae);").IsEmpty())
            return 1;
        const CUnicodeString path = compile(*service, *domain, u"System.Console.WriteLine(\"Hello, \" + name);");
        if (path.IsEmpty())
            return 1;
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(u"host"));
        domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
        std::fflush(stdout);
        return 0;
    } catch (Kovra::CException* exception) {
        std::fprintf(stderr, "%s\n", exception->MessageText().ToUtf8().c_str());
        exception->Delete();
        return 1;
    }
}
