/*
 * Models a host as four IDispatch objects held by one CObjectModel, plus enumerators created on
 * request. CModelObject carries the common protocol: GetIDsOfNames searches the list a derived
 * class returns from members(), and Invoke adds a readable line to model.calls before it passes
 * the call to the derived invoke(). A script starts at application, gets documents from it and
 * reaches a single document by index or through an enumerator. Objects go out with a reference the
 * receiver must release, but only an enumerator deletes itself at zero; the others live as long as
 * the model.
 */
#include "TestObjectModel.h"

#include <cstring>
#include <cwctype>
#include <cstdio>

namespace AmbrelTests {
namespace {

bool sameNameIgnoringCase(const char16_t* a, const char16_t* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    // Reached when either string ends, and true only if both did, so the prefix "Doc" does not
    // match "Documents".
    return *a == *b;
}

std::string typeName(VARTYPE vt)
{
    static const std::pair<VARTYPE, const char*> names[] = { { VT_EMPTY, "EMPTY" }, { VT_NULL, "NULL" }, { VT_I2, "I2" },
        { VT_I4, "I4" }, { VT_R8, "R8" }, { VT_BSTR, "BSTR" }, { VT_DISPATCH, "DISPATCH" }, { VT_ERROR, "ERROR" },
        { VT_BOOL, "BOOL" }, { VT_VARIANT, "VARIANT" }, { VT_UNKNOWN, "UNKNOWN" } };
    // The by-reference bit becomes a prefix and is masked out for the lookup, so VT_BYREF |
    // VT_VARIANT gives "BYREF|VARIANT". A type without an entry appears as its number: VT_DATE
    // gives "7".
    std::string prefix = (vt & VT_BYREF) != 0 ? "BYREF|" : "";
    for (const auto& [type, name] : names)
        if (type == (vt & ~VT_BYREF))
            return prefix + name;
    return prefix + std::to_string(vt & ~VT_BYREF);
}

std::string flagsName(WORD flags)
{
    // Names follow the order of the list below, whatever the caller combined: method with get
    // gives "method|get", and no known flag gives an empty text.
    std::string text;
    for (const auto& [flag, name] : { std::pair<WORD, const char*> { DISPATCH_METHOD, "method" },
             { DISPATCH_PROPERTYGET, "get" }, { DISPATCH_PROPERTYPUT, "put" }, { DISPATCH_PROPERTYPUTREF, "putref" } })
        if ((flags & flag) != 0)
            text += (text.empty() ? "" : "|") + std::string(name);
    return text;
}

// Arguments arrive last first; a by-reference VARIANT is read through.
const VARIANT& argument(const DISPPARAMS& params, UINT index)
{
    // Callers must compare cArgs with the index first, since the unsigned subtraction wraps. The
    // returned reference points into the caller's arguments and is good only during the call.
    const VARIANT& given = params.rgvarg[params.cArgs - 1 - index];
    return given.vt == (VT_BYREF | VT_VARIANT) ? *given.pvarVal : given;
}

std::u16string textOf(const VARIANT& value)
{
    // Log passes whatever the script gave, so numbers and booleans have a text too and other types
    // become "?" without failing the call.
    switch (value.vt) {
    case VT_BSTR:
        return std::u16string(value.bstrVal, SysStringLen(value.bstrVal));
    case VT_I4: {
        // Digits and the minus sign are ASCII, so widening char by char gives correct UTF-16.
        std::string digits = std::to_string(value.lVal);
        return std::u16string(digits.begin(), digits.end());
    }
    case VT_R8: {
        char digits[32];
        // %g keeps six significant digits: 2.5 gives "2.5", but 1234567.0 gives "1.23457e+06".
        std::snprintf(digits, sizeof digits, "%g", value.dblVal);
        return std::u16string(digits, digits + std::strlen(digits));
    }
    case VT_BOOL:
        return value.boolVal ? u"true" : u"false";
    default:
        return u"?";
    }
}

void setText(VARIANT* result, const std::u16string& text)
{
    if (result == nullptr)
        return;
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void setObject(VARIANT* result, IDispatch* object)
{
    // Without a result there is nobody to release the object, so this must return before AddRef.
    if (result == nullptr)
        return;
    object->AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
}

bool isPut(WORD flags)
{
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

// Over the model's two documents; deletes itself on its last release.
class CDocumentEnumerator : public IEnumVARIANT {
public:
    // The counter rises here and falls in the destructor, so a value above zero after a script has
    // ended shows an enumerator it did not release. The model is kept by reference and must
    // outlive the enumerator.
    explicit CDocumentEnumerator(CObjectModel& model) : model(model) { ++model.liveEnumerators; }
    virtual ~CDocumentEnumerator() { --model.liveEnumerators; }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IEnumVARIANT) {
            *object = static_cast<IEnumVARIANT*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override
    {
        // Kept in a local because count no longer exists after the delete.
        const ULONG left = --count;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Next(ULONG celt, VARIANT* items, ULONG* fetched) override
    {
        ULONG done = 0;
        // From the start, Next(3) delivers both documents, sets fetched to 2 and returns S_FALSE
        // because fewer came than were asked for. A further Next(1) delivers nothing and also
        // returns S_FALSE.
        for (; done < celt && model.Document(position + 1) != nullptr; ++done, ++position) {
            // The slots are treated as uninitialised storage: VariantInit releases nothing that a
            // caller left in them.
            VariantInit(&items[done]);
            setObject(&items[done], model.Document(position + 1));
        }
        if (fetched != nullptr)
            *fetched = done;
        return done == celt ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG celt) override
    {
        position += static_cast<int32_t>(celt);
        return model.Document(position) != nullptr ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** copy) override
    {
        *copy = nullptr;
        return E_NOTIMPL;
    }

private:
    CObjectModel& model;
    std::atomic<ULONG> count { 1 };
    // Number of documents already passed. Document() counts from 1, so the next one is at position
    // + 1.
    int32_t position = 0;
};

} // namespace

// Only the pointer to className is stored, so the text must outlive the object; the derived
// classes pass string literals.
CModelObject::CModelObject(CObjectModel& model, const char* className) : model(model), className(className)
{
}

HRESULT CModelObject::QueryInterface(REFIID iid, void** object)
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

ULONG CModelObject::AddRef()
{
    return ++count;
}

ULONG CModelObject::Release()
{
    return --count;
}

HRESULT CModelObject::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT CModelObject::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT CModelObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // One unknown name fails the call, but the loop still resolves the rest. The virtual members()
    // supplies the derived class's names, so a new member is found once it is in that list.
    HRESULT outcome = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        for (const CMember& member : members())
            if (sameNameIgnoringCase(names[i], member.name))
                ids[i] = member.id;
        if (ids[i] == DISPID_UNKNOWN)
            outcome = DISP_E_UNKNOWNNAME;
    }
    return outcome;
}

HRESULT CModelObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
    EXCEPINFO* exception, UINT*)
{
    if (params == nullptr)
        return E_INVALIDARG;
    // Logged before the call runs, so calls that fail are recorded too. A call refused for null
    // params leaves no entry.
    model.calls.push_back(describe(id, flags, *params));
    // Members set the result only on some paths; the others then return VT_EMPTY and not leftover
    // memory.
    if (result != nullptr)
        VariantInit(result);
    return invoke(id, flags, *params, result, exception);
}

std::string CModelObject::describe(DISPID id, WORD flags, const DISPPARAMS& params) const
{
    // An id absent from the object's list keeps this fallback, so a call to an unknown id 99 on
    // the application reads "App.99 method ()".
    std::string member = id == DISPID_NEWENUM ? "_NewEnum" : std::to_string(id);
    // The matching name is narrowed one UTF-16 unit at a time, which is right only while member
    // names are ASCII.
    for (const CMember& candidate : members())
        if (candidate.id == id)
            member = std::string(candidate.name, candidate.name + std::char_traits<char16_t>::length(candidate.name));
    std::string types;
    // Walking from the last slot down restores source order: a call with 1 and "a" is logged as
    // "(I4, BSTR)". The test before the decrement suits an unsigned index and skips the loop for
    // no arguments. The types are taken without reading through references, so by-reference
    // passing stays visible.
    for (UINT i = params.cArgs; i-- > 0;)
        types += (types.empty() ? "" : ", ") + typeName(params.rgvarg[i].vt);
    return std::string(className) + "." + member + " " + flagsName(flags) + " (" + types + ")";
}

CDocument::CDocument(CObjectModel& model, const char16_t* title) : CModelObject(model, "Document"), title(title)
{
}

const std::vector<CModelObject::CMember>& CDocument::members() const
{
    // One list shared by all documents; being static, it keeps the returned reference valid.
    static const std::vector<CMember> list = { { u"Title", TitleId }, { u"Print", PrintId }, { u"TryGetTitle", TryGetTitleId } };
    return list;
}

HRESULT CDocument::invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO*)
{
    switch (id) {
    case TitleId:
        if (!isPut(flags)) {
            setText(result, title);
            return S_OK;
        }
        if (params.cArgs != 1 || argument(params, 0).vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        title = textOf(argument(params, 0));
        return S_OK;
    case PrintId:
        // Print(copies) returns what it printed.
        if (isPut(flags) || params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        // A double is refused even if whole, so the test notices a caller that changed the
        // integer's type. Print(2) on the first document, with its initial title, returns "first
        // x2".
        if (argument(params, 0).vt != VT_I4)
            return DISP_E_TYPEMISMATCH;
        setText(result, title + u" x" + textOf(argument(params, 0)));
        return S_OK;
    case TryGetTitleId: {
        // TryGetTitle(out title) as True.
        if (isPut(flags) || params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        // Read directly because argument() would follow the reference and hide the VT_BYREF |
        // VT_VARIANT type checked next. With a single argument the reversed order does not matter.
        VARIANT& out = params.rgvarg[0];
        if (out.vt != (VT_BYREF | VT_VARIANT))
            return DISP_E_TYPEMISMATCH;
        // The caller's variable may already own a string or an object, which setText would
        // overwrite without releasing.
        VariantClear(out.pvarVal);
        setText(out.pvarVal, title);
        if (result != nullptr) {
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

CDocuments::CDocuments(CObjectModel& model) : CModelObject(model, "Documents")
{
}

const std::vector<CModelObject::CMember>& CDocuments::members() const
{
    static const std::vector<CMember> list = { { u"Item", ItemId }, { u"Count", CountId }, { u"_NewEnum", DISPID_NEWENUM } };
    return list;
}

HRESULT CDocuments::invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO*)
{
    // Every member of the collection is read-only, so assignments are refused here once for the
    // whole switch.
    if (isPut(flags))
        return DISP_E_MEMBERNOTFOUND;
    switch (id) {
    // ItemId is DISPID_VALUE, the default member, so a caller that indexes the collection itself
    // lands here too.
    case ItemId: {
        // Item(index), 1-based; the index must be an integer.
        if (params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        if (argument(params, 0).vt != VT_I4)
            return DISP_E_TYPEMISMATCH;
        // 1 and 2 find a document; 0, 3 or a negative index gives null and so DISP_E_BADINDEX.
        CDocument* document = model.Document(argument(params, 0).lVal);
        if (document == nullptr)
            return DISP_E_BADINDEX;
        setObject(result, document);
        return S_OK;
    }
    case CountId:
        if (params.cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        if (result != nullptr) {
            result->vt = VT_I4;
            // Has to agree with Document(), which knows exactly two indexes.
            result->lVal = 2;
        }
        return S_OK;
    case DISPID_NEWENUM:
        // Created only when it can be handed over: the reference it is born with passes to the
        // caller through the result. Without a taker it would never be released and
        // liveEnumerators would stay raised.
        if (result != nullptr) {
            result->vt = VT_UNKNOWN;
            result->punkVal = model.NewEnumerator();
        }
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

CApplication::CApplication(CObjectModel& model) : CModelObject(model, "App")
{
}

const std::vector<CModelObject::CMember>& CApplication::members() const
{
    static const std::vector<CMember> list = { { u"Name", NameId }, { u"Documents", DocumentsId }, { u"Log", LogId },
        { u"Fail", FailId } };
    return list;
}

HRESULT CApplication::invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception)
{
    switch (id) {
    case NameId:
        if (!isPut(flags)) {
            setText(result, name);
            return S_OK;
        }
        if (params.cArgs != 1 || argument(params, 0).vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        name = textOf(argument(params, 0));
        return S_OK;
    case DocumentsId:
        if (isPut(flags))
            return DISP_E_MEMBERNOTFOUND;
        if (params.cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        // The same collection each time, with one more reference for the caller, so References()
        // shows how many a script still holds.
        setObject(result, &model.documents);
        return S_OK;
    case LogId:
        if (isPut(flags) || params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        // Converted to text on arrival, so Log(3) stores "3" and a by-reference VARIANT stores the
        // text of its content.
        model.output.push_back(textOf(argument(params, 0)));
        return S_OK;
    case FailId:
        // The fields left unset must be null, since the caller reads the structure after
        // DISP_E_EXCEPTION and frees its strings.
        if (exception != nullptr) {
            std::memset(exception, 0, sizeof *exception);
            exception->bstrDescription = SysAllocString(u"Boom");
            exception->scode = E_FAIL;
        }
        return DISP_E_EXCEPTION;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// The four objects receive a model that is still under construction. Their constructors may only
// keep the reference, because calls, output and liveEnumerators are declared later and do not
// exist yet.
CObjectModel::CObjectModel() : application(*this), documents(*this), first(*this, u"first"), second(*this, u"second")
{
}

IEnumVARIANT* CObjectModel::NewEnumerator()
{
    // The new object starts with a count of 1, which belongs to the caller, so no AddRef is
    // needed.
    return new CDocumentEnumerator(*this);
}

CDocument* CObjectModel::Document(int32_t index)
{
    // Null does double duty: Item reports it as a bad index, and the enumerator takes it as the
    // end.
    return index == 1 ? &first : index == 2 ? &second : nullptr;
}

} // namespace AmbrelTests
