// Compiles a C# procedure whose parameter is typed by the host's interface Listening.IListener, and
// runs it with an automation object of the host's: the script's call reaches the object.
#include <cstdio>
#include <filesystem>
#include <string>

#include <Ambrel/DotNetSupport.h>
#include <Automation/DispatchObject.h>

using namespace Ambrel;

namespace {

// Listening.IListener as an automation object: Hear(text) prints the text.
class CListener final : public CDispatchObject {
public:
    void Hear(const std::u16string& text) { std::printf("the host heard: %s\n", CUnicodeString(text.c_str()).ToUtf8().c_str()); }

protected:
    const CDispatchTable& DispatchTable() const override
    {
        // Built on the first call and kept for the life of the process, since callers get a
        // reference to it.
        static const CDispatchTable table { DispMethod(u"Hear", &CListener::Hear) };
        return table;
    }
};

// Supplies the host's interface assembly, from where the host deployed it, to the domain asking.
class CListenerResolver final : public IAssemblyResolveCallback {
public:
    explicit CListenerResolver(CUnicodeString path)
        : path(std::move(path))
    {
    }
    CPtr<IAssembly> Resolve(IDomain* domain, const CUnicodeString& assemblyName) const override
    {
        // The ten characters include the comma that ends the simple name in a full assembly name,
        // so "Listening, Version=..." matches in any case, while "Listening.Other, ..." does not.
        // For other names the empty pointer says that this resolver has nothing to offer.
        if (assemblyName.Left(10).CompareNoCase(u"Listening,") != 0)
            return CPtr<IAssembly>();
        return domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    }

private:
    const CUnicodeString path;
};

} // namespace

int main()
{
    try {
        Kovra::LoadModule(ComponentPath());
        const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
        auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
        // The assembly is looked up relative to the component, in its ambrel subdirectory, so the
        // working directory does not matter.
        const CUnicodeString listenerAssembly = CUnicodeString::FromUtf8(
            (std::filesystem::path(ComponentPath().ToUtf8()).parent_path() / "ambrel" / "Listening.dll").string());

        CPtr<ICompilerParams> params = service->CreateCompilerParams(DNL_CSharp);
        params->AddReferencedAssembly(listenerAssembly, u"Listening.dll");
        // The script sees a parameter named listener of type Listening.IListener, while the host
        // passes it as a plain VT_DISPATCH.
        CScriptParam listenerParam { u"listener", VT_DISPATCH, u"IListener", u"Listening" };
        params->AddScriptParam(listenerParam);

        // The resolver and the listener are declared outside the block because the domain is given
        // their addresses; both have to outlive it.
        const CListenerResolver resolver(listenerAssembly);
        CListener listener;
        {
            CPtr<IDomain> domain = service->CreateDomain(u"interface-host");
            domain->SetAssemblyResolveCallback(&resolver);
            CArray<CCompilerError> errors;
            const CUnicodeString path = domain->CompileProcedure(u"listener.Hear(\"a script's words\");", params.Ptr(), errors);
            for (const CCompilerError& error : errors)
                std::printf("(%d,%d): %s\n", error.line, error.column, error.message.ToUtf8().c_str());
            // An empty path means that the compilation failed; the errors have been printed above.
            if (path.IsEmpty())
                return 1;
            CArray<CComVariant> arguments;
            // The argument's position matches that of the script parameter added above.
            arguments.Add(CComVariant(static_cast<IDispatch*>(&listener)));
            domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
        }
        // Checked after the block, when the domain and the arguments have been released. Only the
        // listener's own reference may remain, because it lives on the stack and would be
        // destroyed under any other holder.
        if (listener.ReferenceCount() != 1) {
            std::printf("the domain kept %lu references to the host's object\n", static_cast<unsigned long>(listener.ReferenceCount() - 1));
            return 1;
        }
        return 0;
    } catch (Kovra::CException* exception) {
        std::printf("%s\n", exception->MessageText().ToUtf8().c_str());
        // The exception is caught by pointer, so the handler has to dispose of it once its text is
        // printed.
        exception->Delete();
        return 2;
    }
}
