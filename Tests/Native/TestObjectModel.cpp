/*
 * Implements a small host object model and writes down how scripts call it. Each Invoke on a model
 * object first adds a line to the model's calls and then goes on to the base class, which finds
 * the member in the class's dispatch table. The objects are members of CObjectModel and refer back
 * to it for the call log, the output and each other. Enumerators are the exception: they are
 * allocated per request and counted while they live.
 */
#include "TestObjectModel.h"

#include <cstdio>
#include <cstring>

namespace AmbrelTests {
namespace {

std::string typeName(VARTYPE vt)
{
    static const std::pair<VARTYPE, const char*> names[] = { { VT_EMPTY, "EMPTY" }, { VT_NULL, "NULL" }, { VT_I2, "I2" },
        { VT_I4, "I4" }, { VT_R8, "R8" }, { VT_BSTR, "BSTR" }, { VT_DISPATCH, "DISPATCH" }, { VT_ERROR, "ERROR" },
        { VT_BOOL, "BOOL" }, { VT_VARIANT, "VARIANT" }, { VT_UNKNOWN, "UNKNOWN" } };
    // The by-reference bit is split off before the lookup, so VT_BYREF with VT_VARIANT gives
    // "BYREF|VARIANT". A type outside the table appears as its number, VT_DATE for example as "7".
    std::string prefix = (vt & VT_BYREF) != 0 ? "BYREF|" : "";
    for (const auto& [type, name] : names)
        if (type == (vt & ~VT_BYREF))
            return prefix + name;
    return prefix + std::to_string(vt & ~VT_BYREF);
}

std::string flagsName(WORD flags)
{
    std::string text;
    // A call may carry several flags, and they are joined in this fixed order: method and get
    // together always read "method|get".
    for (const auto& [flag, name] : { std::pair<WORD, const char*> { DISPATCH_METHOD, "method" },
             { DISPATCH_PROPERTYGET, "get" }, { DISPATCH_PROPERTYPUT, "put" }, { DISPATCH_PROPERTYPUTREF, "putref" } })
        if ((flags & flag) != 0)
            text += (text.empty() ? "" : "|") + std::string(name);
    return text;
}

// What App.Log writes for a value.
std::u16string textOf(const VARIANT& value)
{
    switch (value.vt) {
    case VT_BSTR:
        // The length comes from the BSTR itself, so zero characters inside the text are kept.
        return std::u16string(value.bstrVal, SysStringLen(value.bstrVal));
    case VT_I4: {
        std::string digits = std::to_string(value.lVal);
        // Digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16.
        return std::u16string(digits.begin(), digits.end());
    }
    case VT_R8: {
        char digits[32];
        // %g writes six significant digits without trailing zeros, so 2.0 becomes "2" and 0.5
        // stays "0.5". The longest result fits well within the 32 characters.
        std::snprintf(digits, sizeof digits, "%g", value.dblVal);
        return std::u16string(digits, digits + std::strlen(digits));
    }
    case VT_BOOL:
        return value.boolVal ? u"true" : u"false";
    default:
        return u"?";
    }
}

// Over the model's two documents.
class CDocumentEnumerator final : public CVariantEnumerator {
public:
    explicit CDocumentEnumerator(CObjectModel& model)
        : CVariantEnumerator({ CComVariant(model.Document(1)), CComVariant(model.Document(2)) })
        , model(model)
    {
        ++model.liveEnumerators;
    }

private:
    // Lowers the count raised in the constructor, so a nonzero liveEnumerators shows an enumerator
    // someone still holds. It uses the model, which must outlive its enumerators.
    ~CDocumentEnumerator() override { --model.liveEnumerators; }

    CObjectModel& model;
};

} // namespace

CModelObject::CModelObject(CObjectModel& model, const char* className) : model(model), className(className)
{
}

HRESULT CModelObject::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
    EXCEPINFO* exception, UINT* argumentError)
{
    // Logged before the call is carried out, so a call that fails is recorded too, and calls made
    // from within it follow it in the list.
    model.calls.push_back(describe(id, flags, params));
    return CDispatchObject::Invoke(id, iid, locale, flags, params, result, exception, argumentError);
}

std::string CModelObject::describe(DISPID id, WORD flags, const DISPPARAMS* params) const
{
    const char16_t* name = DispatchTable().NameOf(id);
    // An id without a name in the table still gets a readable entry: "_NewEnum" for the
    // enumerator's id, otherwise the number.
    const std::string member = name != nullptr ? std::string(name, name + std::char_traits<char16_t>::length(name))
        : id == DISPID_NEWENUM                  ? "_NewEnum"
                                                : std::to_string(id);
    std::string types;
    // IDispatch passes arguments last to first, so walking down from the end restores the script's
    // order. With two arguments i takes 1, then 0; null params give an empty list. Print(3) may
    // read "Document.Print method (I4)".
    for (UINT i = params != nullptr ? params->cArgs : 0; i-- > 0;)
        types += (types.empty() ? "" : ", ") + typeName(params->rgvarg[i].vt);
    return std::string(className) + "." + member + " " + flagsName(flags) + " (" + types + ")";
}

CDocument::CDocument(CObjectModel& model, const char16_t* title) : CModelObject(model, "Document"), title(title)
{
}

const CDispatchTable& CDocument::DispatchTable() const
{
    // One table serves both documents, so the lambdas get the document called as self.
    static const CDispatchTable table {
        DispPropertyGet(u"Title", [](CDocument& self) { return self.title; }),
        DispPropertyPut(u"Title", [](CDocument& self, std::u16string title) { self.title = std::move(title); }),
        // Print(copies) returns what it printed.
        DispMethod(u"Print",
            [](CDocument& self, int32_t copies) {
                const std::string digits = std::to_string(copies);
                return self.title + u" x" + std::u16string(digits.begin(), digits.end());
            }),
        // TryGetTitle(out title) as True.
        DispMethod(u"TryGetTitle",
            [](CDocument& self, VARIANT& out) {
                // Only a reference to a VARIANT is accepted, because the result is written through
                // pvarVal.
                if (out.vt != (VT_BYREF | VT_VARIANT))
                    throw CDispatchError(DISP_E_TYPEMISMATCH);
                // The caller's old value is freed first, since Detach overwrites it. Detach then
                // hands the new string over to the caller, who has to clear it.
                VariantClear(out.pvarVal);
                CComVariant(self.title.c_str()).Detach(out.pvarVal);
                return true;
            }),
    };
    return table;
}

CDocuments::CDocuments(CObjectModel& model) : CModelObject(model, "Documents")
{
}

const CDispatchTable& CDocuments::DispatchTable() const
{
    static const CDispatchTable table {
        DispPropertyGet(u"Item",
            [](CDocuments& self, int32_t index) -> IDispatch* {
                // The lookup returns null outside 1 and 2, so index 0 or 3 reaches the script as
                // DISP_E_BADINDEX.
                CDocument* document = self.model.Document(index);
                if (document == nullptr)
                    throw CDispatchError(DISP_E_BADINDEX);
                return document;
            })
            .WithId(DISPID_VALUE),
        DispPropertyGet(u"Count", [](CDocuments&) { return 2; }),
        DispNewEnum([](CDocuments& self) { return self.model.NewEnumerator(); }),
    };
    return table;
}

CApplication::CApplication(CObjectModel& model) : CModelObject(model, "App")
{
}

const CDispatchTable& CApplication::DispatchTable() const
{
    // Documents hands out the model's own collection rather than a new object, so each read yields
    // the same one. Log keeps the text in the model's output, apart from the call log.
    static const CDispatchTable table {
        DispPropertyGet(u"Name", [](CApplication& self) { return self.name; }),
        DispPropertyPut(u"Name", [](CApplication& self, std::u16string name) { self.name = std::move(name); }),
        DispPropertyGet(u"Documents", [](CApplication& self) -> IDispatch* { return &self.model.documents; }),
        DispMethod(u"Log", [](CApplication& self, const CComVariant& value) { self.model.output.push_back(textOf(value)); }),
        DispMethod(u"Fail", [](CApplication&) { throw CDispatchError("Boom"); }),
    };
    return table;
}

// The parts receive the model while it is still being built. Their constructors only store the
// reference, so nothing touches calls or output before those exist.
CObjectModel::CObjectModel() : application(*this), documents(*this), first(*this, u"first"), second(*this, u"second")
{
}

IEnumVARIANT* CObjectModel::NewEnumerator()
{
    return new CDocumentEnumerator(*this);
}

CDocument* CObjectModel::Document(int32_t index)
{
    // Counts from 1 as scripts do; the enumerator and Item both rely on this numbering.
    return index == 1 ? &first : index == 2 ? &second : nullptr;
}

} // namespace AmbrelTests
