using System.Dynamic;

namespace Ambrel.Interop;

/// <summary>
/// A property of a host object that takes arguments, read without them: <c>doc.Cell[2, 3]</c> in C# and
/// <c>doc.Cell(2, 3) = x</c> in VB index it, which gets or puts the property with those arguments.
/// </summary>
internal sealed class DispatchProperty(DispatchObject owner, string name) : DynamicObject
{
    public override bool TryGetIndex(GetIndexBinder binder, object?[] indexes, out object? result)
    {
        result = owner.GetProperty(name, indexes);
        return true;
    }

    public override bool TrySetIndex(SetIndexBinder binder, object?[] indexes, object? value)
    {
        owner.SetProperty(name, indexes, value, DispatchObject.PutsByReference(binder, value));
        return true;
    }

    public override bool TryInvoke(InvokeBinder binder, object?[]? args, out object? result)
    {
        result = owner.GetProperty(name, args ?? []);
        return true;
    }

    public override string ToString() => $"property '{name}' of an automation object, which takes arguments";
}
