/*
 * Compiles a script as a procedure or a whole source, loads it and executes it with one host
 * object, giving each outcome back as text that a test can compare.
 */
#include "ScriptHosting.h"

namespace AmbrelTests {

std::string LoadScript(IDomain& domain, const CScriptSource& source, CPtr<IAssembly>& assembly)
{
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(source.language);
    CArray<CCompilerError> errors;
    CUnicodeString path;
    if (source.isWholeSource) {
        path = domain.CompileAssembly(U(source.text), params.Ptr(), errors);
    } else {
        // Only a procedure needs its parameter declared here; a whole source declares it in its
        // own Execute.
        params->AddScriptParam(source.hostWithoutTypeName ? ScriptParam("host", VT_DISPATCH)
                                                          : ScriptParam("host", VT_DISPATCH, "System", "Object"));
        path = domain.CompileProcedure(U(source.text), params.Ptr(), errors);
    }
    // An empty path means that compiling failed, and assembly is then left as the caller passed
    // it.
    if (path.IsEmpty())
        return Describe(errors);
    assembly = domain.LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    return "";
}

std::string RunScript(IDomain& domain, const CScriptSource& source, IDispatch* host)
{
    CPtr<IAssembly> assembly;
    const std::string errors = LoadScript(domain, source, assembly);
    if (!errors.empty())
        return errors;
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(host));
    return FailureOf([&] { assembly->Execute(arguments); });
}

} // namespace AmbrelTests
