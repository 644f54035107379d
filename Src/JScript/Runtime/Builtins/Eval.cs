using System.Diagnostics;
using System.Reflection;
using System.Runtime.Loader;

namespace Ambrel.JScript.Runtime;

/// <summary>Code compiled from a string at run time: run in a scope with a receiver, it gives the value of its last expression statement.</summary>
public delegate object? EvalCode(Scope scope, object? thisValue);

/// <summary>Compiles the text of eval and of the Function constructor; the component's compile pipeline provides it.</summary>
public interface IEvalCompiler
{
    /// <summary>
    /// The compiled text, loaded into <paramref name="context"/>, with the function print if <paramref name="print"/>;
    /// a SyntaxError (a JScriptException) if it has errors.
    /// </summary>
    EvalCode Compile(string text, AssemblyLoadContext context, bool print);
}

/// <summary>
/// eval and the Function constructor: the text is compiled by the component's JScript compiler into the load context
/// of the calling script, once per text and script (<see cref="EvalCache"/>).
/// </summary>
public static class Eval
{
    private const string CompilerTypeName = "Ambrel.CodeProviders.JScriptEvalCompiler, Ambrel.Managed";

    private static readonly Lazy<IEvalCompiler?> compiler = new(() =>
        Type.GetType(CompilerTypeName, throwOnError: false) is { } type ? (IEvalCompiler?)Activator.CreateInstance(type, nonPublic: true) : null);

    internal static IEvalCompiler Compiler => compiler.Value ?? throw Errors.Error("eval needs the component's JScript compiler, which is not loaded");

    /// <summary>
    /// A call of eval by its own name: the text runs in the caller's scope (null at the top level) with the caller's
    /// this; <paramref name="codes"/> is the calling script's cache.
    /// </summary>
    public static object? Direct(object?[] arguments, Scope? scope, object? thisValue, EvalCache codes) =>
        arguments.Length > 0 && arguments[0] is string text ? codes.Get(text)(scope ?? Scope.Global, thisValue) : Arguments.Get(arguments, 0);

    /// <summary>eval called as a value: the text runs at the top level.</summary>
    internal static object? Global(object? code) => code is string text ? CallersCache().Get(text)(Scope.Global, Realm.Current.Global) : code;

    /// <summary>new Function(p1, ..., body): a function of those parameters and body at the top level.</summary>
    internal static object? NewFunction(object?[] arguments)
    {
        string parameters = string.Join(",", arguments.SkipLast(1).Select(JSConvert.ToString));
        string body = arguments.Length == 0 ? "" : JSConvert.ToString(arguments[^1]);
        return CallersCache().Get("(function anonymous(" + parameters + ") {\n" + body + "\n})")(Scope.Global, Realm.Current.Global);
    }

    // The cache of the innermost compiled script on the stack; one that keeps nothing for code of no such script.
    private static EvalCache CallersCache()
    {
        foreach (StackFrame frame in new StackTrace(2, false).GetFrames())
        {
            if (frame.GetMethod()?.Module.Assembly is { } assembly && assembly.IsDefined(typeof(JScriptAssemblyAttribute)))
            {
                return assembly.GetType(EvalCache.OwnerTypeName)?.GetField(EvalCache.FieldName, BindingFlags.NonPublic | BindingFlags.Static)?.GetValue(null) as EvalCache
                    ?? new EvalCache(assembly, print: false, keeps: false);
            }
        }
        return new EvalCache(typeof(Eval).Assembly, print: false, keeps: false);
    }
}
