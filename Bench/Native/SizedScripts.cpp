/*
 * Generates the text by repeating one ten-line block per language, numbering each copy. A
 * procedure is the bare blocks in sequence, while a source wraps each block in a method of its own
 * inside one class. Key and text follow from language, form and line count alone, so equal scripts
 * give equal texts in every run.
 */
#include "SizedScripts.h"

#include <string_view>

namespace AmbrelBench {
namespace {

// Must equal the line count of both blocks below, or the generated sizes no longer fit their keys.
constexpr int BlockLines = 10;

// Replaces every '#' of the pattern with the block's number, so that each block has its own variables.
std::string numbered(std::string_view pattern, int number)
{
    // For block 12, "a# += s#" becomes "a12 += s12". The '#' in "text.Length * #" turns into a
    // plain factor, so a pattern cannot use '#' for anything else.
    const std::string digits = std::to_string(number);
    std::string text;
    for (const char c : pattern) {
        if (c == '#')
            text += digits;
        else
            text += c;
    }
    return text;
}

// Ten lines, the body's indentation left to the caller.
constexpr std::string_view CSharpBlock = R"(int a# = text.Length * # + 7;
string s# = text.Trim().ToUpperInvariant();
if (a# % 3 == 0)
{
    s# = s#.Replace("A", "b") + a#.ToString();
}
for (int i# = 0; i# < 3; i#++)
    a# += s#.IndexOf('B') + i#;
double d# = System.Math.Sqrt(a#) * 1.5;
text = s#.Substring(0, System.Math.Min(s#.Length, 20)) + d#;
)";

// Mirrors the C# block step by step: "0 To 2" includes its end and so runs three times like "i <
// 3", and "B"c is a character like 'B'.
constexpr std::string_view VisualBasicBlock = R"(Dim a# As Integer = text.Length * # + 7
Dim s# As String = text.Trim().ToUpperInvariant()
If a# Mod 3 = 0 Then
    s# = s#.Replace("A", "b") & a#.ToString()
End If
For i# As Integer = 0 To 2
    a# += s#.IndexOf("B"c) + i#
Next
Dim d# As Double = System.Math.Sqrt(a#) * 1.5
text = s#.Substring(0, System.Math.Min(s#.Length, 20)) & d#
)";

std::string procedure(std::string_view block, int lines)
{
    std::string text;
    // Integer division drops a remainder: 1000 lines give 100 blocks, 25 would give 2, and fewer
    // than 10 an empty text.
    for (int number = 0; number < lines / BlockLines; ++number)
        text += numbered(block, number);
    return text;
}

// A class of methods of one block each: 4 lines of its own per method, 3 for the class.
std::string source(TSizedLanguage language, int lines)
{
    const bool cs = language == TSizedLanguage::CSharp;
    const std::string_view block = cs ? CSharpBlock : VisualBasicBlock;
    // The size is approximate, and the + 1 guarantees a method even for 10 lines. For 1000, 1000 /
    // 14 + 1 = 72 methods: 72 * 14 + 3 = 1011 lines in C#, but 72 * 13 + 2 = 938 in VB, which has
    // no brace lines.
    const int methods = lines / (BlockLines + 4) + 1;
    std::string text = cs ? "public class Script\n{\n" : "Public Class Script\n";
    for (int number = 0; number < methods; ++number) {
        const std::string name = "Method" + std::to_string(number);
        text += cs ? "    public static string " + name + "(string text)\n    {\n"
                   : "    Public Shared Function " + name + "(text As String) As String\n";
        text += numbered(block, number);
        text += cs ? "        return text;\n    }\n" : "        Return text\n    End Function\n";
    }
    text += cs ? "}\n" : "End Class\n";
    return text;
}

} // namespace

std::string CSizedScript::Key() const
{
    // RunSizedCompiles filters by substring, so a PART of "1000" also selects the keys ending in
    // 10000.
    return std::string(language == TSizedLanguage::CSharp ? "csharp" : "vb") + (form == TSizedForm::Procedure ? "/procedure/" : "/source/")
        + std::to_string(lines);
}

std::string CSizedScript::Text() const
{
    // The text is built anew on each call, so a timed loop should fetch it before its clock
    // starts.
    if (form == TSizedForm::Source)
        return source(language, lines);
    return procedure(language == TSizedLanguage::CSharp ? CSharpBlock : VisualBasicBlock, lines);
}

std::vector<CSizedScript> SizedScripts()
{
    std::vector<CSizedScript> scripts;
    // Sizes grow in the outermost loop, and the C# and VB scripts of one form and size are
    // neighbours.
    for (const int lines : { 10, 100, 1000, 10000 })
        for (const TSizedForm form : { TSizedForm::Procedure, TSizedForm::Source })
            for (const TSizedLanguage language : { TSizedLanguage::CSharp, TSizedLanguage::VisualBasic })
                scripts.push_back({ language, form, lines });
    return scripts;
}

} // namespace AmbrelBench
