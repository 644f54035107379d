/*
 * Answers late-bound calls on a small set of named members, so that a test can drive an IDispatch
 * caller against known behaviour. A caller turns names into ids through GetIDsOfNames, which
 * searches the Members table, then passes an id to Invoke, which resets the result and hands over
 * to invokeMember. There the member's case looks at the arguments, reads or changes the public
 * fields name, value and log, and reports a failure as an HRESULT. Texts in results are fresh
 * BSTRs that the caller has to free.
 */
#include "TestAutomationObject.h"

#include <cstring>
#include <cwctype>

namespace AmbrelTests {
namespace {

struct CMemberName {
    const char16_t* name;
    DISPID id;
};

// A name missing here stays DISPID_UNKNOWN even if invokeMember handles its id, so a new member
// needs an enum value, an entry here and a case in the switch.
constexpr CMemberName Members[] = {
    { u"Name", CTestAutomationObject::NameId },
    { u"Value", CTestAutomationObject::ValueId },
    { u"Add", CTestAutomationObject::AddId },
    { u"Fail", CTestAutomationObject::FailId },
    { u"Concat", CTestAutomationObject::ConcatId },
    { u"Greet", CTestAutomationObject::GreetId },
    { u"Log", CTestAutomationObject::LogId },
};

bool sameNameIgnoringCase(const char16_t* a, const char16_t* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    // The loop stops at the end of the shorter string, so both must have ended to be equal: "Log"
    // against "Logs" compares 0 with 's' and fails.
    return *a == *b;
}

std::u16string textOf(const VARIANT& value)
{
    // The length comes from the BSTR's prefix and not from a terminator, so embedded nulls are
    // kept.
    return std::u16string(value.bstrVal, SysStringLen(value.bstrVal));
}

// Arguments arrive last first.
const VARIANT& argument(const DISPPARAMS& params, UINT index)
{
    // With two arguments, index 0 reads rgvarg[1] and index 1 reads rgvarg[0]. Compare cArgs
    // before calling: the unsigned subtraction wraps when there are too few arguments.
    return params.rgvarg[params.cArgs - 1 - index];
}

void setText(VARIANT* result, const std::u16string& text)
{
    // Null means the caller discards the result; returning before the allocation leaves no BSTR
    // without an owner.
    if (result == nullptr)
        return;
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void setInteger(VARIANT* result, int32_t number)
{
    if (result == nullptr)
        return;
    result->vt = VT_I4;
    result->lVal = number;
}

// Numbers come as the caller has them, as with any automation server: integers or whole doubles.
bool integerOf(const VARIANT& value, int32_t& number)
{
    switch (value.vt) {
    case VT_I4:
    case VT_INT:
        number = value.lVal;
        return true;
    case VT_I2:
        number = value.iVal;
        return true;
    case VT_R8:
        // Truncation followed by the comparison lets whole values through and refuses fractions:
        // 3.0 becomes 3 and matches, 2.5 becomes 2 and does not.
        number = static_cast<int32_t>(value.dblVal);
        return number == value.dblVal;
    default:
        return false;
    }
}

bool isMethod(WORD flags)
{
    // A bit test and not a comparison, because callers may combine DISPATCH_METHOD with
    // DISPATCH_PROPERTYGET when they use the result.
    return (flags & DISPATCH_METHOD) != 0;
}

} // namespace

HRESULT CTestAutomationObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CTestAutomationObject::AddRef()
{
    return ++count;
}

// The test owns the object; the count only shows who holds it.
ULONG CTestAutomationObject::Release()
{
    return --count;
}

HRESULT CTestAutomationObject::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT CTestAutomationObject::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CTestAutomationObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    HRESULT outcome = S_OK;
    for (UINT i = 0; i < count; ++i) {
        // Starting from unknown lets the loop go on after a bad name: the other names still get
        // their ids, while the call as a whole returns DISP_E_UNKNOWNNAME.
        ids[i] = DISPID_UNKNOWN;
        for (const CMemberName& member : Members)
            if (sameNameIgnoringCase(names[i], member.name))
                ids[i] = member.id;
        if (ids[i] == DISPID_UNKNOWN)
            outcome = DISP_E_UNKNOWNNAME;
    }
    return outcome;
}

HRESULT CTestAutomationObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
    EXCEPINFO* exception, UINT*)
{
    if (params == nullptr)
        return E_INVALIDARG;
    // Done before dispatch, so a put or a failed call leaves a valid VT_EMPTY. VariantInit frees
    // nothing, so old content of the result stays the caller's concern.
    if (result != nullptr)
        VariantInit(result);
    return invokeMember(id, flags, *params, result, exception);
}

HRESULT CTestAutomationObject::invokeMember(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result,
    EXCEPINFO* exception)
{
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    switch (id) {
    case NameId:
        if (put) {
            if (params.cArgs != 1 || argument(params, 0).vt != VT_BSTR)
                return DISP_E_TYPEMISMATCH;
            name = textOf(argument(params, 0));
        } else {
            setText(result, name);
        }
        return S_OK;
    case ValueId:
        if (put) {
            if (params.cArgs != 1 || !integerOf(argument(params, 0), value))
                return DISP_E_TYPEMISMATCH;
        } else {
            setInteger(result, value);
        }
        return S_OK;
    case AddId: {
        // The count has to be settled before argument(params, 1) is read below.
        if (!isMethod(flags) || params.cArgs != 2)
            return DISP_E_BADPARAMCOUNT;
        int32_t a = 0;
        int32_t b = 0;
        if (!integerOf(argument(params, 0), a) || !integerOf(argument(params, 1), b))
            return DISP_E_TYPEMISMATCH;
        setInteger(result, a + b);
        return S_OK;
    }
    case ConcatId:
        if (params.cArgs != 2 || argument(params, 0).vt != VT_BSTR || argument(params, 1).vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        setText(result, textOf(argument(params, 0)) + textOf(argument(params, 1)));
        return S_OK;
    case GreetId: {
        // Greet(optional who): a missing argument comes as VT_ERROR with DISP_E_PARAMNOTFOUND.
        const bool given = params.cArgs == 1 && argument(params, 0).vt == VT_BSTR;
        // Greet("Ann") gives "Hello, Ann"; no argument, the missing-argument marker or a value
        // that is not a string gives "Hello, world".
        setText(result, u"Hello, " + (given ? textOf(argument(params, 0)) : std::u16string(u"world")));
        return S_OK;
    }
    case LogId:
        if (params.cArgs != 1 || argument(params, 0).vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        log.push_back(textOf(argument(params, 0)));
        // The text is already in log when the callback runs, so the callback can inspect it. The
        // script's call returns only after the callback has finished.
        if (onLog)
            onLog();
        return S_OK;
    case FailId:
        // DISP_E_EXCEPTION sends the caller to this structure. Zeroing it first keeps the fields
        // not set here null, and the caller takes over both strings.
        if (exception != nullptr) {
            std::memset(exception, 0, sizeof *exception);
            exception->bstrSource = SysAllocString(u"TestHost");
            exception->bstrDescription = SysAllocString(u"Boom from host");
            exception->scode = E_FAIL;
        }
        return DISP_E_EXCEPTION;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace AmbrelTests
