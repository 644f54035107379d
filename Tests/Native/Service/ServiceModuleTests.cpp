/*
 * Checks that requests by class name end at one shared service object, that objects made by the
 * service come back with a single reference, that a language code sets a thread's cultures, and
 * that a library version mismatch is reported. The tests work on the service which the global test
 * environment has already loaded, so the reference that environment holds is part of the counts
 * seen here.
 */
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "Service/ServiceModule.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

CPtr<IObject> requestService()
{
    return Kovra::CreateObject(DotNetSupportClassName);
}

TEST(ServiceModule, EveryRequestReturnsTheOneServiceHeldOnceByTheRegistrar)
{
    CPtr<IObject> first = requestService();
    CPtr<IObject> second = requestService();
    EXPECT_EQ(first.Ptr(), second.Ptr());
    EXPECT_EQ(dynamic_cast<IDotNetSupport*>(first.Ptr()), &Service());
    // The registrar's holder, the environment's reference and these two.
    EXPECT_EQ(first->RefCount(), 4);
}

TEST(ServiceModule, ConcurrentRequestsGetTheSameObject)
{
    // Sized before the threads start, so no element moves while a thread writes to it. Each thread
    // assigns only its own element, and the joins come before the comparison reads them.
    std::vector<CPtr<IObject>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&result] { result = requestService(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result.Ptr(), results[0].Ptr());
}

TEST(ServiceModule, ServiceResultsHoldTheOnlyReference)
{
    // The returned temporary accounts for the count of 1, so the service keeps no reference to
    // what it hands out.
    EXPECT_EQ(Service().CreateCompilerParams(DNL_CSharp)->RefCount(), 1);
    EXPECT_EQ(Service().CreateDomain(U("counted"))->RefCount(), 1);
    EXPECT_EQ(Service().GetAssemblyInfo(Fixture("ScriptMain", "ScriptMain.dll"))->RefCount(), 1);
}

struct CCultures {
    std::string culture;
    std::string uiCulture;
};

CCultures culturesOf(int languageCode, const char* startCulture)
{
    CCultures result;
    // The cultures belong to the thread, so a thread of its own keeps the change away from later
    // tests. Joining at once keeps the captured references valid and the result complete before it
    // is returned.
    std::thread([&] {
        const CUnicodeString start = U(startCulture);
        CallManaged(ManagedApi().setThreadCulture, start.Ptr(), start.Length());
        // A null culture means the code is unknown and the start culture stays: 7 and -1 both end
        // at ja-JP.
        if (const char16_t* culture = cultureOfLanguage(languageCode)) {
            const CUnicodeString name(culture);
            CallManaged(ManagedApi().setThreadCulture, name.Ptr(), name.Length());
        }
        CUnicodeString culture;
        CUnicodeString uiCulture;
        CallManaged(ManagedApi().getThreadCultures, &culture, &uiCulture);
        result = { Utf8(culture), Utf8(uiCulture) };
    }).join();
    return result;
}

TEST(ServiceModule, LanguageCodeChoosesBothCulturesOfTheThread)
{
    const struct {
        int code;
        const char* expected;
    } cases[] = { { 0, "en-US" }, { 1, "ru-RU" }, { 2, "de-DE" }, { 3, "fr-FR" }, { 7, "ja-JP" }, { -1, "ja-JP" } };
    for (const auto& item : cases) {
        const CCultures cultures = culturesOf(item.code, "ja-JP");
        EXPECT_EQ(cultures.culture, item.expected) << "code " << item.code;
        EXPECT_EQ(cultures.uiCulture, item.expected) << "code " << item.code;
    }
}

TEST(ServiceModule, AnotherLibraryVersionIsAnInternalError)
{
    CInternalErrorRecorder recorder;
    // The matching version must add no report, so the count of 1 after the next call comes from
    // 1107 alone.
    checkKovraVersion(1108);
    EXPECT_EQ(recorder.Count(), 0);
    checkKovraVersion(1107);
    EXPECT_EQ(recorder.Count(), 1);
}

TEST(ServiceModule, CompilerParamsKeepTheirLanguage)
{
    for (TDotNetLanguage language : { DNL_CSharp, DNL_VisualBasic, DNL_JScript })
        EXPECT_EQ(Service().CreateCompilerParams(language)->Language(), language);
}

} // namespace
} // namespace AmbrelTests
