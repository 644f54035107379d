namespace Ambrel.JScript.Runtime;

/// <summary>
/// The shapes objects of one kind go through as they get the same properties in the same order, found once, so that
/// a new object takes them without looking its shape's children up. Holds shapes only.
/// </summary>
internal sealed class ShapeChain
{
    private readonly (string Key, PropertyFlags Flags)[] _properties;
    private readonly Lazy<Shape[]?> _shapes;

    public ShapeChain(Shape root, params (string Key, PropertyFlags Flags)[] properties)
    {
        _properties = properties;
        _shapes = new(() => Find(root, properties));
    }

    public int Count => _properties.Length;

    public string KeyAt(int index) => _properties[index].Key;

    public PropertyFlags FlagsAt(int index) => _properties[index].Flags;

    /// <summary>Gives an object still at the chain's root the properties with these values; false for any other object.</summary>
    public bool TryAppend(JSObject o, params ReadOnlySpan<object?> values)
    {
        if (_shapes.Value is not { } shapes || !ReferenceEquals(o.Shape, shapes[0])) return false;
        for (int i = 0; i < values.Length; i++) o.AppendSlot(shapes[i], shapes[i + 1], values[i]);
        return true;
    }

    // Null when the shape tree is full: objects then take the general path.
    private static Shape[]? Find(Shape root, (string Key, PropertyFlags Flags)[] properties)
    {
        var shapes = new Shape[properties.Length + 1];
        shapes[0] = root;
        for (int i = 0; i < properties.Length; i++)
        {
            if (shapes[i].With(properties[i].Key, properties[i].Flags) is not { } next) return null;
            shapes[i + 1] = next;
        }
        return shapes;
    }
}
