/*
 * Both ends of a conversation between a test host and a script. One end is an automation object
 * whose handlers store the values passed in, replay prepared ones and log how a property was put.
 * The other is a helper that calls into an IDispatch by name and gathers the HRESULT, result and
 * exception texts. Handlers here refuse a call by throwing CDispatchError with the HRESULT to
 * report.
 */
#include "TestValueCatcher.h"

#include <algorithm>

namespace AmbrelTests {

// The table is built on the first call and shared by later ones, so handlers get their object as
// `self` and must not capture one.
const CDispatchTable& CValueCatcher::DispatchTable() const
{
    using CSelf = CValueCatcher;
    static const CDispatchTable table {
        // VB passes its arguments by reference: they are kept as the values they refer to.
        DispMethod(u"Keep",
            [](CSelf& self, const std::vector<CComVariant>& values) { self.kept.insert(self.kept.end(), values.begin(), values.end()); }),
        DispMethod(u"Give",
            [](CSelf& self) {
                // `given` is not consumed, `nextGiven` just moves on: with two values prepared,
                // the third call throws, and setting the index back to 0 replays them.
                if (self.nextGiven == self.given.size())
                    throw CDispatchError(DISP_E_BADINDEX);
                return self.given[self.nextGiven++];
            }),
        DispPropertyGet(u"Item", [](CSelf& self) { return self.item; }),
        DispPropertyPut(u"Item",
            [](CSelf& self, const VARIANT& value) {
                self.item = CComVariant(value);
                self.puts.push_back("put");
            }),
        DispPropertyPutRef(u"Item",
            [](CSelf& self, const VARIANT& value) {
                self.item = CComVariant(value);
                self.puts.push_back("putref");
            }),
        DispPropertyGet(u"Cell", [](CSelf& self, int32_t row, int32_t column) { return self.cell(row, column); }),
        DispPropertyPut(u"Cell",
            [](CSelf& self, int32_t row, int32_t column, std::u16string text) {
                self.cell(row, column) = std::move(text);
                self.puts.push_back("put");
            }),
        DispPropertyPutRef(u"Cell",
            [](CSelf& self, int32_t row, int32_t column, std::u16string text) {
                self.cell(row, column) = std::move(text);
                self.puts.push_back("putref");
            }),
    };
    return table;
}

std::u16string& CValueCatcher::cell(int32_t row, int32_t column)
{
    // Indices are zero-based, 0 to 3, to match the 4 x 4 array. The check comes before the
    // reference is handed out, which serves gets and puts alike.
    if (row < 0 || row > 3 || column < 0 || column > 3)
        throw CDispatchError(DISP_E_TYPEMISMATCH);
    return cells[row][column];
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
    // DISPPARAMS holds arguments last first: (1, 2, "x") becomes "x", 2, 1. That also brings the
    // value of a put to index 0, where the single named argument DISPID_PROPERTYPUT refers to it.
    std::reverse(arguments.begin(), arguments.end());
    DISPID putId = DISPID_PROPERTYPUT;
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params { arguments.empty() ? nullptr : static_cast<VARIANT*>(arguments.data()), isPut ? &putId : nullptr,
        static_cast<UINT>(arguments.size()), isPut ? 1u : 0u };
    EXCEPINFO exception {};
    call.hr = object->Invoke(id, IID_NULL, 0, flags, &params, &call.result, &exception, &call.argumentError);
    // The strings of the EXCEPINFO belong to the caller, so they are copied into `call` before
    // being freed below.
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
