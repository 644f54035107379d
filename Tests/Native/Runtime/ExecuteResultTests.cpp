// What Main.Execute returns reaches the host: a number as a program's exit code, other types refused.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

// The fixture is built anew for each test, so assemblies loaded by one test are not in the domain
// of the next.
struct ExecuteResult : testing::Test {
    CPtr<IDomain> domain = Service().CreateDomain(U("results"));

    CPtr<IAssembly> load(TDotNetLanguage language, const std::string& source)
    {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileAssembly(U(source), params.Ptr(), errors);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_FALSE(path.IsEmpty()) << source << "\n" << Describe(errors);
        return domain->LoadAssemblyNoLock(path, none, none);
    }
};

// "Execute" with the given head and body in a C# class Main.
std::string csharpMain(const std::string& execute)
{
    // The text lands right after "public static", so a caller starts with the return type, or with
    // async before it.
    return "using System.Threading.Tasks;\r\npublic static class Main {\r\n  public static " + execute + "\r\n}";
}

TEST_F(ExecuteResult, IsTheNumberExecuteReturnsOrNone)
{
    const struct {
        const char* name;
        TDotNetLanguage language;
        std::string source;
        // Without a number the call must return false. That covers void, a plain Task, and an
        // object whose value turns out not to be a number, which is not a failure.
        std::optional<int32_t> number;
    } cases[] = {
        { "int", DNL_CSharp, csharpMain("int Execute() => 7;"), 7 },
        { "negative int", DNL_CSharp, csharpMain("int Execute() => -2;"), -2 },
        { "Task<int> after an await", DNL_CSharp, csharpMain("async Task<int> Execute() { await Task.Delay(5); return 9; }"), 9 },
        { "ValueTask<int>", DNL_CSharp, csharpMain("async ValueTask<int> Execute() { await Task.Yield(); return 4; }"), 4 },
        { "object holding an int", DNL_CSharp, csharpMain("object Execute() => 5;"), 5 },
        { "void", DNL_CSharp, csharpMain("void Execute() { }"), std::nullopt },
        { "Task", DNL_CSharp, csharpMain("async Task Execute() { await Task.Yield(); }"), std::nullopt },
        { "object that is not a number", DNL_CSharp, csharpMain("object Execute() => \"text\";"), std::nullopt },
        { "VB Function As Integer", DNL_VisualBasic,
            "Public Class Main\r\n  Public Shared Function Execute() As Integer\r\n    Return 3\r\n  End Function\r\nEnd Class", 3 },
        { "JScript function : int", DNL_JScript, "class Main {\r\n  static function Execute() : int { return 6; }\r\n}", 6 },
    };
    for (const auto& item : cases) {
        const CPtr<IAssembly> assembly = load(item.language, item.source);
        // No case returns -100, so a result that was left untouched cannot pass for the script's
        // number.
        int32_t result = -100;
        bool returned = false;
        // The result call belongs to an interface of its own. Casting to a reference throws
        // bad_cast if the assembly does not implement it, where a pointer would give null.
        const std::string failure = FailureOf([&] { returned = dynamic_cast<IExecuteResult&>(*assembly).ExecuteForResult({}, result); });
        EXPECT_EQ(failure, "no exception") << item.name;
        EXPECT_EQ(returned, item.number.has_value()) << item.name;
        if (item.number)
            EXPECT_EQ(result, *item.number) << item.name;
        // The same loaded assembly runs a second time through plain Execute, which must accept all
        // these return types and has no number to report.
        EXPECT_EQ(FailureOf([&] { assembly->Execute({}); }), "no exception") << item.name;
    }
}

// A type the host cannot take is refused before the script runs, by both calls.
TEST_F(ExecuteResult, OtherReturnTypesAreRefusedBeforeTheScriptRuns)
{
    // The bodies throw "ran" as soon as they start. If that text is absent from the failure, the
    // refusal came before the script's first statement.
    const char* heads[] = {
        "string Execute() { throw new System.Exception(\"ran\"); }",
        "Task<string> Execute() { throw new System.Exception(\"ran\"); }",
        "ValueTask<long> Execute() { throw new System.Exception(\"ran\"); }",
    };
    for (const char* head : heads) {
        const CPtr<IAssembly> assembly = load(DNL_CSharp, csharpMain(head));
        int32_t result = 0;
        const std::string failure = FailureOf([&] { dynamic_cast<IExecuteResult&>(*assembly).ExecuteForResult({}, result); });
        EXPECT_NE(failure.find("to run, it must return void, int, object, Task, Task<int>, ValueTask or ValueTask<int>"),
            std::string::npos) << head << "\n" << failure;
        EXPECT_EQ(failure.find("Exception: ran"), std::string::npos) << head << "\n" << failure;
        // Both ways of running must refuse with the very same text, so the host sees one message
        // whichever it calls.
        EXPECT_EQ(FailureOf([&] { assembly->Execute({}); }), failure) << head;
    }
}

} // namespace
} // namespace AmbrelTests
