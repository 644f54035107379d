// The head of a procedure text: blank lines, comments and imports before the first line of code.
#pragma once

#include <Ambrel/DotNetSupport.h>

namespace Ambrel {

class CCompilerParams;

// The line that starts at pos: up to the next CR LF pair or to the end of the text.
CUnicodeString getNextLine(const CUnicodeString& source, int pos);

struct CNamespaceImport {
    CUnicodeString name;
    int line = 0; // 0: no line pragma
};

// A procedure as the compiler receives it: imports, class Main with Execute, the body at its line.
struct CProcedureCompileUnit {
    CArray<CNamespaceImport> imports;
    CArray<CScriptParam> params;
    CUnicodeString body;
    int bodyLine = 1;
};

// Builds the unit: the implicit namespaces first, then the imports at the head of source.
CProcedureCompileUnit createCompileUnit(const CUnicodeString& source, const CArray<CScriptParam>& params,
    const CArray<CUnicodeString>& namespaces, const CCompilerParams* langParams);

} // namespace Ambrel
