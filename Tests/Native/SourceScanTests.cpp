/*
 * Pins down how script source is scanned: stripping comments from a line, recognising an import
 * statement, cutting out the next line, and splitting a procedure into imports and body. The first
 * three are tested on single lines or short texts, and the last on whole sources through
 * createCompileUnit. Most tests are tables of input and expected output, run through small helpers
 * that print the failing input. Since the rules depend on the language, each table is tied to the
 * TDotNetLanguage it applies to.
 */
#include <gtest/gtest.h>

#include "CompilerParams.h"
#include "ProcedureScan.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// One line with the block comment state before and after it. The state is what carries an open
// comment from one line to the next.
struct CRemoveCase {
    const char* line;
    bool insideBefore;
    const char* expected;
    bool insideAfter;
};

void checkRemoveComments(TDotNetLanguage language, std::initializer_list<CRemoveCase> cases)
{
    const CCompilerParams params(language);
    for (const auto& item : cases) {
        // RemoveComments reads and updates this flag, so it needs a fresh variable per case and is
        // checked after the call along with the text.
        bool inside = item.insideBefore;
        EXPECT_EQ(Utf8(params.RemoveComments(U(item.line), inside)), item.expected) << item.line;
        EXPECT_EQ(inside, item.insideAfter) << item.line;
    }
}

// An empty expected string stands for a line that yields no import.
void checkImports(TDotNetLanguage language, std::initializer_list<std::pair<const char*, const char*>> cases)
{
    const CCompilerParams params(language);
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(Utf8(params.GetImportsStatement(U(line))), expected) << line;
}

TEST(SourceScan, RemoveCommentsInCSharpAndJScript)
{
    for (TDotNetLanguage language : { DNL_CSharp, DNL_JScript }) {
        checkRemoveComments(language,
            {
                { "int x; // note", false, "int x; ", false },
                { "a /* b */ c", false, "a  c", false },
                { "a /* b", false, "a ", true },
                { "still in the comment", true, "", true },
                { "b */ c", true, " c", false },
                { "x // y /* z", false, "x ", false },
                { "x /* y // z */ w", false, "x  w", false },
                { "", false, "", false },
                { "", true, "", true },
                { "x */ y /* z", true, " y ", true },
                { "/*/", false, "", true },
                { "/**/", false, "", false },
                { "s = \"http://host\";", false, "s = \"http:", false },
            });
    }
}

TEST(SourceScan, RemoveCommentsInVisualBasic)
{
    // In Visual Basic only the apostrophe cuts the line here. Block comment marks are plain text
    // and leave the state false.
    checkRemoveComments(DNL_VisualBasic,
        {
            { "Imports System ' for strings", false, "Imports System ", false },
            { "x = 1 /* y */", false, "x = 1 /* y */", false },
            { "a */ b", false, "a */ b", false },
            { "REM not a comment", false, "REM not a comment", false },
        });
}

TEST(SourceScan, ImportStatements)
{
    // The keyword matches in either case but must stand at the very start of the line, so a
    // leading blank gives no import. One closing semicolon is cut: "using System;;" leaves
    // "System;". An alias is returned whole, as "Col = System.Collections".
    checkImports(DNL_CSharp,
        {
            { "using System.Collections.Generic;", "System.Collections.Generic" },
            { "using Col = System.Collections;", "Col = System.Collections" },
            { "Using System;", "System" },
            { "using (Stream s = Open())", "" },
            { "using System;;", "System;" },
            { "using", "" },
            { "using ;", "" },
            { "usingX;", "X" },
            { "using A; using B;", "A; using B" },
            { " using System;", "" },
            { "", "" },
        });
    checkImports(DNL_JScript, { { "import System.IO;", "System.IO" }, { "important = 1;", "ant = 1" } });
    // Visual Basic lines have no semicolon to cut, and a comma-separated list comes back as one
    // string.
    checkImports(DNL_VisualBasic, { { "Imports System.Text", "System.Text" }, { "imports System, System.IO", "System, System.IO" } });
}

TEST(SourceScan, GetNextLineCutsAtCarriageReturnLineFeedOnly)
{
    // The offsets are a at 0, the line break at 1 and 2, and b at 3. Position 4 is the end of the
    // text and gives an empty line rather than a failure.
    const CUnicodeString text = U("a\r\nb");
    EXPECT_EQ(Utf8(getNextLine(text, 0)), "a");
    EXPECT_EQ(Utf8(getNextLine(text, 3)), "b");
    EXPECT_EQ(Utf8(getNextLine(text, 4)), "");
    EXPECT_EQ(Utf8(getNextLine(U("a\nb\rc"), 0)), "a\nb\rc");
    EXPECT_EQ(Utf8(getNextLine(U("\r\n\r\n"), 2)), "");
}

// The line numbers count from 1 in the original source: imports pairs each name with its line, and
// bodyLine is where the body starts.
struct CUnitCase {
    const char* name;
    TDotNetLanguage language;
    const char* source;
    std::vector<std::pair<std::string, int>> imports;
    const char* body;
    int bodyLine;
};

TEST(SourceScan, ProcedureHeaderBecomesImportsAndBody)
{
    const CUnitCase cases[] = {
        { "empty", DNL_CSharp, "", {}, "", 1 },
        { "only head", DNL_CSharp, "using System;\r\n\r\n// note\r\n", { { "System", 1 } }, "", 4 },
        { "import then code", DNL_CSharp, "using System;\r\nx = 1;", { { "System", 1 } }, "x = 1;", 2 },
        { "two blank lines", DNL_CSharp, "\r\n\r\nx = 1;\r\ny = 2;", {}, "x = 1;\r\ny = 2;", 3 },
        { "block comment closed with code", DNL_CSharp, "/* a\r\nb */ x = 1;", {}, "/* a\r\nb */ x = 1;", 1 },
        { "block comment never closed", DNL_CSharp, "/* a\r\nb\r\n", {}, "/* a\r\nb\r\n", 1 },
        { "block comment closed on its own line", DNL_CSharp, "/* a\r\nb */\r\nx;", {}, "x;", 3 },
        { "import after code stays", DNL_CSharp, "x = 1;\r\nusing System;", {}, "x = 1;\r\nusing System;", 1 },
        // A lone line feed ends a line for the compiler: such a line is kept whole in the body.
        { "LF only, comment first", DNL_CSharp, "// c\nx = 1;", {}, "// c\nx = 1;", 1 },
        { "LF only, import first", DNL_CSharp, "using System;\nx = 1;", {}, "using System;\nx = 1;", 1 },
        { "LF after CR LF lines", DNL_CSharp, "// a\r\n// b\nx = 1;", {}, "// b\nx = 1;", 2 },
        { "LF only, code", DNL_CSharp, "x = 1;\ny = 2;", {}, "x = 1;\ny = 2;", 1 },
        { "VB imports with comments", DNL_VisualBasic, "' head\r\nImports System.Text ' x\r\nDim s = 1",
            { { "System.Text", 2 } }, "Dim s = 1", 3 },
        { "JScript import", DNL_JScript, "import System.Text;\r\nvar sb = 1;", { { "System.Text", 1 } },
            "var sb = 1;", 2 },
    };
    for (const auto& item : cases) {
        const CCompilerParams params(item.language);
        CArray<CUnicodeString> implicitNamespaces;
        implicitNamespaces.Add(U("Implicit.One"));
        const CProcedureCompileUnit unit = createCompileUnit(U(item.source), CArray<CScriptParam>(), implicitNamespaces, &params);
        // Fatal on a mismatch because the checks below index into the imports. The extra 1 is the
        // implicit namespace.
        ASSERT_EQ(unit.imports.Size(), static_cast<int>(item.imports.size()) + 1) << item.name;
        EXPECT_EQ(Utf8(unit.imports[0].name), "Implicit.One");
        EXPECT_EQ(unit.imports[0].line, 0);
        for (size_t i = 0; i < item.imports.size(); ++i) {
            EXPECT_EQ(Utf8(unit.imports[static_cast<int>(i) + 1].name), item.imports[i].first) << item.name;
            EXPECT_EQ(unit.imports[static_cast<int>(i) + 1].line, item.imports[i].second) << item.name;
        }
        EXPECT_EQ(Utf8(unit.body), item.body) << item.name;
        EXPECT_EQ(unit.bodyLine, item.bodyLine) << item.name;
    }
}

TEST(SourceScan, NullLanguageParametersIsAnInternalError)
{
    // The recording handler itself throws nothing, so the test asks for two separate effects: one
    // report and an exception leaving the call.
    CInternalErrorRecorder recorder;
    EXPECT_NE(FailureOf([] { createCompileUnit(U("x"), CArray<CScriptParam>(), CArray<CUnicodeString>(), nullptr); }),
        "no exception");
    EXPECT_EQ(recorder.Count(), 1);
}

} // namespace
} // namespace AmbrelTests
