/*
 * Implements the host object as a late-bound COM object. A caller turns a member name into an id
 * with GetIDsOfNames and passes that id to Invoke, which checks the call against the Members
 * table, reads the argument if there is one and carries out the member. Text goes out through the
 * output function given at creation, and values return in the caller's VARIANT. The script's
 * arguments are stored once at construction and only read afterwards. Reference counting decides
 * the lifetime: the last Release deletes the object.
 */
#include "HostObject.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Text.h"

namespace AmbrelTool {
namespace {

using Ambrel::CUnicodeString;

// Ids start at 1 and count up, so Argument is 6. GetIDsOfNames hands them out and Invoke takes
// them back.
enum THostMember : DISPID {
    HM_WriteLine = 1,
    HM_Write,
    HM_Arguments,
    HM_Environment,
    HM_ArgumentCount,
    HM_Argument,
};

enum class TArgumentKind { None, Text, Index };

struct CMemberInfo {
    const char16_t* name;
    THostMember id;
    // DISPATCH_METHOD or DISPATCH_PROPERTYGET.
    WORD kind;
    // No argument, or one of this kind.
    TArgumentKind argument;
};

// Both lookups and the checks in invokeMember read this table. A new member needs an enumerator, a
// row, a larger array size and a case in invokeMember's switch.
constexpr std::array<CMemberInfo, 6> Members = { {
    { u"WriteLine", HM_WriteLine, DISPATCH_METHOD, TArgumentKind::Text },
    { u"Write", HM_Write, DISPATCH_METHOD, TArgumentKind::Text },
    { u"Arguments", HM_Arguments, DISPATCH_PROPERTYGET, TArgumentKind::None },
    { u"Environment", HM_Environment, DISPATCH_METHOD, TArgumentKind::Text },
    { u"ArgumentCount", HM_ArgumentCount, DISPATCH_PROPERTYGET, TArgumentKind::None },
    { u"Argument", HM_Argument, DISPATCH_METHOD, TArgumentKind::Index },
} };

const CMemberInfo* memberById(DISPID id)
{
    for (const CMemberInfo& member : Members)
        if (member.id == id)
            return &member;
    return nullptr;
}

// Letter case is ignored, so "writeline" finds WriteLine. Returns null for an unknown name.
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
    // The length comes from the BSTR itself, so a null character inside the text does not cut it
    // short; a null BSTR has length 0.
    text = CUnicodeString(*value, static_cast<int>(SysStringLen(*value)));
    return S_OK;
}

// An index argument: any integral number (scripts may pass doubles), by value or by reference.
HRESULT readIndex(const VARIANT& argument, long long& index)
{
    // Unwraps one level of reference to a VARIANT; the switch then sees the type of the value
    // inside.
    const VARIANT& value = argument.vt == (VT_VARIANT | VT_BYREF) && argument.pvarVal != nullptr ? *argument.pvarVal : argument;
    switch (value.vt) {
    case VT_I2:
        index = value.iVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
        index = value.lVal;
        return S_OK;
    case VT_I8:
        index = value.llVal;
        return S_OK;
    case VT_R8:
        // The round trip through an integer detects a fraction: 2.0 comes back as 2 and is
        // accepted, 2.5 comes back as 2 and is refused.
        if (value.dblVal != static_cast<double>(static_cast<long long>(value.dblVal)))
            return DISP_E_TYPEMISMATCH;
        index = static_cast<long long>(value.dblVal);
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Reports an index failure the COM way: the return value says that an exception occurred and
// EXCEPINFO carries the details. Its strings are freshly allocated and pass to the caller. Without
// an EXCEPINFO only the code is returned.
HRESULT fail(EXCEPINFO* failure, const CUnicodeString& description)
{
    if (failure == nullptr)
        return DISP_E_EXCEPTION;
    *failure = EXCEPINFO {};
    failure->bstrSource = SysAllocString(u"ambrel");
    failure->bstrDescription = SysAllocStringLen(description.Ptr(), static_cast<UINT>(description.Length()));
    failure->scode = DISP_E_BADINDEX;
    return DISP_E_EXCEPTION;
}

HRESULT setIntResult(VARIANT* result, int value)
{
    // A caller that does not want the value passes null, which still counts as success.
    if (result != nullptr) {
        VariantInit(result);
        result->vt = VT_I4;
        result->lVal = value;
    }
    return S_OK;
}

HRESULT setTextResult(VARIANT* result, const CUnicodeString& text)
{
    if (result == nullptr)
        return S_OK;
    // Allocated before the result is touched, so a lack of memory leaves the caller's VARIANT as
    // it was. The caller then owns the string.
    const BSTR value = SysAllocStringLen(text.Ptr(), static_cast<UINT>(text.Length()));
    if (value == nullptr)
        return E_OUTOFMEMORY;
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = value;
    return S_OK;
}

CUnicodeString environmentValue(const CUnicodeString& name)
{
    const char* value = std::getenv(name.ToUtf8().c_str());
    // An unset variable and an empty one both give an empty text.
    return value == nullptr ? CUnicodeString() : Utf16(value);
}

} // namespace

void CHostObject::WriteToStandardOutput(const CUnicodeString& text)
{
    // Flushed at once, so that it keeps its place among what the script writes to the console itself.
    const std::string bytes = text.ToUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

CComPtr<IDispatch> CHostObject::Create(std::vector<std::string> arguments, TOutput output)
{
    CComPtr<IDispatch> object;
    object.Attach(new CHostObject(std::move(arguments), std::move(output)));
    return object;
}

CHostObject::CHostObject(std::vector<std::string> arguments, TOutput output)
    : arguments(std::move(arguments))
    , output(std::move(output))
{
}

CUnicodeString CHostObject::joinedArguments() const
{
    // Arguments are joined without quoting: "a b" and "c" give "a b c", so the boundaries can only
    // be recovered through Argument(i).
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i == 0 ? "" : " ") + arguments[i];
    return Utf16(text);
}

HRESULT CHostObject::argument(long long index, VARIANT* result, EXCEPINFO* failure) const
{
    // With two arguments, 0 and 1 pass, while 2 and -1 are refused. The sign is tested before the
    // conversion to unsigned.
    if (index < 0 || static_cast<unsigned long long>(index) >= arguments.size())
        return fail(failure, Utf16("Argument(" + std::to_string(index) + ") is out of range: the script has "
            + std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument." : " arguments.")));
    return setTextResult(result, Utf16(arguments[static_cast<size_t>(index)]));
}

HRESULT CHostObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // Both interfaces get the same pointer, and the reference added here belongs to the caller.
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
    // The object must live on the heap, since the release that reaches zero deletes it. The count
    // is kept in a local because no member may be read after that. The acquire-release order makes
    // what other threads did to the object visible before the deletion.
    const ULONG remaining = referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

// Zero tells callers that there is no type information, so they have to ask for names through
// GetIDsOfNames; GetTypeInfo accordingly refuses every index.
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
    // Asking for "Argument" together with an argument name stores 6 and DISPID_UNKNOWN, and still
    // returns the error because the second name is unknown.
    return member == nullptr || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CHostObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
    EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    // Used when the caller passes no parameter block: properties still work, and members that need
    // an argument fail the count check.
    const DISPPARAMS noArguments = { nullptr, nullptr, 0, 0 };
    try {
        return invokeMember(
            dispIdMember, wFlags, pDispParams == nullptr ? noArguments : *pDispParams, pVarResult, pExcepInfo, puArgErr);
    } catch (...) {
        // Nothing may leave through the caller's frames; only allocations can fail here.
        return E_OUTOFMEMORY;
    }
}

HRESULT CHostObject::invokeMember(
    DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* failure, UINT* badArgument)
{
    const CMemberInfo* member = memberById(id);
    // The flags are a mask, so a caller that sets both the method and the property-get bit matches
    // either kind.
    if (member == nullptr || (flags & member->kind) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    if (params.cArgs != (member->argument == TArgumentKind::None ? 0U : 1U))
        return DISP_E_BADPARAMCOUNT;
    if (params.cArgs != 0 && params.rgvarg == nullptr)
        return E_INVALIDARG;
    CUnicodeString text;
    long long index = 0;
    // Reading rgvarg[0] relies on the checks above: a member that takes an argument has exactly
    // one here, in a non-null array.
    const HRESULT read = member->argument == TArgumentKind::Text ? readText(params.rgvarg[0], text)
        : member->argument == TArgumentKind::Index                ? readIndex(params.rgvarg[0], index)
                                                                  : S_OK;
    if (FAILED(read)) {
        if (badArgument != nullptr)
            *badArgument = 0;
        return read;
    }
    switch (member->id) {
    case HM_WriteLine:
        // The line end is joined to the text so that both go out in a single call.
        output(text + u"\n");
        return S_OK;
    case HM_Write:
        output(text);
        return S_OK;
    case HM_Arguments:
        return setTextResult(result, joinedArguments());
    case HM_Environment:
        return setTextResult(result, environmentValue(text));
    case HM_ArgumentCount:
        return setIntResult(result, static_cast<int>(arguments.size()));
    case HM_Argument:
        return argument(index, result, failure);
    }
    // Each id in the table has a case above; a member added without one would end up here.
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace AmbrelTool
