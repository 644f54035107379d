using System.CodeDom.Compiler;

namespace Ambrel.CodeProviders;

/// <summary>A provider that compiles a procedure itself, generating its source only when the compile cache cannot answer.</summary>
internal interface IProcedureCompiler
{
    CompilerResults CompileProcedure(CompilerParameters options, ProcedureText procedure);
}
