// Compiles a C# procedure whose parameter is typed by the host's interface Listening.IListener, and
// runs it with an automation object of the host's: the script's call reaches the object.
#include <atomic>
#include <cstdio>
#include <filesystem>

#include <Ambrel/DotNetSupport.h>

using namespace Ambrel;

namespace {

constexpr DISPID HearId = 1;

// Listening.IListener as an automation object: Hear(text) prints the text.
class CListener final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid != IID_IUnknown && riid != IID_IDispatch) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; } // lives on main's stack
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (count != 1 || CUnicodeString(names[0]).CompareNoCase(u"Hear") != 0)
            return DISP_E_UNKNOWNNAME;
        ids[0] = HearId;
        return S_OK;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT* badArgument) override
    {
        if (member != HearId || (flags & DISPATCH_METHOD) == 0)
            return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        if (params->rgvarg[0].vt != VT_BSTR) {
            *badArgument = 0;
            return DISP_E_TYPEMISMATCH;
        }
        const BSTR text = params->rgvarg[0].bstrVal;
        std::printf("the host heard: %s\n", CUnicodeString(text, static_cast<int>(SysStringLen(text))).ToUtf8().c_str());
        return S_OK;
    }
    ULONG References() const { return references; }

private:
    std::atomic<ULONG> references { 1 };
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
        const CUnicodeString listenerAssembly = CUnicodeString::FromUtf8(
            (std::filesystem::path(ComponentPath().ToUtf8()).parent_path() / "ambrel" / "Listening.dll").string());

        CPtr<ICompilerParams> params = service->CreateCompilerParams(DNL_CSharp);
        params->AddReferencedAssembly(listenerAssembly, u"Listening.dll");
        CScriptParam listenerParam { u"listener", VT_DISPATCH, u"IListener", u"Listening" };
        params->AddScriptParam(listenerParam);

        const CListenerResolver resolver(listenerAssembly);
        CListener listener;
        {
            CPtr<IDomain> domain = service->CreateDomain(u"interface-host");
            domain->SetAssemblyResolveCallback(&resolver);
            CArray<CCompilerError> errors;
            const CUnicodeString path = domain->CompileProcedure(u"listener.Hear(\"a script's words\");", params.Ptr(), errors);
            for (const CCompilerError& error : errors)
                std::printf("(%d,%d): %s\n", error.line, error.column, error.message.ToUtf8().c_str());
            if (path.IsEmpty())
                return 1;
            CArray<CComVariant> arguments;
            arguments.Add(CComVariant(static_cast<IDispatch*>(&listener)));
            domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
        }
        if (listener.References() != 1) {
            std::printf("the domain kept %lu references to the host's object\n", static_cast<unsigned long>(listener.References() - 1));
            return 1;
        }
        return 0;
    } catch (Kovra::CException* exception) {
        std::printf("%s\n", exception->MessageText().ToUtf8().c_str());
        exception->Delete();
        return 2;
    }
}
