using System.Runtime.Loader;
using Ambrel.JScript.Runtime;

namespace Ambrel.CodeProviders;

/// <summary>
/// Compiles the text of eval and of the Function constructor through the JScript pipeline, in memory, with the checks
/// (interrupt, time, nesting) every script gets. The JScript runtime finds it by name, as it cannot reference this assembly.
/// </summary>
internal sealed class JScriptEvalCompiler : IEvalCompiler
{
    private const string GlobalScopeType = "Ambrel.JScript.Generated.GlobalScope";

    public EvalCode Compile(string text, AssemblyLoadContext context, bool print)
    {
        var parameters = new ScriptCompilerParameters { JScriptFastMode = false, JScriptPrint = print, JScriptEvalCode = true, UseCompileCache = false };
        var output = ScriptCompiler.CompileImage(JScriptScriptLanguage.Instance, parameters, text, "eval_" + Guid.NewGuid().ToString("N"));
        if (!output.Success)
        {
            var error = output.Diagnostics.First(d => !d.IsWarning);
            throw Errors.SyntaxError(error.Text + " (line " + error.Line + " of the evaluated text)");
        }
        using var image = new MemoryStream(output.Image);
        var method = context.LoadFromStream(image).GetType(GlobalScopeType, throwOnError: true)!.GetMethod("__Eval")!;
        return method.CreateDelegate<EvalCode>();
    }
}
