#pragma once

#include <Kovra/Export.h>
#include <Kovra/StringSplit.h>
#include <Kovra/UnicodeString.h>

namespace Kovra {
namespace FileSystem {

// Lexical kinds of path text.
enum TPathType {
    PT_Empty = 0, // empty text
    PT_FileName = 1, // a bare name without any "/" (used as passed)
    PT_Absolute = 2, // begins with "/"
    PT_Url = 3, // contains "://" before any other "/" (left as it is)
    PT_Relative = 4 // a relative path with a directory part: "a/b.dll", "./x", "../x"
};

KOVRA_API TPathType GetPathType(const CUnicodeString& path);

// An absolute, lexically normal path: a relative path is joined to the current directory,
// "." and ".." are resolved, repeated and trailing "/" removed. Links are not resolved and
// the file system is not touched (except for reading the current directory).
KOVRA_API CUnicodeString CanonicalizePath(const CUnicodeString& path);

// `dir` + "/" + `name` with exactly one "/" between them; an empty `dir` or an absolute `name` gives `name`.
KOVRA_API CUnicodeString Merge(const CUnicodeString& dir, const CUnicodeString& name);

// Replaces the extension of the last path component with `ext` (given with its dot, ".pdb"),
// or appends it when there is none. The leading dot of a name like ".hidden" is not an extension.
KOVRA_API void ReplaceExt(CUnicodeString& name, const CUnicodeString& ext);

// The file name without its extension.
KOVRA_API CUnicodeString GetName(const CUnicodeString& path);
// The file name with its extension: the text after the last "/".
KOVRA_API CUnicodeString GetNameExt(const CUnicodeString& path);

// True when a regular file exists at `path` and is readable. `mode` (the access mode bits of
// the callers' platform) is accepted for compatibility and not evaluated.
KOVRA_API bool AccessFile(const CUnicodeString& path, unsigned mode);
KOVRA_API bool DirectoryExists(const CUnicodeString& path);
// True for an existing regular file.
KOVRA_API bool FileExists(const CUnicodeString& path);

} // namespace FileSystem
} // namespace Kovra
