#include "CompilerParams.h"

#include <string>

#include "CallerErrors.h"
#include "DotNetRuntime.h"
#include "ManagedConversion.h"

namespace Ambrel {
namespace {

using Kovra::FileSystem::TPathType;

constexpr char16_t Backslash = u'\\';

CCompilerParams::CLanguageParams languageParamsOf(TDotNetLanguage language)
{
    switch (language) {
    case DNL_CSharp:
        return { u"//", u"/*", u"*/", u"using" };
    case DNL_VisualBasic:
        return { u"'", u"", u"", u"Imports" };
    case DNL_JScript:
        return { u"//", u"/*", u"*/", u"import" };
    }
    ThrowArgumentError(u"CreateCompilerParams", u"language",
        CUnicodeString::FromUtf8(std::to_string(static_cast<int>(language)))
            + u" is not a language (0 C#, 1 VB.NET, 2 JScript)");
}

// The full path of the runtime's System assembly, asked of the runtime once per process.
CUnicodeString getSystemDllPath()
{
    static CUnicodeString path;
    if (path.IsEmpty())
        path = CallManagedForString(ManagedApi().systemAssemblyPath);
    if (path.IsEmpty())
        ThrowInternalError(u"The runtime reports no location for its System assembly.");
    return path;
}

// For the other path types the answer is false, and AddReferencedAssembly then keeps the text as
// given.
bool hasDirectoryPart(TPathType type)
{
    return type == Kovra::FileSystem::PT_Absolute || type == Kovra::FileSystem::PT_Relative;
}

// Replaces every occurrence of path (ignoring case) by displayName; the inserted text is not searched again.
void replacePath(CUnicodeString& text, const CUnicodeString& path, const CUnicodeString& displayName)
{
    // A display name may contain the path itself: after a.dll at 0 becomes "My a.dll", the search
    // resumes at 8, while a restart at 0 would find a match again without end.
    for (int position = text.FindNoCase(path); position >= 0;
         position = text.FindNoCase(path, position + displayName.Length()))
        text.StrReplace(position, path.Length(), displayName);
}

} // namespace

CCompilerParams::CCompilerParams(TDotNetLanguage language)
    : language(language)
    , languageParams(languageParamsOf(language))
{
}

CCompilerParams::~CCompilerParams() = default;

CUnicodeString CCompilerParams::CompileCacheProblem() const
{
    return CallManagedForString(ManagedApi().compileCacheProblem);
}

TDotNetLanguage CCompilerParams::Language() const
{
    return language;
}

CUnicodeString CCompilerParams::AssemblyName() const
{
    return assemblyName;
}

void CCompilerParams::SetAssemblyName(const CUnicodeString& newValue)
{
    assemblyName = newValue;
}

void CCompilerParams::GetReferencedAssemblies(CArray<CUnicodeString>& assemblies) const
{
    assemblies.DeleteAll();
    for (auto position = referencedAssemblies.GetFirstPosition(); position != nullptr;
         referencedAssemblies.GetNextPosition(position))
        assemblies.Add(referencedAssemblies.GetKey(position));
}

void CCompilerParams::AddReferencedAssembly(const CUnicodeString& assembly, const CUnicodeString& displayName)
{
    if (assembly.IsEmpty())
        ThrowArgumentError(u"AddReferencedAssembly", u"assembly", u"is empty");
    CUnicodeString key = assembly;
    if (hasDirectoryPart(Kovra::FileSystem::GetPathType(key)))
        key = Kovra::FileSystem::CanonicalizePath(key);
    if (!displayName.IsEmpty() && key.Find(Backslash) < 0)
        displayedPathsHaveBackslash = false;
    referencedAssemblies.Add(key, displayName);
}

void CCompilerParams::GetScriptParams(CArray<CScriptParam>& params) const
{
    scriptParams.CopyTo(params);
}

void CCompilerParams::SetScriptParams(const CArray<CScriptParam>& params)
{
    params.CopyTo(scriptParams);
}

void CCompilerParams::AddScriptParam(const CScriptParam& param)
{
    scriptParams.Add(param);
}

void CCompilerParams::AddImplicitIncludeNamespace(const CUnicodeString& name)
{
    implicitIncludeNamespaces.Add(name);
}

void CCompilerParams::SetImplicitIncludeNamespaces(const CArray<CUnicodeString>& list)
{
    list.CopyTo(implicitIncludeNamespaces);
}

void CCompilerParams::GetImplicitIncludeNamespaces(CArray<CUnicodeString>& list) const
{
    implicitIncludeNamespaces.CopyTo(list);
}

CUnicodeString CCompilerParams::RemoveComments(const CUnicodeString& line, bool& isInsideComment) const
{
    if (isInsideComment) {
        if (languageParams.blockCommentEnd.IsEmpty())
            ThrowInternalError(u"A block comment is open in a language without block comments.");
        const int end = line.Find(languageParams.blockCommentEnd);
        if (end < 0)
            return CUnicodeString();
        isInsideComment = false;
        return RemoveComments(line.Mid(end + languageParams.blockCommentEnd.Length()), isInsideComment);
    }
    const int blockStart
        = languageParams.blockCommentStart.IsEmpty() ? -1 : line.Find(languageParams.blockCommentStart);
    const int lineStart = line.Find(languageParams.lineComment);
    if (blockStart < 0 && lineStart < 0)
        return line;
    if (lineStart >= 0 && (blockStart < 0 || lineStart < blockStart))
        return line.Left(lineStart);
    isInsideComment = true;
    return line.Left(blockStart)
        + RemoveComments(line.Mid(blockStart + languageParams.blockCommentStart.Length()), isInsideComment);
}

CUnicodeString CCompilerParams::GetImportsStatement(const CUnicodeString& line) const
{
    const CUnicodeString& keyword = languageParams.importKeyword;
    if (line.Length() <= keyword.Length())
        return CUnicodeString();
    if (line.Left(keyword.Length()).CompareNoCase(keyword) != 0)
        return CUnicodeString();
    // A C# line such as "using (var s = Open())" acquires a resource and imports nothing, so a
    // parenthesis rules the line out.
    if (line.Find(u'(') >= 0)
        return CUnicodeString();
    // "using System.Text;" loses its semicolon, then the five letters of the keyword, and trimming
    // the space leaves System.Text.
    CUnicodeString statement = line;
    if (statement.HasSuffix(u";"))
        statement = statement.Left(statement.Length() - 1);
    CUnicodeString name = statement.Mid(keyword.Length());
    name.Trim();
    return name;
}

CUnicodeString CCompilerParams::PrepareCompilerErrorMessage(const CUnicodeString& compilerError) const
{
    CUnicodeString text = compilerError;
    if (displayedPathsHaveBackslash && text.Find(Backslash) < 0)
        return text;
    for (auto position = referencedAssemblies.GetFirstPosition(); position != nullptr;
         referencedAssemblies.GetNextPosition(position)) {
        const CUnicodeString& displayName = referencedAssemblies.GetValue(position);
        if (displayName.IsEmpty())
            continue;
        const CUnicodeString& path = referencedAssemblies.GetKey(position);
        if (path.IsEmpty())
            ThrowInternalError(u"A reference without a path has a display name.");
        replacePath(text, path, displayName);
    }
    return text;
}

CUnicodeString CCompilerParams::OutputAssembly(const CUnicodeString& dir, const CUnicodeString& defaultName) const
{
    return Kovra::FileSystem::Merge(dir, assemblyName.IsEmpty() ? defaultName : assemblyName);
}

void CCompilerParams::CompilerReferences(CArray<CUnicodeString>& references) const
{
    // This call empties the list first, so nothing the caller left in it reaches the compiler.
    GetReferencedAssemblies(references);
    const CUnicodeString systemPath = getSystemDllPath();
    for (const CUnicodeString& reference : references)
        if (reference == systemPath)
            return;
    references.Add(systemPath);
}

} // namespace Ambrel
