// The name a host gives a script is what the running script sees of its own file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Passed to LoadAssemblyNoLock for the two string arguments these tests have no use for.
const CUnicodeString none;

// One script and what is expected of its failure. wholeSource decides between CompileAssembly and
// CompileProcedure in compile(), and line counts from 1 within text as the host wrote it, so
// anything put around a procedure's body must not shift it.
struct CNamedScript {
    const char* name;
    TDotNetLanguage language;
    bool wholeSource;
    const char* text;
    // The failing statement's line.
    int line;
};

// What a script's failure tells the host: its plain message, its first script frame, its whole text.
struct CNamedFailure {
    std::string message;
    // Stays default-constructed when the exception carries no script frames, so the comparisons of
    // file and line then fail instead of reading a frame that is not there.
    CScriptFrame frame;
    std::string text;
};

struct ScriptName : testing::Test {
    // The fixture is built anew for each test, so the scripts of one test share this domain and
    // those of different tests do not. DoesNotMixScriptsOfTheSameName depends on that sharing.
    CPtr<IDomain> domain = Service().CreateDomain(U("named"));

    // Returns the path of the compiled assembly, or an empty string with the diagnostics in
    // errors. It loads nothing, so a test can look at diagnostics alone.
    CUnicodeString compile(const CNamedScript& script, const std::string& scriptName, CArray<CCompilerError>& errors)
    {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(script.language);
        // The script name is set through ICompileOptions, a second interface of the same parameter
        // object. The cast is to a reference, so an object without that interface throws
        // std::bad_cast here instead of giving a null pointer.
        dynamic_cast<ICompileOptions&>(*params).SetScriptName(U(scriptName));
        return script.wholeSource ? domain->CompileAssembly(U(script.text), params.Ptr(), errors)
                                  : domain->CompileProcedure(U(script.text), params.Ptr(), errors);
    }

    CNamedFailure run(const CNamedScript& script, const std::string& scriptName)
    {
        CArray<CCompilerError> errors;
        const CUnicodeString path = compile(script, scriptName, errors);
        // EXPECT_FALSE records the failure but does not leave the function, hence the separate
        // check below that keeps an empty path from being loaded.
        EXPECT_FALSE(path.IsEmpty()) << script.name << "\n" << Describe(errors);
        CNamedFailure failure;
        if (path.IsEmpty())
            return failure;
        try {
            // No arguments are passed: the procedures declare no script parameters and each whole
            // source has an Execute without any.
            domain->LoadAssemblyNoLock(path, none, none)->Execute(CArray<CComVariant>());
            ADD_FAILURE() << script.name << ": no failure";
        } catch (CDotNetException* exception) {
            // The message and the first frame are copied out before TakeMessage, which is the last
            // use of the exception here.
            failure.message = Utf8(exception->PlainMessage());
            const CArray<CScriptFrame>& frames = exception->ScriptFrames();
            if (!frames.IsEmpty())
                failure.frame = frames[0];
            failure.text = TakeMessage(exception);
        }
        return failure;
    }
};

// Each script fails with a message made of what it sees of its own file: [CallerFilePath] where the
// language has it, and the file of its own frame in `new StackTrace(true)`.
TEST_F(ScriptName, IsTheFileOfTheScriptsFramesAndCallers)
{
    // The name is only text to these tests, which create no such file. Each script must therefore
    // report exactly this string, without an extension or a directory added.
    const std::string name = "/home/user/scripts/report";
    // Scripts without a caller attribute write their frame's file twice, so that one expected
    // message, the name, a bar and the name again, fits all six.
    const CNamedScript scripts[] = {
        { "C# procedure", DNL_CSharp, false,
            "string Caller([System.Runtime.CompilerServices.CallerFilePath] string file = \"\") => file;\r\n"
            "throw new System.Exception(Caller() + \"|\" + new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName());",
            2 },
        { "C# whole source", DNL_CSharp, true,
            "public static class Main {\r\n"
            "  static string Caller([System.Runtime.CompilerServices.CallerFilePath] string file = \"\") => file;\r\n"
            "  public static void Execute() {\r\n"
            "    throw new System.Exception(Caller() + \"|\" + new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName());\r\n"
            "  }\r\n}",
            4 },
        { "VB procedure", DNL_VisualBasic, false,
            "Dim here As String = New System.Diagnostics.StackTrace(True).GetFrame(0).GetFileName()\r\n"
            "Throw New System.Exception(here & \"|\" & here)",
            2 },
        { "VB whole source", DNL_VisualBasic, true,
            "Public Class Main\r\n"
            "  Shared Function Caller(<System.Runtime.CompilerServices.CallerFilePath> Optional file As String = \"\") As String\r\n"
            "    Return file\r\n"
            "  End Function\r\n"
            "  Public Shared Sub Execute()\r\n"
            "    Throw New System.Exception(Caller() & \"|\" & New System.Diagnostics.StackTrace(True).GetFrame(0).GetFileName())\r\n"
            "  End Sub\r\nEnd Class",
            6 },
        { "JScript procedure", DNL_JScript, false,
            "var here = new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName();\r\n"
            "throw new System.Exception(here + \"|\" + here);",
            2 },
        { "JScript whole source", DNL_JScript, true,
            "class Main {\r\n"
            "  static function Execute() {\r\n"
            "    var here = new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName();\r\n"
            "    throw new System.Exception(here + \"|\" + here);\r\n"
            "  }\r\n}",
            4 },
    };
    for (const CNamedScript& script : scripts) {
        const CNamedFailure failure = run(script, name);
        EXPECT_EQ(failure.message, name + "|" + name) << script.name;
        EXPECT_EQ(Utf8(failure.frame.file), name) << script.name;
        // The line is that of the throw: 2 in each procedure, 4 in the C# and JScript classes, 6
        // in the VB class.
        EXPECT_EQ(failure.frame.line, script.line) << script.name;
        EXPECT_NE(failure.text.find("in " + name + ":line " + std::to_string(script.line)), std::string::npos)
            << script.name << "\n" << failure.text;
        EXPECT_EQ(failure.text.find("CodeInsideSnippet"), std::string::npos) << script.name << "\n" << failure.text;
    }
}

// Two scripts of one name in one domain keep their own lines, and one of another name its own name.
TEST_F(ScriptName, DoesNotMixScriptsOfTheSameName)
{
    const CNamedScript first = { "first", DNL_CSharp, false, "throw new System.Exception(\"first\");", 1 };
    const CNamedScript second = { "second", DNL_CSharp, false, "int x = 1;\r\n\r\nthrow new System.Exception(\"second\");", 3 };
    const CNamedFailure one = run(first, "job");
    const CNamedFailure two = run(second, "job");
    // The same text runs again under a new name, so a result kept for the text alone would still
    // answer "job".
    const CNamedFailure other = run(second, "other job");
    EXPECT_EQ(one.frame.line, 1);
    EXPECT_EQ(two.frame.line, 3);
    EXPECT_EQ(Utf8(two.frame.file), "job");
    EXPECT_EQ(Utf8(other.frame.file), "other job");
}

// Diagnostics stay in the host's lines: a name changes what the script sees, not what the compiler reports.
TEST_F(ScriptName, LeavesDiagnosticsInTheHostsLines)
{
    // Each second line uses the undeclared y, which is its fifth character.
    const CNamedScript scripts[] = {
        { "C#", DNL_CSharp, false, "int x = 1;\r\nx = y;", 2 },
        { "VB", DNL_VisualBasic, false, "Dim x As Integer = 1\r\nx = y", 2 },
        { "JScript", DNL_JScript, false, "var x = 1;\r\nx = y;", 2 },
    };
    for (const CNamedScript& script : scripts) {
        CArray<CCompilerError> errors;
        EXPECT_TRUE(compile(script, "/scripts/broken", errors).IsEmpty()) << script.name;
        // Guards errors[0] below. A failed ASSERT leaves the whole test, so the languages after
        // this one are then not tried.
        ASSERT_FALSE(errors.IsEmpty()) << script.name;
        EXPECT_EQ(errors[0].line, script.line) << script.name << "\n" << Describe(errors);
        EXPECT_GT(errors[0].column, 1) << script.name << "\n" << Describe(errors);
    }
}

} // namespace
} // namespace AmbrelTests
