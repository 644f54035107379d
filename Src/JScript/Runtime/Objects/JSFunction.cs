using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>The body of a JScript function: the receiver and the arguments.</summary>
public delegate object? JSCallable(object? thisValue, object?[] arguments);

/// <summary>The body of a script function of at most <see cref="JSFunction.MaxFixedArguments"/> parameters: missing arguments are undefined.</summary>
public delegate object? JSFixedCallable(object? thisValue, object? a0, object? a1, object? a2);

/// <summary>A JScript function value.</summary>
public class JSFunction : JSObject
{
    /// <summary>Calls of this many arguments or fewer pass them without an array.</summary>
    public const int MaxFixedArguments = 3;

    private readonly JSCallable _body;
    private readonly JSFixedCallable? _fixedBody;
    private readonly bool _hasPrototypeProperty;
    // The number of properties the last object this function constructed ended with: the next starts with that room.
    private int _instanceSize;
    // Where "prototype" was in the shape this function last had.
    private Shape? _prototypeShape;
    private int _prototypeSlot;

    public JSFunction(string name, int length, JSCallable body, bool isConstructor = true)
        : base(Realm.Current.FunctionPrototype)
    {
        Name = name;
        Length = length;
        _body = body;
        _hasPrototypeProperty = isConstructor;
    }

    /// <summary>A script function whose parameters are its body's own.</summary>
    public JSFunction(string name, int length, JSFixedCallable body)
        : this(name, length, (t, a) => body(t, Arguments.Get(a, 0), Arguments.Get(a, 1), Arguments.Get(a, 2)))
    {
        _fixedBody = body;
    }

    /// <summary>A named function expression, whose body refers to the function itself.</summary>
    public static JSFunction CreateSelfReferencing(string name, int length, Func<JSFunction, JSCallable> createBody)
    {
        JSFunction? self = null;
        JSCallable body = null!;
        self = new JSFunction(name, length, (t, a) => body(t, a));
        body = createBody(self);
        return self;
    }

    public string Name { get; }

    /// <summary>The value as a function; a script function without a walk of the class hierarchy.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal static JSFunction? FunctionOrNull(object? value) =>
        value is not null && value.GetType() == typeof(JSFunction) ? Unsafe.As<JSFunction>(value) : value as JSFunction;

    public int Length { get; }

    public override string ClassName => "Function";

    private protected override Shape RootShape => Shape.ExoticEmpty;

    public virtual object? Call(object? thisValue, object?[] arguments) => _body(thisValue, arguments);

    /// <summary>A call of <paramref name="count"/> arguments, those not passed being undefined.</summary>
    public object? Call(object? thisValue, int count, object? a0, object? a1, object? a2) =>
        _fixedBody is { } body ? body(thisValue, a0, a1, a2) : Call(thisValue, Arguments.Of(count, a0, a1, a2));

    public virtual object? Construct(object?[] arguments)
    {
        var instance = NewInstance();
        return Constructed(instance, Call(instance, arguments));
    }

    /// <summary><c>new</c> with <paramref name="count"/> arguments, those not passed being undefined.</summary>
    public object? Construct(int count, object? a0, object? a1, object? a2)
    {
        if (_fixedBody is null) return Construct(Arguments.Of(count, a0, a1, a2));
        var instance = NewInstance();
        return Constructed(instance, _fixedBody(instance, a0, a1, a2));
    }

    private JSObject NewInstance()
    {
        if (!_hasPrototypeProperty) throw Errors.TypeError("'" + Name + "' is not a constructor");
        return new JSObject(InstancePrototype(), _instanceSize);
    }

    private object? Constructed(JSObject instance, object? result)
    {
        _instanceSize = Math.Min(instance.PropertyCount, Shape.MaxProperties);
        return ObjectOrNull(result) is not null ? result : instance;
    }

    private JSObject InstancePrototype()
    {
        if (_prototypeShape is null || !ReferenceEquals(Shape, _prototypeShape)) FindPrototypeSlot();
        object? prototype = _prototypeSlot >= 0 ? SlotValue(_prototypeSlot) : base.TryGetOwn("prototype", out object? own) ? own : null;
        return prototype as JSObject ?? Realm.Current.ObjectPrototype;
    }

    private void FindPrototypeSlot()
    {
        if (!base.HasOwn("prototype")) CreatePrototype();
        _prototypeShape = Shape;
        _prototypeSlot = Shape?.IndexOf("prototype") ?? -1;
    }

    public override bool TryGetOwn(string key, out object? value)
    {
        if (key == "length")
        {
            value = Boxes.Number(Length);
            return true;
        }
        if (_hasPrototypeProperty && key == "prototype" && !base.HasOwn(key)) CreatePrototype();
        return base.TryGetOwn(key, out value);
    }

    public override void Put(string key, object? value)
    {
        if (key != "length") base.Put(key, value);
    }

    public override bool Delete(string key) => key != "length" && base.Delete(key);

    public override bool HasOwn(string key) => key == "length" || (_hasPrototypeProperty && key == "prototype") || base.HasOwn(key);

    private void CreatePrototype()
    {
        var prototype = new JSObject();
        prototype.Define("constructor", this);
        Define("prototype", prototype, PropertyFlags.DontDelete);
    }

    public override string ToString() => "function " + Name + "() {\n    [native code]\n}";
}

/// <summary>A built-in constructor whose <c>new</c> behaviour differs from its call.</summary>
public class NativeConstructor : JSFunction
{
    private readonly Func<object?[], object?> _construct;
    private readonly Type? _staticMembers;

    public NativeConstructor(string name, int length, JSCallable call, Func<object?[], object?> construct, JSObject prototype, Type? staticMembers = null)
        : base(name, length, call, isConstructor: false)
    {
        _construct = construct;
        _staticMembers = staticMembers;
        Define("prototype", prototype, PropertyFlags.Hidden | PropertyFlags.ReadOnly);
        prototype.Define("constructor", this);
    }

    public override Type? StaticMemberFallback => _staticMembers;

    public override object? Construct(object?[] arguments) => _construct(arguments);
}
