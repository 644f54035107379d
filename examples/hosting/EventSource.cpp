#include "HostingExamples.h"

namespace HostingExamples {

const CDispatchTable& CEventSource::DispatchTable() const
{
    static const CDispatchTable table {
        DispMethod(u"Subscribe", [](CEventSource& self, CComPtr<IDispatch> sink) { self.sinks.push_back(sink); }),
        DispMethod(u"Record", [](CEventSource& self, std::u16string text) { self.received.push_back(text); }),
    };
    return table;
}

// Calls each sink with the event's text: a script object's OnEvent(text), a delegate or JScript function
// itself (DISPID_VALUE). A sink that fails does not stop the others; its failure is the element's text.
std::vector<std::u16string> CEventSource::Fire(const std::u16string& text)
{
    std::vector<std::u16string> failures;
    for (const CComPtr<IDispatch>& sink : sinks) {
        std::u16string name = u"OnEvent";
        LPOLESTR names[] = { name.data() };
        DISPID id = DISPID_VALUE;
        if (sink->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id) == DISP_E_UNKNOWNNAME)
            id = DISPID_VALUE;
        CComVariant argument(text.c_str());
        DISPPARAMS params { &argument, nullptr, 1, 0 };
        EXCEPINFO exception {};
        const HRESULT hr = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, &exception, nullptr);
        // A script's exception comes as DISP_E_EXCEPTION with its message; a sink whose domain is gone
        // answers RPC_E_DISCONNECTED, and only its Release still works.
        if (hr == DISP_E_EXCEPTION)
            failures.push_back(exception.bstrDescription != nullptr ? exception.bstrDescription : u"exception");
        else if (FAILED(hr))
            failures.push_back(hr == RPC_E_DISCONNECTED ? u"disconnected" : u"failed");
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
    return failures;
}

} // namespace HostingExamples
