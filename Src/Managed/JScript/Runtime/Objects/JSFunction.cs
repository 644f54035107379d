namespace Ambrel.JScript.Runtime;

/// <summary>The body of a JScript function: the receiver and the arguments.</summary>
public delegate object? JSCallable(object? thisValue, object?[] arguments);

/// <summary>A JScript function value.</summary>
public class JSFunction : JSObject
{
    private readonly JSCallable _body;
    private readonly bool _hasPrototypeProperty;
    // The number of properties the last object this function constructed ended with: the next starts with that room.
    private int _instanceSize;

    public JSFunction(string name, int length, JSCallable body, bool isConstructor = true)
        : base(Realm.FunctionPrototype)
    {
        Name = name;
        Length = length;
        _body = body;
        _hasPrototypeProperty = isConstructor;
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

    public int Length { get; }

    public override string ClassName => "Function";

    private protected override bool HasOwnLookup => true;

    public virtual object? Call(object? thisValue, object?[] arguments) => _body(thisValue, arguments);

    public virtual object? Construct(object?[] arguments)
    {
        if (!_hasPrototypeProperty) throw Errors.TypeError("'" + Name + "' is not a constructor");
        var instance = new JSObject(InstancePrototype(), _instanceSize);
        object? result = Call(instance, arguments);
        _instanceSize = Math.Min(instance.PropertyCount, Shape.MaxProperties);
        return result is JSObject ? result : instance;
    }

    private JSObject InstancePrototype()
    {
        if (!base.TryGetOwn("prototype", out object? prototype))
        {
            CreatePrototype();
            base.TryGetOwn("prototype", out prototype);
        }
        return prototype as JSObject ?? Realm.ObjectPrototype;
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
public sealed class NativeConstructor : JSFunction
{
    private readonly Func<object?[], object?> _construct;

    public NativeConstructor(string name, int length, JSCallable call, Func<object?[], object?> construct, JSObject prototype)
        : base(name, length, call, isConstructor: false)
    {
        _construct = construct;
        Define("prototype", prototype, PropertyFlags.Hidden | PropertyFlags.ReadOnly);
        prototype.Define("constructor", this);
    }

    public override object? Construct(object?[] arguments) => _construct(arguments);
}
