#include "HostingExamples.h"

namespace HostingExamples {

CComPtr<IDispatch> CNotes::Create()
{
    CComPtr<IDispatch> notes;
    notes.Attach(new CNotes);
    return notes;
}

// Each member: its name, how it is called and a handler whose parameters are the call's arguments,
// converted to their types. A wrong count or type never reaches the handler.
const CDispatchTable& CNotes::DispatchTable() const
{
    static const CDispatchTable table {
        DispPropertyGet(u"Title", [](CNotes& self) { return self.title; }),
        DispPropertyPut(u"Title", [](CNotes& self, std::u16string title) { self.title = std::move(title); }),
        // Add(text, optional times): the number of lines afterwards.
        DispMethod(u"Add",
            [](CNotes& self, std::u16string text, std::optional<int32_t> times) {
                self.lines.insert(self.lines.end(), times.value_or(1), text);
                return static_cast<int32_t>(self.lines.size());
            }),
        // Line(index), a property with an argument, as the default member: notes(0) in VB and JScript.
        DispPropertyGet(u"Line",
            [](CNotes& self, int32_t index) {
                if (index < 0 || static_cast<size_t>(index) >= self.lines.size())
                    throw CDispatchError("There is no line " + std::to_string(index) + ".", DISP_E_BADINDEX, u"Notes");
                return self.lines[static_cast<size_t>(index)];
            })
            .WithId(DISPID_VALUE),
        // foreach / For Each / for … in over a copy of the lines.
        DispNewEnum([](CNotes& self) { return self.lines; }),
    };
    return table;
}

} // namespace HostingExamples
