#include <string>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// "\n" in a template stands for the next break of the kind; a kind is one break per line.
std::string withBreaks(const std::string& text, const std::vector<std::string>& breaks)
{
    std::string result;
    size_t next = 0;
    for (char c : text) {
        if (c != '\n') {
            result += c;
            continue;
        }
        result += breaks[next % breaks.size()];
        ++next;
    }
    return result;
}

// Every kind of line break ends the procedure's head lines where the compiler ends them: the comment ends at
// its line, the import is recognised (StringBuilder resolves), and the error stands at the host's line 5.
TEST(LineBreaks, EveryKindEndsHeadLinesAsTheCompilerCountsThem)
{
    const struct {
        const char* name;
        std::vector<std::string> breaks;
    } kinds[] = {
        { "CR LF", { "\r\n" } },
        { "LF", { "\n" } },
        { "CR", { "\r" } },
        { "mixed", { "\n", "\r\n", "\r", "\n" } },
        { "line separator", { "\xE2\x80\xA8" } },
    };
    const struct {
        TDotNetLanguage language;
        const char* text;
        int column;
    } languages[] = {
        { DNL_CSharp, "// note\nusing System.Text;\n\nvar b = new StringBuilder();\n    undefinedName = 3;", 5 },
        { DNL_VisualBasic, "' note\nImports System.Text\n\nDim b As New StringBuilder()\n    undefinedName = 3", 5 },
        { DNL_JScript, "// note\nimport System.Text;\n\nvar b = new StringBuilder();\n    undefinedName = 3;", 5 },
    };
    const CPtr<IDomain> domain = Service().CreateDomain(U("line breaks"));
    for (const auto& language : languages) {
        const CPtr<ICompilerParams> params = Service().CreateCompilerParams(language.language);
        for (const auto& kind : kinds) {
            CArray<CCompilerError> errors;
            const std::string text = withBreaks(language.text, kind.breaks);
            EXPECT_TRUE(domain->CompileProcedure(U(text), params.Ptr(), errors).IsEmpty());
            const std::string name = std::string(kind.name) + " in language " + std::to_string(language.language);
            ASSERT_EQ(errors.Size(), 1) << name << "\n" << Describe(errors);
            EXPECT_EQ(errors[0].line, 5) << name << "\n" << Describe(errors);
            EXPECT_EQ(errors[0].column, language.column) << name << "\n" << Describe(errors);
            EXPECT_NE(Utf8(errors[0].message).find("undefinedName"), std::string::npos) << name << "\n" << Describe(errors);
        }
    }
}

// The body begins on its own line after the head, whatever ends the head's lines: it compiles and runs.
TEST(LineBreaks, AnLfOnlyProcedureWithAHeadRuns)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("lf run"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    params->AddScriptParam(ScriptParam("text", VT_BSTR));
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(
        U("// note\nusing System.Text;\nvar b = new StringBuilder(text);\nif (b.ToString() != \"x\") throw new System.Exception();"),
        params.Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(u"x"));
    EXPECT_EQ(FailureOf([&] { domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments); }),
        "no exception");
}

} // namespace
} // namespace AmbrelTests
