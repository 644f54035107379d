// Diagnostics of procedures whose text leaves the generated wrapper open: each lands inside the host's
// text, none reports only the wrapper, no message quotes generated code.
#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// The expected diagnostics are the whole text Describe makes of the error list, one "line,column
// severity message" per line, so an extra, missing or reordered entry fails the case, warnings
// included.
struct CDiagnosticCase {
    const char* name;
    TDotNetLanguage language;
    const char* text;
    const char* diagnostics;
};

TEST(DiagnosticFit, ErrorsOfAnOpenTextStayInsideIt)
{
    // Columns count from 1 in the host's text. The open interpolation has 11 characters, so its
    // 1,12 is the place just past the end; the open comment stands at 1,12 because "int x = 1; "
    // takes 11 columns before it.
    const CDiagnosticCase cases[] = {
        { "open interpolation", DNL_CSharp, "var s = $\"{", "1,12 error Syntax error, '}' expected\n" },
        { "open verbatim string", DNL_CSharp, "var s = @\"abc", "1,9 error Unterminated string literal\n" },
        { "open #if", DNL_CSharp, "#if X\r\nint x = 1;", "2,11 error #endif directive expected\n" },
        { "open comment", DNL_CSharp, "int x = 1; /* open",
            "1,12 error End-of-file found, '*/' expected\n1,5 warning The variable 'x' is assigned but its value is never used\n" },
        { "open string in VB", DNL_VisualBasic, "Dim s = \"abc", "1,9 error String constants must end with a double quote.\n" },
        { "open comment in JScript", DNL_JScript, "/* abc", "1,1 error Unterminated comment\n" },
        { "open @set in JScript", DNL_JScript, "@set @x = ", "1,10 error Expected expression\n" },
        { "@set that ends with its line", DNL_JScript, "@set @x = 1 +\r\nvar y = 2;", "1,14 error Expected expression\n" },
        { "an error after blank lines", DNL_CSharp, "int x = 1;\r\n\r\nvar s = @\"abc\r\n\r\n",
            "3,9 error Unterminated string literal\n1,5 warning The variable 'x' is assigned but its value is never used\n" },
    };
    for (const CDiagnosticCase& item : cases) {
        CPtr<IDomain> domain = Service().CreateDomain(U("diagnostics"));
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(item.language);
        CArray<CCompilerError> errors;
        // A failed compilation is an empty path, with the reasons in errors.
        EXPECT_TRUE(domain->CompileProcedure(U(item.text), params.Ptr(), errors).IsEmpty()) << item.name;
        EXPECT_EQ(Describe(errors), item.diagnostics) << item.name;
    }
}

TEST(DiagnosticFit, NoMessageSpansLines)
{
    // A text that ends inside a raw string: the compiler's message would quote the wrapper's lines.
    CPtr<IDomain> domain = Service().CreateDomain(U("diagnostics"));
    CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    CArray<CCompilerError> errors;
    domain->CompileProcedure(U("var s = \"\"\"\r\nabc"), params.Ptr(), errors);
    // Without this check an empty error list would skip the loop below and the test would pass
    // having looked at nothing.
    ASSERT_GT(errors.Size(), 0) << Describe(errors);
    for (const CCompilerError& error : errors) {
        EXPECT_EQ(Utf8(error.message).find_first_of("\r\n"), std::string::npos) << Describe(errors);
        // The host's text has two lines, so a higher number would point into the wrapper.
        EXPECT_LE(error.line, 2) << Describe(errors);
    }
}

} // namespace
} // namespace AmbrelTests
