/*
 * Classifies, joins, normalises and cuts up slash-separated paths as text, without checking that
 * they exist or resolving links. The system is asked only for the current directory, when
 * CanonicalizePath gets a path that is neither absolute, empty nor a URL. The name functions share
 * lastSlash and extensionDot, so they agree on where a name and its extension begin.
 */
#include <Kovra/Array.h>
#include <Kovra/Exception.h>
#include <Kovra/FileSystem.h>
#include <Kovra/StringSplit.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace Kovra {
namespace FileSystem {

namespace {

int lastSlash(const CUnicodeString& path)
{
    for (int i = path.Length() - 1; i >= 0; i--) {
        if (path[i] == u'/') {
            return i;
        }
    }
    // Callers add one to the result, so -1 makes the name start at 0.
    return -1;
}

// Position of the extension's dot in the name `name`; -1 when it has none. Leading dots
// (".hidden") belong to the name.
int extensionDot(const CUnicodeString& name)
{
    int firstNonDot = 0;
    while (firstNonDot < name.Length() && name[firstNonDot] == u'.') {
        firstNonDot++;
    }
    // "a.tar.gz" gives 5, its last dot, while ".hidden" and ".." give -1.
    for (int i = name.Length() - 1; i > firstNonDot; i--) {
        if (name[i] == u'.') {
            return i;
        }
    }
    return -1;
}

CUnicodeString currentDirectory()
{
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means only that the buffer is too small, so it doubles from 256 to 512 and so on;
        // other errors are final.
        if (errno != ERANGE) {
            throw new CException(
                u"Cannot get the current directory: " + CUnicodeString::FromUtf8(std::strerror(errno)));
        }
        buffer.resize(buffer.size() * 2);
    }
    return CUnicodeString::FromUtf8(buffer.c_str());
}

} // namespace

TPathType GetPathType(const CUnicodeString& path)
{
    if (path.IsEmpty()) {
        return PT_Empty;
    }
    if (path[0] == u'/') {
        return PT_Absolute;
    }
    const int firstSlash = path.Find(u'/');
    if (firstSlash < 0) {
        return PT_FileName;
    }
    const int scheme = path.Find(u"://");
    if (scheme > 0 && scheme + 1 == firstSlash) {
        return PT_Url;
    }
    return PT_Relative;
}

CUnicodeString CanonicalizePath(const CUnicodeString& path)
{
    const TPathType type = GetPathType(path);
    if (type == PT_Empty || type == PT_Url) {
        return path;
    }
    const CUnicodeString absolute = type == PT_Absolute ? path : Merge(currentDirectory(), path);
    CArray<CUnicodeString> pieces;
    SplitStringsByDelimiter(pieces, absolute, u"/", false);
    CArray<CUnicodeString> normal;
    for (const CUnicodeString& piece : pieces) {
        if (piece == u"..") {
            // A ".." with nothing left to remove is dropped, so "/../a" becomes "/a" and
            // "/a/./b/../c" becomes "/a/c".
            if (!normal.IsEmpty()) {
                normal.DeleteAt(normal.Size() - 1);
            }
        } else if (piece != u".") {
            normal.Add(piece);
        }
    }
    if (normal.IsEmpty()) {
        return u"/";
    }
    CUnicodeString result;
    for (const CUnicodeString& piece : normal) {
        result += u"/" + piece;
    }
    return result;
}

CUnicodeString Merge(const CUnicodeString& dir, const CUnicodeString& name)
{
    if (dir.IsEmpty() || GetPathType(name) == PT_Absolute) {
        return name;
    }
    CUnicodeString result = dir;
    // Stopping at length 1 keeps the root: "/" and "a" give "/a", and "/d//" and "a" give "/d/a".
    while (result.Length() > 1 && result.HasSuffix(u"/")) {
        result.StrDel(result.Length() - 1, 1);
    }
    return result.HasSuffix(u"/") ? result + name : result + u"/" + name;
}

void ReplaceExt(CUnicodeString& name, const CUnicodeString& ext)
{
    // Searching only the name keeps a dot in a directory from counting: "a.b/c" with ".log"
    // becomes "a.b/c.log".
    const int nameStart = lastSlash(name) + 1;
    const int dot = extensionDot(name.Mid(nameStart));
    if (dot >= 0) {
        name.StrReplace(nameStart + dot, name.Length(), ext);
    } else {
        name += ext;
    }
}

CUnicodeString GetName(const CUnicodeString& path)
{
    const CUnicodeString nameExt = GetNameExt(path);
    const int dot = extensionDot(nameExt);
    return dot >= 0 ? nameExt.Left(dot) : nameExt;
}

CUnicodeString GetNameExt(const CUnicodeString& path)
{
    return path.Mid(lastSlash(path) + 1);
}

} // namespace FileSystem
} // namespace Kovra
