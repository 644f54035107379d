using System.Diagnostics;
using Ambrel.Guard;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// The built-in objects and the global object of one script domain, kept in the domain's slot. Compiled code and the
/// runtime reach the realm of the domain the thread runs script code in through <see cref="Current"/>; code that runs
/// in no domain (a library loaded by a program of its own) has one realm of its own, for the process.
/// </summary>
public sealed class Realm
{
    // The realm whose constructor runs on this thread: the objects it makes belong to it.
    [ThreadStatic]
    private static Realm? building;

    private static readonly Lazy<Realm> outsideDomains = new(() => new Realm());

    private static readonly Lazy<IReadOnlyList<string>> globalNames = new(() => [.. new Realm().Global.OwnKeysIncludingHidden()]);

    // Set once a script gives Object.prototype or Array.prototype an element ("1"): the Array methods then read
    // arrays the slow way, as they may inherit elements.
    private volatile bool _prototypesHoldElements;

    private JSFunction? _print;

    internal Realm()
    {
        Realm? outer = building;
        building = this;
        try
        {
            ObjectPrototype = new SharedPrototype(this, null);
            FunctionPrototype = new JSObject(ObjectPrototype);
            ArrayPrototype = new SharedPrototype(this, ObjectPrototype);
            StringPrototype = new StringObject(ObjectPrototype, "");
            NumberPrototype = new NumberObject(ObjectPrototype, 0);
            BooleanPrototype = new BooleanObject(ObjectPrototype, false);
            DatePrototype = new JSObject(ObjectPrototype);
            RegExpPrototype = new JSObject(ObjectPrototype);
            ErrorPrototype = new JSObject(ObjectPrototype);
            EvalErrorPrototype = new JSObject(ErrorPrototype);
            RangeErrorPrototype = new JSObject(ErrorPrototype);
            ReferenceErrorPrototype = new JSObject(ErrorPrototype);
            SyntaxErrorPrototype = new JSObject(ErrorPrototype);
            TypeErrorPrototype = new JSObject(ErrorPrototype);
            UriErrorPrototype = new JSObject(ErrorPrototype);
            Global = CreateGlobal();
            ShareAcrossThreads();
        }
        finally
        {
            building = outer;
        }
    }

    /// <summary>The realm of the domain the calling thread runs script code in.</summary>
    public static Realm Current => DomainSlot.Current?.Value as Realm ?? Find();

    /// <summary>Names of the global built-ins a script may use.</summary>
    public static IReadOnlyList<string> GlobalNames => globalNames.Value;

    public JSObject ObjectPrototype { get; }
    public JSObject FunctionPrototype { get; }
    public JSObject ArrayPrototype { get; }
    public JSObject StringPrototype { get; }
    public JSObject NumberPrototype { get; }
    public JSObject BooleanPrototype { get; }
    public JSObject DatePrototype { get; }
    public JSObject RegExpPrototype { get; }
    public JSObject ErrorPrototype { get; }
    public JSObject EvalErrorPrototype { get; }
    public JSObject RangeErrorPrototype { get; }
    public JSObject ReferenceErrorPrototype { get; }
    public JSObject SyntaxErrorPrototype { get; }
    public JSObject TypeErrorPrototype { get; }
    public JSObject UriErrorPrototype { get; }

    /// <summary>The last successful match of the realm's regular expressions, as RegExp.$1 and the others show it.</summary>
    internal RegExpStatics RegExpStatics { get; } = new();

    /// <summary>The compiled patterns of the realm's regular expressions.</summary>
    internal RegExpCache RegExps { get; } = new();

    /// <summary>The global object: built-in constructors, Math, the global functions and the global variables of scripts outside fast mode.</summary>
    public VariableObject Global { get; }


    internal bool PrototypesHoldElements => _prototypesHoldElements;

    internal void NotePrototypeElement() => _prototypesHoldElements = true;

    public static object? GetGlobal(string name) => Current.Global.Get(name);

    /// <summary>A name declared nowhere, outside fast mode: the global object's property, a ReferenceError if it has none.</summary>
    public static object? GetDeclaredGlobal(string name)
    {
        var global = Current.Global;
        return global.HasProperty(name) ? global.Get(name) : throw Errors.ReferenceError("'" + name + "' is undefined");
    }

    /// <summary>The print function of scripts compiled with it: its arguments, separated by spaces, and a line break on the standard output.</summary>
    public JSFunction Print => _print ??= new JSFunction("print", 1, (_, args) =>
    {
        Console.Out.WriteLine(string.Join(" ", args.Select(JSConvert.ToString)));
        return Undefined.Value;
    }, isConstructor: false);

    private static Realm Find()
    {
        if (building is { } made) return made;
        DomainSlot? slot = DomainSlot.Current ?? CallersSlot();
        return slot is null ? outsideDomains.Value : (Realm)slot.GetOrCreate(() => new Realm());
    }

    // Code of a domain that runs without the domain's context (on a thread started with the flow suppressed, in a
    // finalizer) belongs to the domain of its innermost frame.
    private static DomainSlot? CallersSlot()
    {
        if (!DomainSlot.AnyOwned) return null;
        foreach (StackFrame frame in new StackTrace(2, false).GetFrames())
        {
            if (frame.GetMethod()?.Module.Assembly is { } assembly && DomainSlot.Of(assembly) is { } slot) return slot;
        }
        return null;
    }

    // Every object of the realm, reached from the global object and the prototypes, becomes one that the threads of
    // the domain may change at once.
    private void ShareAcrossThreads()
    {
        var seen = new HashSet<JSObject>(ReferenceEqualityComparer.Instance);
        var pending = new Stack<JSObject>([Global, ObjectPrototype, FunctionPrototype, ArrayPrototype, StringPrototype, NumberPrototype,
            BooleanPrototype, DatePrototype, RegExpPrototype, ErrorPrototype, EvalErrorPrototype, RangeErrorPrototype,
            ReferenceErrorPrototype, SyntaxErrorPrototype, TypeErrorPrototype, UriErrorPrototype]);
        while (pending.TryPop(out JSObject? o))
        {
            if (!seen.Add(o)) continue;
            o.ShareAcrossThreads();
            foreach (string key in o.OwnKeysIncludingHidden())
            {
                if (o.TryGetOwn(key, out object? value) && value is JSObject member) pending.Push(member);
            }
        }
    }

    private VariableObject CreateGlobal()
    {
        var global = new VariableObject(ObjectPrototype);
        ObjectBuiltins.Install(this, global);
        FunctionBuiltins.Install(this, global);
        ArrayBuiltins.Install(this, global);
        StringBuiltins.Install(this, global);
        NumberBuiltins.Install(this, global);
        BooleanBuiltins.Install(this, global);
        MathBuiltins.Install(global);
        DateBuiltins.Install(this, global);
        RegExpBuiltins.Install(this, global);
        ErrorBuiltins.Install(this, global);
        EnumeratorBuiltins.Install(this, global);
        VBArrayBuiltins.Install(this, global);
        GlobalFunctions.Install(global);
        LaterEditionBuiltins.Install(this, global);
        return global;
    }
}
