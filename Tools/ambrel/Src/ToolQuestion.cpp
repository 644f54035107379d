/*
 * Loads an assembly into a domain and puts a question to it. The answer is not a return value: it
 * is gathered from what the assembly writes to a host object passed as the second argument.
 */
#include "ToolQuestion.h"

#include <filesystem>
#include <utility>

#include "HostObject.h"
#include "Text.h"

namespace AmbrelTool {

using namespace Ambrel;

CPtr<IAssembly> LoadToolAssembly(IDomain& domain, const std::string& path)
{
    // For /opt/tool/Ask.dll the call gets the whole path, "Ask.dll" and "/opt/tool".
    const std::filesystem::path file = path;
    return domain.LoadAssemblyNoLock(Utf16(file.string()), Utf16(file.filename().string()), Utf16(file.parent_path().string()));
}

std::string AskToolAssembly(IDomain& domain, IAssembly& assembly, const std::string& question, std::vector<std::string> hostArguments)
{
    CUnicodeString answer;
    // Appends to the local answer by reference, so the sink must not be written to after this
    // function returns.
    const CComPtr<IDispatch> sink = CHostObject::Create(std::move(hostArguments), [&](const CUnicodeString& text) { answer = answer + text; });
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(Utf16(question).Ptr()));
    arguments.Add(CComVariant(static_cast<IDispatch*>(sink)));
    assembly.Execute(arguments);
    CArray<CComPtr<IUnknown>> objects;
    objects.Add(CComPtr<IUnknown>(static_cast<IDispatch*>(sink)));
    domain.ReleaseCOMObjects(objects);
    return answer.ToUtf8();
}

} // namespace AmbrelTool
