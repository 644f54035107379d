using System.Collections.Concurrent;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.Loader;

namespace Ambrel.JScript.Runtime;

/// <summary>Code compiled from a string at run time: run in a scope with a receiver, it gives the value of its last expression statement.</summary>
public delegate object? EvalCode(Scope scope, object? thisValue);

/// <summary>Compiles the text of eval and of the Function constructor; the component's compile pipeline provides it.</summary>
public interface IEvalCompiler
{
    /// <summary>The compiled text, loaded into <paramref name="context"/>; a SyntaxError (a JScriptException) if it has errors.</summary>
    EvalCode Compile(string text, AssemblyLoadContext context);
}

/// <summary>eval and the Function constructor: the text is compiled by the component's JScript compiler, once per text and domain.</summary>
public static class Eval
{
    private const string CompilerTypeName = "Ambrel.CodeProviders.JScriptEvalCompiler, Ambrel.Managed";

    /// <summary>Texts kept compiled per realm; beyond this, further texts are compiled at each use.</summary>
    private const int CachedTexts = 1024;

    private static readonly Lazy<IEvalCompiler?> compiler = new(() =>
        Type.GetType(CompilerTypeName, throwOnError: false) is { } type ? (IEvalCompiler?)Activator.CreateInstance(type, nonPublic: true) : null);

    /// <summary>A call of eval by its own name: the text runs in the caller's scope (null at the top level) with the caller's this.</summary>
    public static object? Direct(object?[] arguments, Scope? scope, object? thisValue) =>
        arguments.Length > 0 && arguments[0] is string text ? Compiled(text)(scope ?? Scope.Global, thisValue) : Arguments.Get(arguments, 0);

    /// <summary>eval called as a value: the text runs at the top level.</summary>
    internal static object? Global(object? code) => code is string text ? Compiled(text)(Scope.Global, Realm.Current.Global) : code;

    /// <summary>new Function(p1, ..., body): a function of those parameters and body at the top level.</summary>
    internal static object? NewFunction(object?[] arguments)
    {
        string parameters = string.Join(",", arguments.SkipLast(1).Select(JSConvert.ToString));
        string body = arguments.Length == 0 ? "" : JSConvert.ToString(arguments[^1]);
        return Compiled("(function anonymous(" + parameters + ") {\n" + body + "\n})")(Scope.Global, Realm.Current.Global);
    }

    private static EvalCode Compiled(string text)
    {
        var cache = Realm.Current.EvalCodes;
        if (cache.TryGetValue(text, out var code)) return code;
        var eval = compiler.Value ?? throw Errors.Error("eval needs the component's JScript compiler, which is not loaded");
        code = eval.Compile(text, CallersContext());
        if (cache.Count < CachedTexts) cache.TryAdd(text, code);
        return code;
    }

    // The load context of the innermost compiled script on the stack: the code eval makes goes with it.
    private static AssemblyLoadContext CallersContext()
    {
        foreach (StackFrame frame in new StackTrace(2, false).GetFrames())
        {
            if (frame.GetMethod()?.Module.Assembly is { } assembly && assembly.IsDefined(typeof(JScriptAssemblyAttribute))
                && AssemblyLoadContext.GetLoadContext(assembly) is { } context)
            {
                return context;
            }
        }
        return AssemblyLoadContext.GetLoadContext(typeof(Eval).Assembly) ?? AssemblyLoadContext.Default;
    }
}
