using System.Collections.Concurrent;
using System.Reflection;
using System.Runtime.Loader;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// The code eval and the Function constructor compiled for one script, by text, loaded into the script's load
/// context. Each compiled script holds its own as a static of its global scope class, so the code goes with the script
/// (and its domain), and nothing of it is kept by the runtime.
/// </summary>
public sealed class EvalCache
{
    internal const string OwnerTypeName = "Ambrel.JScript.Generated.GlobalScope";
    internal const string FieldName = "__evalCodes";

    /// <summary>Texts kept compiled; beyond this, further texts are compiled at each use.</summary>
    private const int CachedTexts = 1024;

    private readonly ConcurrentDictionary<string, EvalCode> _codes = new(StringComparer.Ordinal);
    private readonly AssemblyLoadContext _context;
    private readonly bool _print;
    private readonly bool _keeps;

    /// <summary>The cache of the script whose global scope class is <paramref name="owner"/>; its code has print when the script has.</summary>
    public EvalCache(Type owner, bool print)
        : this(owner.Assembly, print, keeps: true)
    {
    }

    internal EvalCache(Assembly script, bool print, bool keeps)
    {
        _context = AssemblyLoadContext.GetLoadContext(script) ?? AssemblyLoadContext.Default;
        _print = print;
        _keeps = keeps;
    }

    internal EvalCode Get(string text)
    {
        if (_codes.TryGetValue(text, out var code)) return code;
        code = Eval.Compiler.Compile(text, _context, _print);
        if (_keeps && _codes.Count < CachedTexts) _codes.TryAdd(text, code);
        return code;
    }
}
