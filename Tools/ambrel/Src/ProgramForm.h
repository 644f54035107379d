// Whether a script is a whole program, told from its tokens alone.
#pragma once

#include <string>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// C#: a file-based program, one that declares a namespace or a type, or whose top-level statements use
// args, return a value or await. VB: a file that declares a Module, Class or Structure and a Sub or
// Function Main. JScript has no program form. The text is read, never compiled.
bool IsProgram(Ambrel::TDotNetLanguage language, const std::string& text);

} // namespace AmbrelTool
