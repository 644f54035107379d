#include "TestValueCatcher.h"

#include <algorithm>

namespace AmbrelTests {

HRESULT CValueCatcher::QueryInterface(REFIID iid, void** object)
{
    if (iid != IID_IUnknown && iid != IID_IDispatch) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG CValueCatcher::AddRef()
{
    return ++count;
}

ULONG CValueCatcher::Release()
{
    return --count;
}

HRESULT CValueCatcher::GetTypeInfoCount(UINT* typeInfoCount)
{
    *typeInfoCount = 0;
    return S_OK;
}

HRESULT CValueCatcher::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CValueCatcher::GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids)
{
    const std::u16string name = names[0];
    *ids = name == u"Keep" ? KeepId : name == u"Give" ? GiveId : name == u"Item" ? ItemId : name == u"Cell" ? CellId : DISPID_UNKNOWN;
    return *ids == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CValueCatcher::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const char* putKind = (flags & DISPATCH_PROPERTYPUTREF) != 0 ? "putref" : "put";
    switch (id) {
    case KeepId:
        // VB passes its arguments by reference.
        for (UINT index = params->cArgs; index > 0; index--) {
            kept.emplace_back();
            VariantCopyInd(&kept.back(), &params->rgvarg[index - 1]);
        }
        return S_OK;
    case GiveId:
        if (nextGiven == given.size())
            return DISP_E_BADINDEX;
        nextGiven++;
        return result != nullptr ? VariantCopy(result, &given[nextGiven - 1]) : S_OK;
    case ItemId:
        if (isPut) {
            if (params->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            item = CComVariant(params->rgvarg[0]);
            puts.push_back(putKind);
            return S_OK;
        }
        return params->cArgs != 0 ? DISP_E_BADPARAMCOUNT : result != nullptr ? VariantCopy(result, &item) : S_OK;
    case CellId: {
        // Index arguments come last first, after the value of a put.
        const UINT indexes = params->cArgs - (isPut ? 1 : 0);
        if (params->cArgs < 2 || indexes != 2)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT& row = params->rgvarg[params->cArgs - 1];
        const VARIANT& column = params->rgvarg[params->cArgs - 2];
        if (row.vt != VT_I4 || column.vt != VT_I4 || row.lVal < 0 || row.lVal > 3 || column.lVal < 0 || column.lVal > 3)
            return DISP_E_TYPEMISMATCH;
        std::u16string& cell = cells[row.lVal][column.lVal];
        if (isPut) {
            if (params->rgvarg[0].vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            cell = params->rgvarg[0].bstrVal;
            puts.push_back(putKind);
            return S_OK;
        }
        if (result != nullptr) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocStringLen(cell.data(), static_cast<UINT>(cell.size()));
        }
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

CHostCall CallMember(IDispatch* object, const std::u16string& name, WORD flags, std::vector<CComVariant> arguments)
{
    CHostCall call;
    DISPID id = DISPID_VALUE;
    if (!name.empty()) {
        std::u16string copy = name;
        LPOLESTR names[] = { copy.data() };
        call.hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
        if (FAILED(call.hr))
            return call;
    }
    std::reverse(arguments.begin(), arguments.end());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params { arguments.empty() ? nullptr : static_cast<VARIANT*>(arguments.data()), isPut ? &putId : nullptr,
        static_cast<UINT>(arguments.size()), isPut ? 1u : 0u };
    EXCEPINFO exception {};
    call.hr = object->Invoke(id, IID_NULL, 0, flags, &params, &call.result, &exception, &call.argumentError);
    if (exception.bstrSource != nullptr)
        call.source = exception.bstrSource;
    if (exception.bstrDescription != nullptr)
        call.description = exception.bstrDescription;
    call.scode = exception.scode;
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return call;
}

} // namespace AmbrelTests
