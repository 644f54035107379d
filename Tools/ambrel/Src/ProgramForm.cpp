/*
 * Tells from tokens or words, without parsing, whether a source text is a whole program. C# text
 * is first cut into tokens, with comments and literals out of the way, and one pass then follows
 * its braces and parentheses to tell top-level statements from the bodies of functions and
 * lambdas. VB text is judged line by line from the first word that is not a modifier.
 */
#include "ProgramForm.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <vector>

#include "Text.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

// Bytes from 0x80 up belong to UTF-8 sequences and count as letters, so a non-ASCII name stays one
// token. The casts are needed because the character functions are undefined for negative values.
bool isIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@' || static_cast<unsigned char>(c) >= 0x80;
}

bool isIdentifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// C# tokens without comments, preprocessor lines and the content of literals: a literal is one token "\"".
class CCSharpTokens {
public:
    // Reads the whole text at once; tokens is complete when the constructor returns.
    explicit CCSharpTokens(const std::string& text)
        : text(text)
    {
        while (next())
            ;
    }

    std::vector<std::string> tokens;

private:
    // Adds one token and moves past it, or returns false at the end of the text. Steps may carry
    // the position beyond the end, so the end is tested with >=.
    bool next()
    {
        skipSpaceAndComments();
        if (at >= text.size())
            return false;
        const char c = text[at];
        // A prefix counts as a string's only when a quote or another prefix follows, so @name goes
        // on to the identifier branch.
        if (c == '"' || ((c == '@' || c == '$') && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '@' || text[at + 1] == '$'))) {
            skipString();
            tokens.push_back("\"");
        } else if (c == '\'') {
            // A backslash takes the next character with it, so '\'' is one literal. A line end
            // stops an unclosed one, which keeps the lines after it readable.
            for (++at; at < text.size() && text[at] != '\'' && text[at] != '\n'; ++at)
                if (text[at] == '\\')
                    ++at;
            ++at;
            tokens.push_back("\"");
        } else if (isIdentifierStart(c)) {
            const size_t start = c == '@' ? at + 1 : at;
            for (++at; at < text.size() && isIdentifierPart(text[at]); ++at)
                ;
            tokens.push_back(text.substr(start, at - start));
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Letters and dots belong to the number, so 0xFF and 1.5f give one token each and no
            // stray name.
            for (++at; at < text.size() && (isIdentifierPart(text[at]) || text[at] == '.'); ++at)
                ;
            tokens.push_back("0");
        } else {
            tokens.push_back(std::string(1, c));
            ++at;
        }
        return true;
    }

    void skipSpaceAndComments()
    {
        // A # begins a preprocessor line only when nothing but space stands before it on its line.
        // Later calls start in the middle of a line, so this is true at the start of the text and
        // after each newline passed here.
        bool lineStart = at == 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '\n') {
                lineStart = true;
                ++at;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at;
            } else if (c == '#' && lineStart) {
                // Stops at the newline, not after it, so that the loop sees it and the next line
                // may start with # too. Without a newline the rest of the text is skipped.
                at = std::min(text.find('\n', at), text.size());
            } else if (text.compare(at, 2, "//") == 0) {
                at = std::min(text.find('\n', at), text.size());
            } else if (text.compare(at, 2, "/*") == 0) {
                const size_t end = text.find("*/", at + 2);
                // An unclosed comment takes the rest of the text.
                at = end == std::string::npos ? text.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Regular, verbatim, interpolated and raw strings; an interpolation's holes are skipped by their braces.
    void skipString()
    {
        bool verbatim = false;
        bool interpolated = false;
        for (; text[at] != '"'; ++at) {
            verbatim |= text[at] == '@';
            interpolated |= text[at] == '$';
        }
        size_t quotes = 0;
        while (at + quotes < text.size() && text[at + quotes] == '"')
            ++quotes;
        // Three or more quotes open a raw string, which ends at the next run of as many: opened
        // with four, it can hold three in a row. Backslashes and braces mean nothing inside.
        if (quotes >= 3) {
            const size_t end = text.find(std::string(quotes, '"'), at + quotes);
            at = end == std::string::npos ? text.size() : end + quotes;
            return;
        }
        // Two quotes are an empty string. A verbatim one goes on to the loop below, where its
        // second quote closes it.
        if (quotes == 2 && !verbatim) {
            at += 2;
            return;
        }
        ++at;
        // Counts the open braces of an interpolation; a quote inside them does not end the string.
        // In $"{d["k"]}!" the brace makes it 1, the quotes around k are passed over, the closing
        // brace makes it 0 and the last quote ends the string. A doubled {{ outside a hole is text
        // and opens none. A regular string left open ends with its line.
        int holes = 0;
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '\\' && !verbatim)
                ++at;
            else if (interpolated && c == '{' && at < text.size() && text[at] == '{' && holes == 0)
                ++at;
            else if (interpolated && c == '{')
                ++holes;
            else if (interpolated && c == '}' && holes > 0)
                --holes;
            else if (c == '"' && holes == 0) {
                // In a verbatim string a doubled quote stands for one quote and does not end it.
                if (verbatim && at < text.size() && text[at] == '"')
                    ++at;
                else
                    return;
            } else if (c == '\n' && !verbatim && holes == 0)
                return;
        }
    }

    const std::string& text;
    size_t at = 0;
};

// Whether `args` after this token is the program's arguments: neither a member nor a declared name.
bool usesArgs(const std::string& previous)
{
    // Keywords after which a value follows. After another word args is taken as a declared name:
    // "int args" does not count, "return args" does, and so does "Run(args)", where the token
    // before is a parenthesis.
    static const std::set<std::string> beforeAValue = { "in", "return", "await", "throw", "yield", "case", "when", "ref", "out",
        "is", "as", "else", "do", "typeof", "nameof" };
    // A dot makes it a member; the other three end a type, as in "string[] args", "List<string>
    // args" or "string? args".
    if (previous == "." || previous == "]" || previous == ">" || previous == "?")
        return false;
    return !isIdentifierStart(previous[0]) || beforeAValue.count(previous) > 0;
}

// Returns true at the first sign of a program. Declarations count at any depth, but return and
// await only where each open brace is a block of the top-level statements, since inside a function
// or lambda they say nothing about the script.
bool isCSharpProgram(const std::string& text)
{
    const std::vector<std::string> tokens = CCSharpTokens(text).tokens;
    static const std::set<std::string> typeKeywords = { "class", "struct", "interface", "enum" };
    static const std::set<std::string> statementKeywords = { "if", "while", "for", "foreach", "using", "lock", "switch", "catch", "fixed" };
    static const std::set<std::string> blockStarts = { ";", "{", "}", ")", "else", "try", "finally", "do", "checked", "unchecked", "unsafe" };
    // Per open brace: whether it opens a block of the top-level statements; per open parenthesis, the token before it.
    std::vector<bool> braces;
    std::vector<std::string> parentheses;
    std::string lastParenthesisOwner;
    bool asyncInStatement = false;
    // Also true when no brace is open.
    const auto inStatements = [&] { return std::all_of(braces.begin(), braces.end(), [](bool code) { return code; }); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // The first token is treated as if a statement had just ended.
        const std::string previous = i > 0 ? tokens[i - 1] : ";";
        const std::string following = i + 1 < tokens.size() ? tokens[i + 1] : "";
        if (token == "namespace")
            return true;
        // After a colon, a comma or "where" the word is a generic constraint, as in "where T :
        // class", and declares nothing.
        if (typeKeywords.count(token) && previous != ":" && previous != "," && previous != "where")
            return true;
        // "record" is also an ordinary name, so it counts only with a name or a type keyword after
        // it.
        if (token == "record" && !following.empty() && (isIdentifierStart(following[0]) || following == "class" || following == "struct"))
            return true;
        if (token == "args" && usesArgs(previous))
            return true;
        if (token == "return" && following != ";" && inStatements())
            return true;
        // Marks the rest of the statement, so that the await in "f = async () => await X();" is
        // put down to the lambda and not to the script.
        if (token == "async")
            asyncInStatement = true;
        if (token == "await" && !asyncInStatement && inStatements())
            return true;
        if (token == "(") {
            parentheses.push_back(previous);
        } else if (token == ")") {
            // The token before the matching open parenthesis. For "while (Ready())" the inner pair
            // gives "Ready" and the outer one then "while", which the brace that follows is judged
            // by.
            lastParenthesisOwner = parentheses.empty() ? "" : parentheses.back();
            if (!parentheses.empty())
                parentheses.pop_back();
        } else if (token == "{") {
            // After a parenthesis the brace opens a statement block only if a statement keyword
            // owns that parenthesis: "if (x) {" does, "int F() {" does not. A lambda's brace
            // follows ">" and an array initializer's "]", so neither counts.
            const bool code = previous == ")" ? statementKeywords.count(lastParenthesisOwner) > 0 : blockStarts.count(previous) > 0 || i == 0;
            braces.push_back(code);
        } else if (token == "}") {
            if (!braces.empty())
                braces.pop_back();
        }
        // Inside parentheses the mark stays, because the statement around an async lambda's body
        // has not ended yet.
        if ((token == ";" || token == "{" || token == "}") && parentheses.empty())
            asyncInStatement = false;
    }
    return false;
}

// The words of a VB line before its comment, lower case; a string literal is one word "\"".
std::vector<std::string> visualBasicWords(const std::string& line)
{
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
        const char c = line[at];
        if (c == '\'')
            break;
        if (c == '"') {
            // A doubled quote inside the literal is passed over as a pair; a single one ends it.
            for (++at; at < line.size(); ++at)
                if (line[at] == '"' && !(at + 1 < line.size() && line[at + 1] == '"'))
                    break;
                else if (line[at] == '"')
                    ++at;
            ++at;
            words.push_back("\"");
        } else if (isIdentifierStart(c)) {
            const size_t start = at;
            for (++at; at < line.size() && isIdentifierPart(line[at]); ++at)
                ;
            // VB names ignore case, so the words are compared in lower case.
            words.push_back(LowerCase(line.substr(start, at - start)));
            // REM starts a comment too. The word itself stays in the list, where it matches no
            // keyword looked for.
            if (words.back() == "rem")
                break;
        } else {
            ++at;
        }
    }
    return words;
}

bool isVisualBasicProgram(const std::string& text)
{
    static const std::set<std::string> modifiers = { "public", "private", "friend", "protected", "partial", "shared",
        "notinheritable", "mustinherit", "overloads", "static", "async" };
    bool declaresType = false;
    bool declaresMain = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = visualBasicWords(line);
        // With the modifiers passed over, "Public Shared Sub Main" is judged by "sub" and the word
        // after it. "End Module" begins with "end" and so declares nothing.
        auto word = std::find_if(words.begin(), words.end(), [](const std::string& w) { return !modifiers.count(w); });
        if (word == words.end())
            continue;
        declaresType |= *word == "module" || *word == "class" || *word == "structure";
        declaresMain |= (*word == "sub" || *word == "function") && word + 1 != words.end() && word[1] == "main";
    }
    // Both are needed, though they may stand anywhere in the file.
    return declaresType && declaresMain;
}

} // namespace

bool IsProgram(TDotNetLanguage language, const std::string& text)
{
    switch (language) {
    case DNL_CSharp:
        return isCSharpProgram(text);
    case DNL_VisualBasic:
        return isVisualBasicProgram(text);
    default:
        return false;
    }
}

} // namespace AmbrelTool
