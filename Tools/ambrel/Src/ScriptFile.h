// Reading a script as the compiler wants it.
#pragma once

#include <optional>
#include <string>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// What changes the compile goes to the compile server too (ServerRequest.cpp).
struct CScript {
    // As given on the command line, "<stdin>" for "-"; diagnostics name it.
    std::string path;
    // What the running script knows its own file by (its stack traces, [CallerFilePath]): the absolute
    // path, "<stdin>" for "-".
    std::string name;
    Ambrel::TDotNetLanguage language = Ambrel::DNL_CSharp;
    // The file's text (UTF-8, or UTF-16 with a byte order mark) without the mark, every line end (LF, CR or CR LF) made CR LF,
    // so that the compiler counts the file's own lines; a first line starting with "#!" left empty.
    Ambrel::CUnicodeString text;
};

// In the given language, or else the one its extension names; "-" reads standard input. Throws a
// CToolError when the file cannot be read, is not UTF-8 or UTF-16 text, or its extension names no
// language.
CScript ReadScript(const std::string& path, std::optional<Ambrel::TDotNetLanguage> language);

// Throws a CToolError when the file cannot be opened for reading.
void RequireReadableFile(const std::string& path);

} // namespace AmbrelTool
