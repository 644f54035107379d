/*
 * Supplies the members that scripts can call on the test's host object. Calls go through a table
 * of names and lambdas that read or change the object's public fields, so a test can set up and
 * inspect state directly.
 */
#include "TestAutomationObject.h"

namespace AmbrelTests {

const CDispatchTable& CTestAutomationObject::DispatchTable() const
{
    using CSelf = CTestAutomationObject;
    // Built once and shared by all instances, so the lambdas take the object as self instead of
    // capturing it.
    static const CDispatchTable table {
        DispPropertyGet(u"Name", [](CSelf& self) { return self.name; }),
        DispPropertyPut(u"Name", [](CSelf& self, std::u16string name) { self.name = std::move(name); }),
        DispPropertyGet(u"Value", [](CSelf& self) { return self.value; }),
        DispPropertyPut(u"Value", [](CSelf& self, int32_t value) { self.value = value; }),
        DispMethod(u"Add", [](CSelf&, int32_t a, int32_t b) { return a + b; }),
        DispMethod(u"Fail", [](CSelf&) { throw CDispatchError("Boom from host", E_FAIL, u"TestHost"); }),
        DispMethod(u"Concat", [](CSelf&, std::u16string a, const std::u16string& b) { return a + b; }),
        DispMethod(u"Greet", [](CSelf&, std::optional<std::u16string> who) { return u"Hello, " + who.value_or(u"world"); }),
        DispMethod(u"Log", &CSelf::Log),
    };
    return table;
}

void CTestAutomationObject::Log(std::u16string text)
{
    // Stored before the hook runs, so onLog already finds the new text in log.
    log.push_back(std::move(text));
    if (onLog)
        onLog();
}

} // namespace AmbrelTests
