/*
 * Compiles small C#, Visual Basic and JScript texts through the service and checks the
 * diagnostics, their positions and the output files. The tables of positions go through
 * checkProcedures, which compiles each text as a procedure body and compares what comes back with
 * the expected list. Those positions count in the host's text, not in the class wrapped around it.
 * Other tests cover errors in the wrapper itself, the limit on diagnostics, compiler codes, file
 * names, display names and whole-source compilation.
 */
#include <algorithm>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "Domains/Domain.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Line and column count from 1. The message only has to contain messagePart, so the rest of the
// compiler's wording may differ.
struct CExpected {
    int line;
    int column;
    bool isWarning;
    const char* messagePart;
};

// The expected entries stand in the order they are reported; an empty list means that the text
// must compile without even a warning.
struct CProcedureCase {
    const char* name;
    const char* text;
    std::vector<CExpected> expected;
    // Only the first diagnostic is checked: the compiler's follow-up errors may vary.
    bool firstOnly = false;
};

CPtr<ICompilerParams> paramsFor(TDotNetLanguage language)
{
    CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    CScriptParam text;
    text.name = U("text");
    text.type = VT_BSTR;
    params->AddScriptParam(text);
    return params;
}

void checkProcedures(TDotNetLanguage language, const std::vector<CProcedureCase>& cases)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("procedures"));
    // The cases share one domain and one set of parameters, so they also show that a failed
    // compilation does not spoil the next one.
    const CPtr<ICompilerParams> params = paramsFor(language);
    for (const auto& item : cases) {
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(U(item.text), params.Ptr(), errors);
        // Assertions rather than expectations, because the loop below indexes errors by the
        // expected count. A failure returns from the function, so the later cases of the table are
        // not run.
        if (item.firstOnly)
            ASSERT_GE(errors.Size(), 1) << item.name;
        else
            ASSERT_EQ(errors.Size(), static_cast<int>(item.expected.size())) << item.name << "\n" << Describe(errors);
        bool hasError = false;
        for (int i = 0; i < static_cast<int>(item.expected.size()); ++i) {
            const CExpected& expected = item.expected[static_cast<size_t>(i)];
            EXPECT_EQ(errors[i].line, expected.line) << item.name << "\n" << Describe(errors);
            EXPECT_EQ(errors[i].column, expected.column) << item.name << "\n" << Describe(errors);
            EXPECT_EQ(errors[i].isWarning, expected.isWarning) << item.name;
            EXPECT_NE(Utf8(errors[i].message).find(expected.messagePart), std::string::npos)
                << item.name << "\n" << Describe(errors);
            hasError = hasError || !expected.isWarning;
        }
        // An assembly path comes back exactly when none of the expected entries is an error; a
        // lone warning still yields an assembly.
        EXPECT_EQ(path.IsEmpty(), hasError) << item.name;
    }
}

TEST(CompileProcedure, CSharpDiagnosticsLandOnTheHostsLines)
{
    checkProcedures(DNL_CSharp,
        {
            { "clean", "var n = text.Length;", {} },
            { "first line", "int x = \"no\";", { { 1, 9, false, "Cannot implicitly convert type 'string' to 'int'" } } },
            { "third line fifth column", "int a = 1;\r\nint b = a;\r\n    undefinedName = 3;",
                { { 3, 5, false, "undefinedName" } } },
            { "after blank and comment lines", "\r\n// note\r\n\r\n    undefinedName = 3;",
                { { 4, 5, false, "undefinedName" } } },
            { "after a block comment opened on line 1", "/* a\r\nb */ undefinedName = 3;",
                { { 2, 6, false, "undefinedName" } } },
            { "error in an import at its own line", "using System.Text;\r\nusing No.Such.Space;\r\nvar b = new StringBuilder();",
                { { 2, 7, false, "'No' could not be found" } } },
            { "import after code stays in the body", "text.Trim();\r\nusing System.Text;", { { 2, 18, false, "Identifier expected" } },
                true },
            // The scan sees one line; the compiler still counts the line feed.
            { "LF line ends", "text.Trim();\nundefinedName = 3;", { { 2, 1, false, "undefinedName" } } },
            { "LF line ends after a comment", "// note\nundefinedName = 3;", { { 2, 1, false, "undefinedName" } } },
            { "CR line ends after a comment", "// note\rundefinedName = 3;", { { 2, 1, false, "undefinedName" } } },
            { "warning only", "int unused;", { { 1, 5, true, "The variable 'unused' is declared but never used" } } },
            { "empty", "", {} },
            { "only comments", "// a\r\n/* b */", {} },
            { "unclosed block comment", "/* never closed\r\nx = 1;", { { 1, 1, false, "expected" } }, true },
        });
}

TEST(CompileProcedure, VisualBasicDiagnosticsLandOnTheHostsLines)
{
    // Unlike in C#, an import that names nothing is only a warning in Visual Basic, so that row
    // still expects an assembly. Its column 9 is the first character after "Imports ". The
    // late-binding row calls a member on an Object, which Option Strict On would reject.
    checkProcedures(DNL_VisualBasic,
        {
            { "clean", "Dim n = text.Length", {} },
            { "first line", "Dim x As Integer = undefinedName", { { 1, 20, false, "undefinedName" } } },
            { "third line fifth column", "Dim a = 1\r\nDim b = a\r\n    undefinedName = 3",
                { { 3, 5, false, "undefinedName" } } },
            { "after blank and comment lines", "\r\n' note\r\n\r\n    undefinedName = 3",
                { { 4, 5, false, "undefinedName" } } },
            { "error in an import at its own line", "Imports System.Text\r\nImports No.Such.Space\r\nDim b As New StringBuilder()",
                { { 2, 9, true, "No.Such.Space" } } },
            { "late binding with Option Strict Off", "Dim o As Object = text\r\nDim n = o.Length", {} },
            { "LF line ends after a comment", "' note\nDim x As Integer = undefinedName", { { 2, 20, false, "undefinedName" } } },
        });
}

TEST(CompileProcedure, WrapperErrorsReadLineOneColumnOneWithTheirFullMessage)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("wrapper"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    CScriptParam document;
    document.name = U("doc");
    document.type = VT_DISPATCH;
    document.typeNamespace = U("Lib");
    document.typeName = U("IDoc");
    params->AddScriptParam(document);
    CArray<CCompilerError> errors;
    EXPECT_TRUE(domain->CompileProcedure(U("\r\n\r\nreturn;"), params.Ptr(), errors).IsEmpty());
    ASSERT_EQ(errors.Size(), 1) << Describe(errors);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(errors[0].column, 1);
    EXPECT_EQ(Utf8(errors[0].message),
        "The type or namespace name 'Lib' could not be found (are you missing a using directive or an assembly reference?)");
}

TEST(CompileProcedure, BadInputGivesDiagnosticsNotFailures)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("bad input"));
    std::string huge;
    for (int line = 0; line < 10000; ++line)
        huge += "text = text + \"" + std::to_string(line) + "\";\r\n";
    huge += "undefinedName = 1;";
    const struct {
        const char* name;
        std::vector<CScriptParam> params;
        std::string body;
        int line;
    } cases[] = {
        { "type with an empty namespace", { [] { CScriptParam p; p.name = U("doc"); p.type = VT_DISPATCH; p.typeName = U("IDoc"); return p; }() },
            "return;", 1 },
        { "type that names nothing", { [] { CScriptParam p; p.name = U("doc"); p.type = VT_DISPATCH; p.typeNamespace = U("Lib"); p.typeName = U("Missing"); return p; }() },
            "return;", 1 },
        { "duplicate parameter name", { [] { CScriptParam p; p.name = U("a"); p.type = VT_BSTR; return p; }(),
            [] { CScriptParam p; p.name = U("a"); p.type = VT_INT; return p; }() }, "return;", 1 },
        { "ten thousand lines", { [] { CScriptParam p; p.name = U("text"); p.type = VT_BSTR; return p; }() }, huge, 10001 },
    };
    for (const auto& item : cases) {
        // Parameters add up in the object, so each case needs a fresh one.
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
        for (const CScriptParam& param : item.params)
            params->AddScriptParam(param);
        CArray<CCompilerError> errors;
        EXPECT_TRUE(domain->CompileProcedure(U(item.body), params.Ptr(), errors).IsEmpty()) << item.name;
        ASSERT_FALSE(errors.IsEmpty()) << item.name;
        EXPECT_EQ(errors[0].line, item.line) << item.name << "\n" << Describe(errors);
    }
}

TEST(CompileProcedure, ErrorsOnEntryAreReplaced)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("entry"));
    CArray<CCompilerError> errors;
    // A stale entry: if the call appended to the array, the size below would be 2.
    errors.Add(CCompilerError());
    // The temporary parameters live until the end of the full expression, so the raw pointer holds
    // for the whole call.
    EXPECT_FALSE(domain->CompileProcedure(U("int a = 1;"), paramsFor(DNL_CSharp).Ptr(), errors).IsEmpty());
    EXPECT_EQ(errors.Size(), 1); // the unused-variable warning only
}

TEST(CompileProcedure, TheHostSetsHowManyDiagnosticsComeBack)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("limited"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    auto* options = dynamic_cast<ICompileOptions*>(params.Ptr());
    EXPECT_EQ(options->MaxDiagnostics(), 1000);
    options->SetMaxDiagnostics(2);
    CArray<CCompilerError> errors;
    // Four unknown names against a limit of 2: the first two are kept and a closing entry counts
    // the other 4 - 2 = 2, which makes three entries. The closing entry is marked as an error, not
    // a warning.
    EXPECT_TRUE(domain->CompileProcedure(U("A();\r\nB();\r\nC();\r\nD();"), params.Ptr(), errors).IsEmpty());
    ASSERT_EQ(errors.Size(), 3) << Describe(errors);
    EXPECT_EQ(errors[1].line, 2);
    EXPECT_EQ(Utf8(errors[2].message), "2 more errors and warnings are not shown: a compilation reports at most 2.");
    EXPECT_FALSE(errors[2].isWarning);
}

TEST(CompileProcedure, DiagnosticsCarryTheCompilersCodes)
{
    const struct {
        TDotNetLanguage language;
        bool wholeSource;
        const char* source;
        std::vector<std::string> codes;
    } cases[] = {
        { DNL_CSharp, false, "int unused;\nx = 1;", { "CS0168", "CS0103" } },
        { DNL_CSharp, true, "class Main { void Execute() { x = 1; } }", { "CS0103" } },
        { DNL_VisualBasic, false, "x = 1", { "BC30451" } },
        { DNL_JScript, false, "var x = ;", { "JS1015" } },
    };
    const CPtr<IDomain> domain = Service().CreateDomain(U("codes"));
    // The cast to a reference throws if the domain lacks the interface, so the test fails here
    // rather than on a null pointer.
    auto& coded = dynamic_cast<IDiagnosticCodes&>(*domain);
    for (const auto& item : cases) {
        CArray<CCompilerDiagnostic> diagnostics;
        const CPtr<ICompilerParams> params = paramsFor(item.language);
        EXPECT_TRUE((item.wholeSource ? coded.CompileAssemblyWithCodes(U(item.source), params.Ptr(), diagnostics)
                                      : coded.CompileProcedureWithCodes(U(item.source), params.Ptr(), diagnostics))
                .IsEmpty());
        std::vector<std::string> codes;
        for (const CCompilerDiagnostic& diagnostic : diagnostics)
            codes.push_back(Utf8(diagnostic.code));
        // Both lists are sorted, so the order of the diagnostics does not matter: CS0168, CS0103
        // and CS0103, CS0168 compare equal.
        std::sort(codes.begin(), codes.end());
        std::vector<std::string> expected = item.codes;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(codes, expected) << item.source;
    }
}

TEST(CompileProcedure, OutputFileNames)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("output"));
    const std::string directory = Utf8(dynamic_cast<CDomain&>(*domain).getTempDir());
    const CPtr<ICompilerParams> params = paramsFor(DNL_CSharp);
    CArray<CCompilerError> errors;

    const std::string generated = Utf8(domain->CompileProcedure(U("return;"), params.Ptr(), errors));
    EXPECT_EQ(std::filesystem::path(generated).parent_path().string(), directory);
    // Without an assembly name the file is named by a lower-case GUID with the extension .dll.
    EXPECT_TRUE(std::regex_match(std::filesystem::path(generated).filename().string(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.dll")))
        << generated;
    EXPECT_TRUE(std::filesystem::exists(generated));

    params->SetAssemblyName(U("Calc"));
    const std::string named = Utf8(domain->CompileProcedure(U("return;"), params.Ptr(), errors));
    // A given name is used as it stands, with no extension added; compiling again under it gives
    // the same path, not a new one.
    EXPECT_EQ(named, directory + "/Calc");
    EXPECT_EQ(Utf8(domain->CompileProcedure(U("return;"), params.Ptr(), errors)), named);

    EXPECT_TRUE(domain->CompileProcedure(U("broken("), params.Ptr(), errors).IsEmpty());
    EXPECT_FALSE(errors.IsEmpty());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string()[0] != '.') // the directory's owner lock
            files.push_back(entry.path().filename().string());
    }
    // The two are the GUID file and Calc: the second compilation under that name added no file,
    // and neither did the failed one.
    EXPECT_EQ(files.size(), 2u) << "a failed compilation leaves no file";
}

TEST(CompileProcedure, MessagesShowReferenceDisplayNames)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("display"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    // The compiler is expected to name each of these three missing files in its messages. The
    // first has a display name, the second none, and the third a display name that contains its
    // own path, which must be replaced once and not again inside the result.
    params->AddReferencedAssembly(U("/nonexistent/Libs/Shared.dll"), U("Shared library"));
    params->AddReferencedAssembly(U("/nonexistent/Libs/Plain.dll"), CUnicodeString());
    params->AddReferencedAssembly(U("/nonexistent/Libs/Self.dll"), U("</nonexistent/Libs/Self.dll>"));
    CArray<CCompilerError> errors;
    domain->CompileProcedure(U("return;"), params.Ptr(), errors);
    const std::string text = Describe(errors);
    EXPECT_NE(text.find("'Shared library'"), std::string::npos) << text;
    EXPECT_NE(text.find("'/nonexistent/Libs/Plain.dll'"), std::string::npos) << text;
    EXPECT_NE(text.find("'</nonexistent/Libs/Self.dll>'"), std::string::npos) << text;
    EXPECT_EQ(text.find("Shared.dll"), std::string::npos) << text;
}

TEST(CompileAssembly, PositionsAreTheCompilersOwn)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("whole"));
    CArray<CCompilerError> errors;
    const CUnicodeString source = U("public class Calc\r\n{\r\n    public int Twice(int x) => x * 2\r\n}\r\n");
    EXPECT_TRUE(domain->CompileAssembly(source, Service().CreateCompilerParams(DNL_CSharp).Ptr(), errors).IsEmpty());
    ASSERT_FALSE(errors.IsEmpty());
    EXPECT_EQ(errors[0].line, 3);
    EXPECT_EQ(errors[0].column, 37);

    const CUnicodeString vb = U("Public Class Calc\r\n    Public Function Twice(x As Integer) As Integer\r\n        Return x * 2\r\n    End Function\r\nEnd Class\r\n");
    const CUnicodeString path = domain->CompileAssembly(vb, Service().CreateCompilerParams(DNL_VisualBasic).Ptr(), errors);
    // The array still held the C# errors before this call, so a successful compilation also has to
    // empty it.
    EXPECT_TRUE(errors.IsEmpty()) << Describe(errors);
    EXPECT_EQ(Utf8(domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Info()->InternalName()),
        std::filesystem::path(Utf8(path)).stem().string());
}

} // namespace
} // namespace AmbrelTests
