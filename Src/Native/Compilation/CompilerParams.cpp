/*
 * Keeps the settings of a compilation, supplies the compiler's reference list and rewrites its
 * messages for display. The reference map serves both ends: its keys go to the compiler, and the
 * same keys are later searched for in messages and replaced by their display names.
 * AddReferencedAssembly therefore settles the form of a key once, and also maintains the flag that
 * lets message rewriting stop early. Creating an object or listing references calls the managed
 * half, so the runtime must be started first.
 */
#include "Compilation/CompilerParams.h"

#include <string>

#include "Compilation/ScriptLanguages.h"
#include "Errors/CallerErrors.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {
namespace {

using Kovra::FileSystem::TPathType;

constexpr char16_t Backslash = u'\\';

// The full path of the runtime's System assembly, asked of the runtime once per process (again only
// after a failed ask); read by every thread that compiles.
const CUnicodeString& systemAssemblyPath()
{
    // Threads that arrive during the first ask wait for it to finish. A throw leaves the static
    // uninitialised, which is why an empty answer throws here and is not stored.
    static const CUnicodeString path = [] {
        CUnicodeString found = CallManagedForString(ManagedApi().systemAssemblyPath);
        if (found.IsEmpty())
            ThrowInternalError(u"The runtime reports no location for its System assembly.");
        return found;
    }();
    return path;
}

bool hasDirectoryPart(TPathType type)
{
    return type == Kovra::FileSystem::PT_Absolute || type == Kovra::FileSystem::PT_Relative;
}

// Replaces every occurrence of path (ignoring case) by displayName; the inserted text is not searched again.
void replacePath(CUnicodeString& text, const CUnicodeString& path, const CUnicodeString& displayName)
{
    // The search resumes behind the inserted text; a display name that contains the path would
    // otherwise be found again without end. The path must not be empty.
    for (int position = text.FindNoCase(path); position >= 0;
         position = text.FindNoCase(path, position + displayName.Length()))
        text.StrReplace(position, path.Length(), displayName);
}

} // namespace

CCompilerParams::CCompilerParams(TDotNetLanguage language)
    : language(language)
{
    // The managed half decides which values are valid, so a language added through
    // AddScriptLanguage passes as well.
    if (!IsScriptLanguage(language))
        ThrowArgumentError(u"CreateCompilerParams", u"language",
            CUnicodeString::FromUtf8(std::to_string(static_cast<int>(language)))
                + u" is not a language (0 C#, 1 VB.NET, 2 JScript)");
}

CCompilerParams::~CCompilerParams() = default;

void CCompilerParams::SetMaxDiagnostics(int32_t newValue)
{
    if (newValue < 1)
        ThrowArgumentError(u"SetMaxDiagnostics", u"newValue", CUnicodeString::FromUtf8(std::to_string(newValue)) + u" is below 1");
    maxDiagnostics = newValue;
}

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
    // The list is replaced, not extended, and gets the keys without their display names.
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
    // Paths with a directory part are brought to canonical form, so that different spellings of
    // one path can share a key. A bare name such as "Helper.dll" is kept as given.
    if (hasDirectoryPart(Kovra::FileSystem::GetPathType(key)))
        key = Kovra::FileSystem::CanonicalizePath(key);
    // One displayed key without a backslash is enough to clear the flag, and nothing sets it
    // again. References without a display name don't matter, as they are not searched for in
    // messages.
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

CUnicodeString CCompilerParams::PrepareCompilerErrorMessage(const CUnicodeString& compilerError) const
{
    CUnicodeString text = compilerError;
    // While the flag holds, each path to be replaced contains a backslash, so a message without
    // one, such as "; expected", cannot contain any of them. Once "Helper.dll" has a display name,
    // this shortcut is off and messages are searched in full.
    if (displayedPathsHaveBackslash && text.Find(Backslash) < 0)
        return text;
    // Replacements build on each other in the map's order, so a later path can also match inside a
    // display name inserted for an earlier one.
    for (auto position = referencedAssemblies.GetFirstPosition(); position != nullptr;
         referencedAssemblies.GetNextPosition(position)) {
        const CUnicodeString& displayName = referencedAssemblies.GetValue(position);
        if (displayName.IsEmpty())
            continue;
        const CUnicodeString& path = referencedAssemblies.GetKey(position);
        // replacePath needs a path with at least one character to search for.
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
    GetReferencedAssemblies(references);
    const CUnicodeString& systemPath = systemAssemblyPath();
    // The early return keeps the System assembly from being listed twice when the host has already
    // added it under this path.
    for (const CUnicodeString& reference : references)
        if (reference == systemPath)
            return;
    references.Add(systemPath);
}

} // namespace Ambrel
