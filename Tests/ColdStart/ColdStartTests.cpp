// Many threads meeting a component nobody has started: each loads it, creates the service and a
// domain, compiles and runs, all at once.
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <Ambrel/DotNetSupport.h>

namespace {

using namespace Ambrel;

struct CLanguageCase {
    TDotNetLanguage language;
    const char16_t* body; // throws "seen <x>", so a run shows it ran with its own argument
};

const CLanguageCase Languages[] = {
    { DNL_CSharp, u"throw new System.Exception(\"seen \" + x);" },
    { DNL_VisualBasic, u"Throw New System.Exception(\"seen \" & x)" },
    { DNL_JScript, u"throw \"seen \" + x;" },
};

// Exceptions are thrown by pointer here, so the catcher has to release them; the text is copied
// out first, because the exception is gone after Delete.
std::string takeMessage(Kovra::CException* exception)
{
    const std::string text = exception->MessageText().ToUtf8();
    exception->Delete();
    return text;
}

// What went wrong on one thread, or "" when its script ran and threw what it should.
std::string loadCompileAndRun(int index)
{
    // Neighbouring threads get different languages: index 4 gives 4 % 3 = 1, Visual Basic, while
    // index 3 starts again at C#.
    const CLanguageCase& language = Languages[index % std::size(Languages)];
    try {
        Kovra::LoadModule(CUnicodeString::FromUtf8(AMBREL_LIBRARY_PATH));
        const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
        auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
        if (service == nullptr)
            return "the class factory gave no service";
        const CPtr<IDomain> domain = service->CreateDomain(CUnicodeString::FromUtf8("cold " + std::to_string(index)));
        const CPtr<ICompilerParams> params = service->CreateCompilerParams(language.language);
        // Turned off so that each thread compiles for itself rather than being served an earlier
        // result.
        dynamic_cast<ICompileOptions&>(*params).SetUsesCompileCache(false);
        params->AddScriptParam({ u"x", VT_I4 });
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(language.body, params.Ptr(), errors);
        if (path.IsEmpty())
            return "no assembly: " + (errors.IsEmpty() ? std::string("no diagnostics") : errors[0].message.ToUtf8());
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<int32_t>(index)));
        domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
        // Reached only when Execute returns normally, which is a failure here, since each body
        // throws.
        return "the script ran without its exception";
    } catch (CDotNetException* exception) {
        // This handler must stand before the one for Kovra::CException, the base class, which
        // would otherwise take the exception and report the expected message as a failure.
        const std::string text = takeMessage(exception);
        return text.find("seen " + std::to_string(index)) != std::string::npos ? "" : text;
    } catch (Kovra::CException* exception) {
        return takeMessage(exception);
    }
}

TEST(ColdStart, SixteenThreadsStartTheComponentCompileAndRunAtOnce)
{
    constexpr int ThreadCount = 16;
    std::latch start(ThreadCount);
    std::vector<std::string> outcomes(ThreadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < ThreadCount; ++index)
        threads.emplace_back([&, index] {
            // Holds each thread until all sixteen have arrived, so that none gets through the
            // loading before the others exist.
            start.arrive_and_wait();
            // Each thread writes only its own element of a vector that is already at full size, so
            // no lock is needed; the joins below come before the reads.
            outcomes[index] = loadCompileAndRun(index);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int index = 0; index < ThreadCount; ++index)
        EXPECT_EQ(outcomes[index], "") << "thread " << index;
}

} // namespace
