/*
 * Implements IDispatch on top of a table of named members with handlers. A caller turns a name
 * into an id with GetIDsOfNames; Invoke then looks up the member by id and call flags, checks the
 * arguments and runs the handler. A handler may return a failure or throw one, and Invoke turns
 * exceptions into an HRESULT, with details in EXCEPINFO where they apply. Reference counting
 * decides the object's lifetime.
 */
#include <Automation/Bstr.h>
#include <Automation/DispatchObject.h>

#include <Kovra/UnicodeString.h>

#include <algorithm>
#include <new>

namespace {

// Ignores case and requires both names to end together, so "Item" does not match "Items". `other`
// must not be null.
bool sameName(const std::u16string& name, const OLECHAR* other)
{
    size_t i = 0;
    for (; i < name.size() && other[i] != 0; ++i) {
        if (Kovra::ToLowerCodeUnit(name[i]) != Kovra::ToLowerCodeUnit(other[i])) {
            return false;
        }
    }
    return i == name.size() && other[i] == 0;
}

// A null BSTR stands for the empty string, so empty text needs no allocation.
BSTR allocated(const std::u16string& text)
{
    return text.empty() ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

HRESULT exceptionResult(EXCEPINFO* failure, const char* description, HRESULT scode, const std::u16string& source) noexcept
{
    if (failure == nullptr) {
        return DISP_E_EXCEPTION;
    }
    *failure = EXCEPINFO {};
    try {
        // The conversion can throw, so it comes before the allocations; a failure then leaves no
        // string behind in `failure`.
        const Kovra::CUnicodeString text = Kovra::CUnicodeString::FromUtf8(description);
        failure->bstrSource = allocated(source);
        failure->bstrDescription = SysAllocStringLen(text.Ptr(), static_cast<UINT>(text.Length()));
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    failure->scode = scode;
    return DISP_E_EXCEPTION;
}

bool isPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

// A put may name its value DISPID_PROPERTYPUT; no member takes other named arguments.
bool namedArgumentsAllowed(WORD flags, const DISPPARAMS& params)
{
    if (params.cNamedArgs == 0) {
        return true;
    }
    return isPut(flags) && params.cNamedArgs == 1 && params.rgdispidNamedArgs != nullptr
        && params.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

} // namespace

CDispatchMember::CDispatchMember(std::u16string name, WORD flags, THandler handler, DISPID id)
    : name(std::move(name))
    , flags(flags)
    , handler(std::move(handler))
    , id(id)
{
}

// Returns a changed copy; the table constructor keeps any id other than DISPID_UNKNOWN.
CDispatchMember CDispatchMember::WithId(DISPID fixedId) const
{
    CDispatchMember member = *this;
    member.id = fixedId;
    return member;
}

CDispatchTable::CDispatchTable(std::initializer_list<CDispatchMember> list)
    : members(list)
{
    // Members of one name share an id: a fixed one if any of them has it, else the next free number.
    DISPID next = 1;
    // Ids given earlier in the loop count for later members. For A, B with fixed id 1, and A
    // again, the first A gets 2 because 1 is taken, and the second A finds that 2 by name.
    for (CDispatchMember& member : members) {
        if (member.id != DISPID_UNKNOWN) {
            continue;
        }
        const auto named = std::find_if(members.begin(), members.end(), [&](const CDispatchMember& other) {
            return other.id != DISPID_UNKNOWN && sameName(other.name, member.name.c_str());
        });
        if (named != members.end()) {
            member.id = named->id;
            continue;
        }
        // `next` is not advanced after use; the following search steps over it because a member
        // now has it.
        while (std::any_of(members.begin(), members.end(), [&](const CDispatchMember& other) { return other.id == next; })) {
            ++next;
        }
        member.id = next;
    }
}

DISPID CDispatchTable::IdOf(const OLECHAR* name) const
{
    for (const CDispatchMember& member : members) {
        if (sameName(member.name, name)) {
            return member.id;
        }
    }
    return DISPID_UNKNOWN;
}

// The pointer refers to the member's own string, so it is valid only while the table exists.
const char16_t* CDispatchTable::NameOf(DISPID id) const
{
    for (const CDispatchMember& member : members) {
        if (member.id == id) {
            return member.name.c_str();
        }
    }
    return nullptr;
}

// A call may carry both the method and the get flag, and a member with either matches. A put by
// reference prefers a member made for it and falls back to a plain put; a plain put does not reach
// a member that only takes references.
const CDispatchMember* CDispatchTable::Find(DISPID id, WORD flags) const
{
    if (!isPut(flags)) {
        return findWith(id, flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET));
    }
    const CDispatchMember* member = (flags & DISPATCH_PROPERTYPUTREF) != 0 ? findWith(id, DISPATCH_PROPERTYPUTREF) : nullptr;
    return member != nullptr ? member : findWith(id, DISPATCH_PROPERTYPUT);
}

const CDispatchMember* CDispatchTable::findWith(DISPID id, WORD flags) const
{
    for (const CDispatchMember& member : members) {
        if (member.id == id && (member.flags & flags) != 0) {
            return &member;
        }
    }
    return nullptr;
}

CDispatchObject::~CDispatchObject() = default;

HRESULT CDispatchObject::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr) {
        return E_POINTER;
    }
    // Both interfaces give the same pointer, as COM requires of IUnknown, by which callers compare
    // identity.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CDispatchObject::AddRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CDispatchObject::Release()
{
    // The release and acquire order makes changes by other threads visible to the one that
    // destroys the object. The count is kept in a local because the object may be gone after
    // FinalRelease.
    const ULONG remaining = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) {
        FinalRelease();
    }
    return remaining;
}

void CDispatchObject::FinalRelease() noexcept
{
    delete this;
}

// Reports no type information, which is why GetTypeInfo refuses every index.
HRESULT CDispatchObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr) {
        return E_POINTER;
    }
    *pctinfo = 0;
    return S_OK;
}

HRESULT CDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != nullptr) {
        *ppTInfo = nullptr;
    }
    return DISP_E_BADINDEX;
}

HRESULT CDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (cNames == 0) {
        return S_OK;
    }
    if (rgszNames == nullptr || rgDispId == nullptr) {
        return E_POINTER;
    }
    // Names after the first are parameter names, which are not supported. They make the call fail,
    // yet rgDispId[0] still receives the member's id if it is known.
    for (UINT i = 1; i < cNames; ++i) {
        rgDispId[i] = DISPID_UNKNOWN;
    }
    rgDispId[0] = rgszNames[0] == nullptr ? DISPID_UNKNOWN : DispatchTable().IdOf(rgszNames[0]);
    return rgDispId[0] == DISPID_UNKNOWN || cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

HRESULT CDispatchObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    DISPPARAMS noArguments = { nullptr, nullptr, 0, 0 };
    const DISPPARAMS& params = pDispParams == nullptr ? noArguments : *pDispParams;
    // Done before the first return, so the caller gets a valid VARIANT even on failure. An earlier
    // value is not released.
    if (pVarResult != nullptr) {
        VariantInit(pVarResult);
    }
    const CDispatchMember* member = DispatchTable().Find(dispIdMember, wFlags);
    if (member == nullptr) {
        return DISP_E_MEMBERNOTFOUND;
    }
    if (!namedArgumentsAllowed(wFlags, params)) {
        return DISP_E_NONAMEDARGS;
    }
    if (params.cArgs > 0 && params.rgvarg == nullptr) {
        return E_INVALIDARG;
    }
    const CDispatchCall call(params, puArgErr);
    // Nothing may leave through the caller's frames.
    try {
        return member->Handler()(*this, call, pVarResult);
    } catch (const CDispatchError& error) {
        // Other codes go straight back to the caller, with the offending argument if there is one;
        // only DISP_E_EXCEPTION fills EXCEPINFO.
        if (error.Result() != DISP_E_EXCEPTION) {
            if (error.Argument() != CDispatchError::NoArgument) {
                call.SetBadArgument(error.Argument());
            }
            return error.Result();
        }
        return exceptionResult(pExcepInfo, error.what(), error.Scode(), error.Source());
    } catch (const std::bad_alloc&) {
        // Caught ahead of its base std::exception, so that running out of memory keeps its own
        // code and no description has to be allocated.
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        return exceptionResult(pExcepInfo, error.what(), E_FAIL, {});
    } catch (...) {
        return exceptionResult(pExcepInfo, "The host object failed with an unknown exception.", E_FAIL, {});
    }
}

namespace DispatchDetail {

HRESULT ConvertArgument(const VARIANT& given, VARTYPE type, CComVariant& converted)
{
    return VariantChangeType(&converted, &given, 0, type);
}

bool IsMissing(const VARIANT* given)
{
    // A caller skips an optional argument by passing VT_ERROR with DISP_E_PARAMNOTFOUND in its
    // place; null means the same here.
    return given == nullptr || (given->vt == VT_ERROR && given->scode == DISP_E_PARAMNOTFOUND);
}

HRESULT SetResult(VARIANT* result, CComVariant&& value)
{
    // Detach hands over ownership and clears `result` first, so `result` must be initialized, as
    // Invoke does.
    return result == nullptr ? S_OK : value.Detach(result);
}

CComVariant TextVariant(const std::u16string& text)
{
    CComVariant value;
    // The tag stays VT_EMPTY until the allocation has succeeded, so if this throws, the destructor
    // finds nothing to free.
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (value.bstrVal == nullptr) {
        throw std::bad_alloc();
    }
    value.vt = VT_BSTR;
    return value;
}

} // namespace DispatchDetail
