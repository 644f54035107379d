// Where a script's failure points: the host's text and line in the trace, nothing of the component.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Passed for both strings that follow the path in each LoadAssemblyNoLock call below.
const CUnicodeString none;
// Frame text of code compiled with CompileProcedure. The line number is appended straight after
// the trailing space, so "CodeInsideSnippet:line " plus 3 is the whole end of a frame.
const std::string SnippetFrame = "CodeInsideSnippet:line ";

// The checkout this test was built from: no text a host sees may name it.
std::string checkoutRoot()
{
    // The last "/Tests/" is the one that counts, so a checkout under a directory of the same name
    // is not cut short: "/a/Tests/b/Tests/Native/F.cpp" gives "/a/Tests/b". A path without that
    // part comes back whole.
    const std::string file = __FILE__;
    return file.substr(0, file.rfind("/Tests/"));
}

// Where a frame ending in frameEnd lies at or after from; npos when none does.
size_t findFrame(const std::string& text, const std::string& frameEnd, size_t from)
{
    // The result is the end of the match, not its start, so a caller can pass it back as from and
    // find only frames further out. A rejected match resumes one character on.
    for (size_t at = text.find(frameEnd, from); at != std::string::npos; at = text.find(frameEnd, at + 1)) {
        const size_t end = at + frameEnd.size();
        if (end == text.size() || text[end] == '\n')
            return end;
    }
    return std::string::npos;
}

// One script and the trace it has to leave. The name serves only to label failed expectations.
struct CFailureCase {
    const char* name;
    const char* text;
    // Chooses CompileAssembly over CompileProcedure, and with it how strictly expectPositions
    // looks at a frame.
    bool wholeSource;
    // The lines of the script's frames, innermost first.
    std::vector<int> lines;
};

// GoogleTest builds a fresh fixture for each test, so a domain is shared by the cases of one test
// but not between tests.
struct FailurePosition : testing::Test {
    CPtr<IDomain> domain = Service().CreateDomain(U("failures"));

    // Compiles and loads one case. A compile error is recorded with EXPECT, since ASSERT cannot be
    // used in a function that returns a value; the caller then gets a null pointer and has to
    // check it.
    CPtr<IAssembly> load(TDotNetLanguage language, const CFailureCase& item)
    {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
        CArray<CCompilerError> errors;
        const CUnicodeString path = item.wholeSource ? domain->CompileAssembly(U(item.text), params.Ptr(), errors)
                                                     : domain->CompileProcedure(U(item.text), params.Ptr(), errors);
        EXPECT_FALSE(path.IsEmpty()) << item.name << "\n" << Describe(errors);
        return path.IsEmpty() ? CPtr<IAssembly>() : domain->LoadAssemblyNoLock(path, none, none);
    }

    // The failure text of one run without arguments, or an empty string when the script did not
    // compile. It ignores item.lines, so callers that make their own checks may leave them empty.
    std::string failureOf(TDotNetLanguage language, const CFailureCase& item)
    {
        const CPtr<IAssembly> assembly = load(language, item);
        return assembly ? FailureOf([&] { assembly->Execute(CArray<CComVariant>()); }) : std::string();
    }

    // Checks that the expected lines occur in the trace in the given order. Other frames may lie
    // between them, so this proves order and presence, not an exact trace.
    void expectPositions(TDotNetLanguage language, const std::vector<CFailureCase>& cases)
    {
        for (const CFailureCase& item : cases) {
            const std::string text = failureOf(language, item);
            size_t at = 0;
            for (int line : item.lines) {
                // A whole source is matched by line number alone, a procedure also by its source
                // name.
                at = findFrame(text, (item.wholeSource ? ":line " : SnippetFrame) + std::to_string(line), at);
                EXPECT_NE(at, std::string::npos) << item.name << ": no frame at line " << line << "\n" << text;
                // Stops at the first missing frame: a search from npos finds nothing, so each
                // outer line would be reported as missing too.
                if (at == std::string::npos)
                    break;
            }
            // These three hold for each case, even when a frame was missing: no frames of the
            // component, none of reflection, and no path of the build machine.
            EXPECT_EQ(text.find("at Ambrel."), std::string::npos) << item.name << "\n" << text;
            EXPECT_EQ(text.find("System.Reflection"), std::string::npos) << item.name << "\n" << text;
            EXPECT_EQ(text.find(checkoutRoot()), std::string::npos) << item.name << "\n" << text;
        }
    }
};

TEST_F(FailurePosition, CSharpFailuresShowTheHostsLines)
{
    expectPositions(DNL_CSharp, {
        { "a body line", "throw new System.InvalidOperationException(\"x\");", false, { 1 } },
        { "after blank and comment lines", "\r\n// note\r\n\r\nint.Parse(\"x\");", false, { 4 } },
        { "after an import", "using System.Text;\r\nvar b = new StringBuilder();\r\nthrow new System.Exception(b.ToString());",
            false, { 3 } },
        { "in a lambda", "System.Action f = () =>\r\n{\r\n    throw new System.Exception(\"inner\");\r\n};\r\nf();", false,
            { 3 } },
        { "in a local function", "void Fail() => throw new System.Exception(\"local\");\r\n\r\nFail();", false, { 1, 3 } },
        { "in a static constructor", "public static class Main {\r\n  static readonly int Value = int.Parse(\"x\");\r\n"
            "  public static void Execute() { System.Console.WriteLine(Value); }\r\n}", true, { 2 } },
        { "a whole source", "public static class Main {\r\n  public static void Execute()\r\n  {\r\n"
            "    throw new System.Exception(\"whole\");\r\n  }\r\n}", true, { 4 } },
    });
}

// The lines of every frame named in text.
std::vector<int> frameLines(const std::string& text)
{
    // Here the source name does not matter: a line number from any file is collected, which lets
    // the caller notice frames outside the procedure. Text without the mark gives an empty list.
    const std::string mark = ":line ";
    std::vector<int> lines;
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        lines.push_back(std::atoi(text.c_str() + at + mark.size()));
    return lines;
}

// A check the JIT inserts (an index, a null, a division) fails at the method's first instruction,
// which lies in the wrapper around the procedure: the frame may go without a line, never with one
// the procedure does not have.
TEST_F(FailurePosition, CSharpChecksOfTheRuntimeNameNoLineOutsideTheProcedure)
{
    // No lines are expected, as the frame may lack one. Each script has three lines, which is
    // where the bound of 3 below comes from.
    const CFailureCase cases[] = {
        { "an index", "int[] a = new int[2];\r\nint i = 5;\r\na[i] = 1;", false, {} },
        { "a null", "string s = null;\r\nint k = 1;\r\nk += s.Length;", false, {} },
        { "a division", "int x = 1;\r\nint y = 0;\r\nSystem.Console.WriteLine(x / y);", false, {} },
    };
    for (const CFailureCase& item : cases) {
        const std::string text = failureOf(DNL_CSharp, item);
        // Without this the loop below would pass on a script that never failed, because text
        // without line numbers gives it nothing to check. The capital E matters: a run without
        // failure reads "no exception".
        EXPECT_NE(text.find("Exception"), std::string::npos) << item.name << "\n" << text;
        for (int line : frameLines(text))
            EXPECT_LE(line, 3) << item.name << "\n" << text;
    }
}

// The runtime's own checks, as data for the host: unoptimized code (the default) names each failing
// statement exactly, with a frame per script method; optimized code the nearest line it kept, never none.
TEST_F(FailurePosition, RuntimeChecksNameTheirStatementAsData)
{
    // Lines and columns count from 1, and the column is where the failing statement or expression
    // body starts. "  a[i] = 1;" gives 3 for its two leading spaces, and in "int At(int i) =>
    // a[i];" the body begins at 18. The VB conversion points at the declared name after "Dim ",
    // column 5.
    const struct {
        const char* name;
        TDotNetLanguage language;
        bool optimize;
        bool wholeSource;
        const char* text;
        std::vector<std::pair<int, int>> frames; // line, column; innermost first
    } cases[] = {
        { "C# index", DNL_CSharp, false, false, "var a = new int[3];\nint i = 5;\n  a[i] = 1;", { { 3, 3 } } },
        { "C# null", DNL_CSharp, false, false, "string s = null;\nint k = 1;\nk += s.Length;", { { 3, 1 } } },
        { "C# cast", DNL_CSharp, false, false, "object o = \"text\";\nint n = (int)o;", { { 2, 1 } } },
        { "C# division", DNL_CSharp, false, false, "int x = 1;\nint y = 0;\nSystem.Console.WriteLine(x / y);", { { 3, 1 } } },
        { "C# key", DNL_CSharp, false, false, "var d = new System.Collections.Generic.Dictionary<string, int>();\nint v = d[\"none\"];",
            { { 2, 1 } } },
        { "C# in a local function", DNL_CSharp, false, false, "int[] a = new int[1];\nint At(int i) => a[i];\nAt(4);",
            { { 2, 18 }, { 3, 1 } } },
        { "C# method kept, not inlined", DNL_CSharp, false, true,
            "public static class Main {\n  static int At(int[] a, int i) => a[i];\n  public static void Execute() {\n"
            "    At(new int[1], 3);\n  }\n}",
            { { 2, 36 }, { 4, 5 } } },
        { "VB index", DNL_VisualBasic, false, false, "Dim a(2) As Integer\nDim i = 5\na(i) = 1", { { 3, 1 } } },
        { "VB conversion", DNL_VisualBasic, false, false, "Dim s = \"abc\"\nDim n As Integer = CInt(s)", { { 2, 5 } } },
        { "JScript null", DNL_JScript, false, false, "var o = null;\nvar k = 1;\nk = o.x;", { { 3, 1 } } },
        { "C# index, optimized: the nearest line", DNL_CSharp, true, false, "var a = new int[3];\nint i = 5;\na[i] = 1;", { { 1, 1 } } },
    };
    for (const auto& item : cases) {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(item.language);
        // Has to precede the compile call that receives params. The cast to a reference throws if
        // the object lacks this interface, so a wrong type cannot pass unnoticed.
        dynamic_cast<ICompileOptions&>(*params).SetOptimizesCode(item.optimize);
        CArray<CCompilerError> errors;
        const CUnicodeString path = item.wholeSource ? domain->CompileAssembly(U(item.text), params.Ptr(), errors)
                                                     : domain->CompileProcedure(U(item.text), params.Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << item.name << "\n" << Describe(errors);
        const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(path, none, none);
        std::vector<std::pair<int, int>> frames;
        // Catches the exception itself instead of using FailureOf, because the frames are read
        // from the object and not from its text.
        try {
            assembly->Execute(CArray<CComVariant>());
            ADD_FAILURE() << item.name << ": no failure";
        } catch (CDotNetException* failure) {
            for (const CScriptFrame& frame : dynamic_cast<IScriptFailure&>(*failure).ScriptFrames())
                frames.emplace_back(frame.line, frame.column);
            // The exception arrives as a pointer, so the handler disposes of it. The frames were
            // copied as plain numbers before this, so the comparison below does not touch the
            // deleted object.
            failure->Delete();
        }
        // An exact comparison, unlike expectPositions: one frame too many fails as surely as one
        // missing.
        EXPECT_EQ(frames, item.frames) << item.name;
    }
}

TEST_F(FailurePosition, VisualBasicFailuresShowTheHostsLines)
{
    expectPositions(DNL_VisualBasic, {
        { "a body line", "Throw New System.InvalidOperationException(\"x\")", false, { 1 } },
        { "after blank and comment lines", "\r\n' note\r\n\r\nInteger.Parse(\"x\")", false, { 4 } },
        { "after an import", "Imports System.Text\r\nDim b As New StringBuilder()\r\nThrow New System.Exception(b.ToString())",
            false, { 3 } },
        { "in a lambda", "Dim f As System.Action = Sub()\r\n    Throw New System.Exception(\"inner\")\r\nEnd Sub\r\nf()", false,
            { 2 } },
        { "a whole source", "Public Class Main\r\n  Public Shared Sub Execute()\r\n    Throw New System.Exception(\"whole\")\r\n"
            "  End Sub\r\nEnd Class", true, { 3 } },
    });
}

TEST_F(FailurePosition, JScriptFailuresShowTheHostsLines)
{
    expectPositions(DNL_JScript, {
        { "a thrown value", "throw \"boom\";", false, { 1 } },
        { "after blank and comment lines", "\r\n// note\r\n\r\nthrow new Error(\"e\");", false, { 4 } },
        { "after an import", "import System.Text;\r\nvar b = new StringBuilder();\r\nSystem.Int32.Parse(\"zz\");", false, { 3 } },
        { "a type error", "var q = 1;\r\nvar o = null;\r\n\r\nif (q == 1) o.x = 1;", false, { 4 } },
        { "in a nested function", "function f() {\r\n  throw new Error(\"x\");\r\n}\r\nf();", false, { 2, 4 } },
        { "a type error after a declaration", "var o = null;\r\nvar k = o.x;", false, { 2 } },
        { "a type error in a function", "function f() {\r\n  var o = null;\r\n  return o.x;\r\n}\r\nf();", false, { 3, 5 } },
        { "a type error in a function that stores a number", "var o = null;\r\nfunction f() {\r\n  o.x = 1;\r\n  return 1;\r\n}\r\nf();",
            false, { 3, 6 } },
        { "a type error after a function expression", "var o = null;\r\nfunction f(a) {\r\n  var k = function() { return a; };\r\n"
            "  o.x = 1;\r\n  return 1;\r\n}\r\nf(2);", false, { 4, 7 } },
        { "in a function expression", "var g = function() {\r\n  throw new Error(\"x\");\r\n};\r\ng();", false, { 2, 4 } },
        { "a whole source", "class Main {\r\n  static function Execute() {\r\n    throw new Error(\"whole\");\r\n  }\r\n}", true,
            { 3 } },
    });
}

TEST_F(FailurePosition, EveryRunOfAnAssemblyFailsWithTheSameText)
{
    // The first run and the later ones enter the script through different calls; neither may show.
    const std::pair<TDotNetLanguage, CFailureCase> cases[] = {
        { DNL_CSharp, { "C#", "throw new System.InvalidOperationException(\"x\");", false, { 1 } } },
        { DNL_VisualBasic, { "VB", "Throw New System.InvalidOperationException(\"x\")", false, { 1 } } },
        { DNL_JScript, { "JScript", "var x = 1;\r\nthrow \"x\";", false, { 2 } } },
    };
    for (const auto& [language, item] : cases) {
        const CPtr<IAssembly> assembly = load(language, item);
        // load returns null after a compile error, and the lambda below would dereference it.
        ASSERT_TRUE(assembly) << item.name;
        // Executes the same loaded assembly each time; loading it anew would make every run a
        // first run.
        const auto run = [&] { return FailureOf([&] { assembly->Execute(CArray<CComVariant>()); }); };
        const std::string first = run();
        EXPECT_NE(findFrame(first, SnippetFrame + std::to_string(item.lines[0]), 0), std::string::npos) << item.name << "\n" << first;
        EXPECT_EQ(first.find("System.Reflection"), std::string::npos) << item.name << "\n" << first;
        // Comparing the complete text also catches differences that the searches above do not look
        // for.
        for (int again = 0; again < 2; ++again)
            EXPECT_EQ(run(), first) << item.name;
    }
}

TEST_F(FailurePosition, AHostCallbackThatFailsIsReportedAtTheScriptsCall)
{
    // Host → script → host: the host's failure comes back with the script's frame. The late-bound
    // calls of VB and JScript leave the runtime no line for their call site yet.
    CTestAutomationObject host;
    const struct {
        TDotNetLanguage language;
        const char* text;
        // False asks only for the Main.Execute frame, without a line number.
        bool withLine;
    } cases[] = {
        { DNL_CSharp, "dynamic h = host;\r\n\r\nh.Fail();", true },
        { DNL_VisualBasic, "Dim x = 1\r\n\r\nhost.Fail()", false },
        { DNL_JScript, "var x = 1;\r\n\r\nhost.Fail();", false },
    };
    for (const auto& item : cases) {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(item.language);
        // The name given here is the variable the script uses. The matching argument is added
        // before Execute.
        params->AddScriptParam(ScriptParam("host", VT_UNKNOWN));
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(U(item.text), params.Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        // Loading happens inside the lambda too, so a failure there is also returned as text.
        const std::string text = FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(arguments); });
        EXPECT_NE(text.find("Boom from host"), std::string::npos) << text;
        EXPECT_NE(text.find("at Main.Execute("), std::string::npos) << text;
        if (item.withLine)
            EXPECT_NE(findFrame(text, SnippetFrame + "3", 0), std::string::npos) << text;
        EXPECT_EQ(text.find("at Ambrel."), std::string::npos) << text;
    }
    // The domain belongs to the fixture and outlives host, which is a local of this test. The
    // domain is therefore told to let go of the object while it still exists.
    CArray<CComPtr<IUnknown>> objects;
    objects.Add(CComPtr<IUnknown>(&host));
    domain->ReleaseCOMObjects(objects);
}

// Only the first line, the message, must be free of the source name; the frames below it may carry
// it. The message still has to quote the thrown value.
TEST_F(FailurePosition, JScriptMessagesNameNoGeneratedFile)
{
    const std::string text = failureOf(DNL_JScript, { "thrown", "var x = 1;\r\nthrow \"boom\";", false, { 2 } });
    const std::string message = text.substr(0, text.find('\n'));
    EXPECT_NE(message.find("\"boom\""), std::string::npos) << text;
    EXPECT_EQ(message.find("CodeInsideSnippet"), std::string::npos) << text;
}

TEST_F(FailurePosition, ARunawayRecursionIsToldInFewLines)
{
    const std::string text = failureOf(DNL_CSharp, { "recursion", "int F(int n) { return F(n + 1) + 1; }\r\nF(0);", false, { 1 } });
    EXPECT_NE(text.find("InsufficientExecutionStackException"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("(the frame above repeats "), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(SnippetFrame + "2"), std::string::npos) << text.substr(0, 2000);
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 110) << text.substr(0, 2000);
}

TEST_F(FailurePosition, TextAfterANulIsCompiled)
{
    // The NUL is inside the literal, so the length is passed explicitly below; std::size also
    // counts the closing NUL, hence the minus one.
    const char16_t withNul[] = u"int x = 1;\0 garbage";
    CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    CArray<CCompilerError> errors;
    const CUnicodeString path
        = domain->CompileProcedure(CUnicodeString(withNul, static_cast<int>(std::size(withNul) - 1)), params.Ptr(), errors);
    // Text cut at the NUL would be the valid "int x = 1;" and would compile, so an empty path
    // shows that the rest was read.
    EXPECT_TRUE(path.IsEmpty());
    const std::string described = Describe(errors);
    // "int x = 1;" takes columns 1 to 10, which puts the NUL at 1,11.
    EXPECT_NE(described.find("1,11 error"), std::string::npos) << described;
    EXPECT_NE(described.find("garbage"), std::string::npos) << described;
}

} // namespace
} // namespace AmbrelTests
