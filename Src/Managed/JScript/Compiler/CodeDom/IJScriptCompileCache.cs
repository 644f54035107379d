using System.CodeDom.Compiler;

namespace Ambrel.JScript;

/// <summary>Answers a compile of the provider from earlier outputs, compiling in memory only when it has none.</summary>
public interface IJScriptCompileCache
{
    /// <param name="compile">Compiles the sources in memory into an assembly of the given name; messages name references as given.</param>
    CompilerResults Compile(CompilerParameters options, IReadOnlyList<JScriptSource> sources, Func<string, JScriptImage> compile);
}
