/*
 * Checks that the native and managed halves refuse to start together when their bridge tables
 * differ. The test takes the text that describes the table, alters one entry and hands the result
 * to ExchangeBridgeTables, whose message must name that entry. Small helpers cut out, replace and
 * swap lines of the text, and startWith turns a refusal into a string. The intact description goes
 * in last, to show that the refusals left the bridge usable.
 */
#include <gtest/gtest.h>

#include "Runtime/BridgeDescription.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Returns the line with its newline, so replacing it by nothing removes the entry without leaving
// a blank line. If the start is not found, the expectation fails and substr then throws, which
// ends the test.
std::u16string line(const std::u16string& description, const std::u16string& start)
{
    const size_t begin = description.find(start);
    EXPECT_NE(begin, std::u16string::npos) << Utf8(CUnicodeString(start.c_str()));
    return description.substr(begin, description.find(u'\n', begin) + 1 - begin);
}

// Changes the first occurrence only, so a pattern has to be specific enough to hit the intended
// entry. A missing pattern counts as a failure, because the case would otherwise run on an
// unaltered description.
std::u16string replaced(std::u16string description, const std::u16string& from, const std::u16string& to)
{
    const size_t begin = description.find(from);
    if (begin == std::u16string::npos)
        ADD_FAILURE() << "the description has no " << Utf8(CUnicodeString(from.c_str()));
    else
        description.replace(begin, from.size(), to);
    return description;
}

// The swap goes through a placeholder character. Putting b straight in place of a would leave two
// equal lines, and the next replacement would hit the first of them. The steps for A B are: \x1 B,
// then \x1 A, then B A.
std::u16string swapped(const std::u16string& description, const std::u16string& first, const std::u16string& second)
{
    const std::u16string a = line(description, first);
    const std::u16string b = line(description, second);
    return replaced(replaced(replaced(description, a, u"\x1"), b, a), u"\x1", b);
}

// What the start-up check says about a managed half built from another table, or "" when it passes.
std::string startWith(const std::u16string& description)
{
    try {
        ExchangeBridgeTables(description);
        return "";
    } catch (Kovra::CException* exception) {
        // The text is copied out before Delete, since the exception is caught by pointer and ends
        // there.
        const std::string message = Utf8(exception->MessageText());
        exception->Delete();
        return message;
    }
}

struct MismatchCase {
    const char* name;
    std::function<std::u16string(const std::u16string&)> change;
    // All of these must occur in the message, usually the entry's name together with what one or
    // both halves say about it.
    std::vector<std::string> named;
};

TEST(Bridge, EveryMismatchedEntryStopsTheStartAndIsNamed)
{
    // Called for its effect, with the result dropped; the exchanges below then run against a
    // service that already exists.
    Service();
    const std::u16string description = BridgeDescription();
    const std::vector<MismatchCase> cases {
        { "two callbacks of one signature swapped",
            [](const auto& d) { return swapped(d, u"native deleteNativeException:", u"native deleteString:"); },
            { "native callback 4", "deleteString: void(nint)", "deleteNativeException: void(nint)" } },
        { "an export with a parameter more",
            [](const auto& d) {
                // The pattern stops before the size of Failure, so the edit does not depend on it.
                // The expected texts do spell out the 32 and change with the structure.
                return replaced(d, u"unloadDomain: int(int, Failure", u"unloadDomain: int(int, int, Failure");
            },
            { "export", "unloadDomain: int(int, int, Failure[32]*)", "unloadDomain: int(int, Failure[32]*)" } },
        { "an export the managed half lacks",
            [](const auto& d) { return replaced(d, u"managed storageRelease:", u"managed storageFree:"); },
            { "storageFree", "no such export" } },
        { "an export the native table lacks",
            [](const auto& d) { return replaced(d, line(d, u"managed liveUnloadedContexts:"), u""); },
            { "LiveUnloadedContexts", "native table lacks" } },
        { "a carried structure of another size",
            [](const auto& d) { return replaced(d, u"AssemblyName[", u"AssemblyName[1"); },
            { "readAssemblyName", "AssemblyName[1" } },
        { "a request field at another offset",
            [](const auto& d) { return replaced(d, u"field CompileRequest.SourceLength: 16 4", u"field CompileRequest.SourceLength: 20 4"); },
            { "field CompileRequest.SourceLength", "native half has it at offset 20 (4 bytes)", "managed half at offset 16 (4 bytes)" } },
        { "a VARIANT field of another size",
            [](const auto& d) { return replaced(d, u"field Variant.VarType: 0 2", u"field Variant.VarType: 0 4"); },
            { "field Variant.VarType", "(4 bytes)", "(2 bytes)" } },
        { "an EXCEPINFO field the native half does not describe",
            [](const auto& d) { return replaced(d, line(d, u"field ExcepInfo.HelpContext:"), u""); },
            { "field ExcepInfo.HelpContext", "native half does not describe it" } },
        { "a DISPPARAMS field the managed half lacks",
            [](const auto& d) { return replaced(d, u"field DispParams.ArgumentCount:", u"field DispParams.Count:"); },
            { "field DispParams.Count", "no such field" } },
        { "a structure of another size",
            [](const auto& d) { return replaced(d, u"structure Decimal: 16", u"structure Decimal: 24"); },
            { "structure Decimal", "24 bytes", "managed half 16" } },
        { "a status of another value",
            [](const auto& d) { return replaced(d, u"value Status.CarriedNative: 2", u"value Status.CarriedNative: 5"); },
            { "value Status.CarriedNative", "native half has 5", "managed half 2" } },
        { "a resolve outcome the native half does not describe",
            [](const auto& d) { return replaced(d, line(d, u"value ResolveOutcome.OtherDomain:"), u""); },
            { "value ResolveOutcome.OtherDomain", "native half does not describe it" } },
        { "a structure the managed half does not mirror",
            [](const auto& d) { return replaced(d, u"structure SafeArrayBound:", u"structure SafeArrayBounds:"); },
            { "structure SafeArrayBounds", "no mirror" } },
    };
    for (const MismatchCase& mismatch : cases) {
        // Each change starts from the intact description, so the cases do not add up and their
        // order does not matter.
        const std::string message = startWith(mismatch.change(description));
        EXPECT_NE(message.find("does not match this component library"), std::string::npos) << mismatch.name;
        for (const std::string& text : mismatch.named)
            EXPECT_NE(message.find(text), std::string::npos) << mismatch.name << ": " << message;
    }
    // After all the refusals the true description must still be accepted, and a call through the
    // managed table must still work.
    EXPECT_EQ(startWith(description), "");
    EXPECT_EQ(ManagedApi().noOperation(), AmbrelOk);
}

} // namespace
} // namespace AmbrelTests
