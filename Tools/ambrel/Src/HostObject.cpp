#include "HostObject.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "Text.h"

namespace AmbrelTool {
namespace {

using Ambrel::CUnicodeString;

enum THostMember : DISPID {
    HM_WriteLine = 1,
    HM_Write,
    HM_Arguments,
    HM_Environment,
};

struct CMemberInfo {
    const char16_t* name;
    THostMember id;
    // DISPATCH_METHOD or DISPATCH_PROPERTYGET.
    WORD kind;
    // Each is one text.
    UINT argumentCount;
};

constexpr std::array<CMemberInfo, 4> Members = { {
    { u"WriteLine", HM_WriteLine, DISPATCH_METHOD, 1 },
    { u"Write", HM_Write, DISPATCH_METHOD, 1 },
    { u"Arguments", HM_Arguments, DISPATCH_PROPERTYGET, 0 },
    { u"Environment", HM_Environment, DISPATCH_METHOD, 1 },
} };

const CMemberInfo* memberById(DISPID id)
{
    for (const CMemberInfo& member : Members)
        if (member.id == id)
            return &member;
    return nullptr;
}

const CMemberInfo* memberByName(const char16_t* name)
{
    for (const CMemberInfo& member : Members)
        if (CUnicodeString(member.name).CompareNoCase(CUnicodeString(name)) == 0)
            return &member;
    return nullptr;
}

// A text argument: a string, a string by reference, or nothing (a null string).
HRESULT readText(const VARIANT& argument, CUnicodeString& text)
{
    const BSTR* value = nullptr;
    if (argument.vt == VT_BSTR)
        value = &argument.bstrVal;
    else if (argument.vt == (VT_BSTR | VT_BYREF) && argument.pbstrVal != nullptr)
        value = argument.pbstrVal;
    else if (argument.vt == VT_EMPTY) {
        text = CUnicodeString();
        return S_OK;
    } else
        return DISP_E_TYPEMISMATCH;
    text = CUnicodeString(*value, static_cast<int>(SysStringLen(*value)));
    return S_OK;
}

HRESULT setTextResult(VARIANT* result, const CUnicodeString& text)
{
    if (result == nullptr)
        return S_OK;
    const BSTR value = SysAllocStringLen(text.Ptr(), static_cast<UINT>(text.Length()));
    if (value == nullptr)
        return E_OUTOFMEMORY;
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = value;
    return S_OK;
}

// Flushed at once, so that it keeps its place among what the script writes to the console itself.
void writeOut(const CUnicodeString& text)
{
    const std::string bytes = text.ToUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

CUnicodeString environmentValue(const CUnicodeString& name)
{
    const char* value = std::getenv(name.ToUtf8().c_str());
    return value == nullptr ? CUnicodeString() : Utf16(value);
}

} // namespace

CComPtr<IDispatch> CHostObject::Create(const CUnicodeString& arguments)
{
    CComPtr<IDispatch> object;
    object.Attach(new CHostObject(arguments));
    return object;
}

CHostObject::CHostObject(const CUnicodeString& arguments)
    : arguments(arguments)
{
}

HRESULT CHostObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CHostObject::AddRef()
{
    return referenceCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CHostObject::Release()
{
    const ULONG remaining = referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

HRESULT CHostObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CHostObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr)
        *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT CHostObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (cNames == 0)
        return S_OK;
    if (rgszNames == nullptr || rgDispId == nullptr)
        return E_POINTER;
    // No member takes named arguments, so only the member name itself can be known.
    for (UINT i = 1; i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    const CMemberInfo* member = rgszNames[0] == nullptr ? nullptr : memberByName(rgszNames[0]);
    rgDispId[0] = member == nullptr ? DISPID_UNKNOWN : member->id;
    return member == nullptr || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CHostObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
    EXCEPINFO*, UINT* puArgErr)
{
    const DISPPARAMS noArguments = { nullptr, nullptr, 0, 0 };
    try {
        return invokeMember(dispIdMember, wFlags, pDispParams == nullptr ? noArguments : *pDispParams, pVarResult, puArgErr);
    } catch (...) {
        // Nothing may leave through the caller's frames; only allocations can fail here.
        return E_OUTOFMEMORY;
    }
}

HRESULT CHostObject::invokeMember(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, UINT* badArgument)
{
    const CMemberInfo* member = memberById(id);
    if (member == nullptr || (flags & member->kind) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    if (params.cArgs != member->argumentCount)
        return DISP_E_BADPARAMCOUNT;
    if (params.cArgs != 0 && params.rgvarg == nullptr)
        return E_INVALIDARG;
    CUnicodeString text;
    if (member->argumentCount == 1) {
        if (const HRESULT hr = readText(params.rgvarg[0], text); FAILED(hr)) {
            if (badArgument != nullptr)
                *badArgument = 0;
            return hr;
        }
    }
    switch (member->id) {
    case HM_WriteLine:
        writeOut(text + u"\n");
        return S_OK;
    case HM_Write:
        writeOut(text);
        return S_OK;
    case HM_Arguments:
        return setTextResult(result, arguments);
    case HM_Environment:
        return setTextResult(result, environmentValue(text));
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace AmbrelTool
