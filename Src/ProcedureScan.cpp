#include "ProcedureScan.h"

#include "CallerErrors.h"
#include "CompilerParams.h"

namespace Ambrel {
namespace {

constexpr int LineBreakLength = 2;

// Moves the imports at the head of source into the unit; sets where the body begins.
void scanHeader(const CUnicodeString& source, const CCompilerParams& rules, CProcedureCompileUnit& unit)
{
    int readPosition = 0;
    int bodyStart = 0;
    int lineNumber = 1;
    bool isInsideComment = false;
    while (readPosition < source.Length()) {
        const CUnicodeString line = getNextLine(source, readPosition);
        // A line feed or carriage return on its own ends a line for the compilers, so a line
        // that holds one may hold code after a comment: it is never consumed, nothing is dropped.
        if (line.Find(u'\n') >= 0 || line.Find(u'\r') >= 0)
            break;
        const int nextPosition = readPosition + line.Length() + LineBreakLength;
        CUnicodeString code = rules.RemoveComments(line, isInsideComment);
        code.Trim();
        if (code.IsEmpty()) {
            readPosition = nextPosition;
            ++lineNumber;
            if (!isInsideComment) {
                bodyStart = nextPosition;
                unit.bodyLine = lineNumber;
            }
            continue;
        }
        const CUnicodeString imported = rules.GetImportsStatement(code);
        if (imported.IsEmpty())
            break;
        unit.imports.Add({ imported, lineNumber });
        readPosition = nextPosition;
        ++lineNumber;
        bodyStart = nextPosition;
        unit.bodyLine = lineNumber;
    }
    if (bodyStart < source.Length())
        unit.body = source.Mid(bodyStart);
}

} // namespace

CUnicodeString getNextLine(const CUnicodeString& source, int pos)
{
    const int end = source.Find(u"\r\n", pos);
    return end < 0 ? source.Mid(pos) : source.Mid(pos, end - pos);
}

CProcedureCompileUnit createCompileUnit(const CUnicodeString& source, const CArray<CScriptParam>& params,
    const CArray<CUnicodeString>& namespaces, const CCompilerParams* langParams)
{
    CProcedureCompileUnit unit;
    if (langParams == nullptr)
        ThrowInternalError(u"A procedure was scanned without its language's rules.");
    params.CopyTo(unit.params);
    for (const CUnicodeString& name : namespaces)
        unit.imports.Add({ name, 0 });
    scanHeader(source, *langParams, unit);
    return unit;
}

} // namespace Ambrel
