using System.Diagnostics.CodeAnalysis;
using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// One <c>o.name</c> of the compiled code (read, written or called) with a cache of where it last found the member:
/// the shape of the object and the slot, on the object itself or on its prototype. Arrays are served too for names
/// that are neither <c>length</c> nor an index (<c>a.push</c>): those an array finds in its property map alone. A call
/// on a .NET object keeps the method it bound for the receiver's type (<see cref="ClrMethodBinding"/>), one on a string
/// the slot of String.prototype's method. Anything else
/// takes the general path of <see cref="Members"/>. A site that keeps meeting new shapes learns from only some of its misses.
/// </summary>
// The entry points are never inlined into a script: a call returns into the script's statement, so a failure keeps
// the line of its site.
public sealed class MemberSite(string name)
{
    private const uint EagerMisses = 64;
    private const uint LaterMissesPerLesson = 16;

    private readonly string _name = name;
    private readonly bool _servesArrays = name != "length" && !JSConvert.TryParseArrayIndex(name, out _);
    private ReadEntry? _read;
    private WriteEntry? _write;
    private ClrMethodBinding? _clrMethod;
    // A method of String.prototype called on a string value: the prototype as the holder, its shape and the slot.
    private ReadEntry? _stringMethod;
    private uint _misses;

    /// <summary>A slot of the object (no holder) or of its prototype, the holder, while that has the shape seen.</summary>
    private sealed record ReadEntry(Shape Shape, JSObject? Holder, Shape? HolderShape, int Slot);

    /// <summary>A writable slot of the object, or (with <c>Next</c>) the key added at the end, moving it to <c>Next</c>.</summary>
    private sealed record WriteEntry(Shape Shape, Shape? Next, int Slot);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Get(object? target, MemberSite site) =>
        JSObject.ObjectOrNull(target) is { } o && site.TryRead(o, out object? value) ? value : site.GetSlow(target);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Set(object? target, object? value, MemberSite site)
    {
        if (JSObject.ObjectOrNull(target) is { } o && site._write is { } e && ReferenceEquals(o.Shape, e.Shape))
        {
            if (e.Next is null)
            {
                o.SetSlot(e.Shape, e.Slot, value);
                return value;
            }
            if (!JSObject.ChainHasReadOnly(o.Prototype))
            {
                o.AppendSlot(e.Shape, e.Next, value);
                return value;
            }
        }
        return site.SetSlow(target, value);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Call(object? target, object?[] arguments, MemberSite site) =>
        site.TryReadFunction(target, out var f) ? f.Call(target, arguments) : site.CallSlow(target, arguments);

    /// <summary>A call of at most <see cref="JSFunction.MaxFixedArguments"/> arguments, those not passed being undefined.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Call(object? target, int count, object? a0, object? a1, object? a2, MemberSite site) =>
        site.TryReadFunction(target, out var f) ? f.Call(target, count, a0, a1, a2) : site.CallSlow(target, Arguments.Of(count, a0, a1, a2));

    /// <summary>The function the site's cache finds for the receiver: on a plain object, its prototype, or String.prototype.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    private bool TryReadFunction(object? target, [NotNullWhen(true)] out JSFunction? function)
    {
        object? value;
        bool found = JSObject.ObjectOrNull(target) is { } o ? TryRead(o, out value) : TryReadStringMethod(target, out value);
        function = found ? JSFunction.FunctionOrNull(value) : null;
        return function is not null;
    }

    private bool TryReadStringMethod(object? target, out object? value)
    {
        if (target is string && _stringMethod is { Holder: { } holder } e && ReferenceEquals(holder.Shape, e.HolderShape))
        {
            value = holder.SlotValue(e.Slot);
            return true;
        }
        value = null;
        return false;
    }

    // An undefined value takes the general path too, which then looks for .NET members that show through.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    private bool TryRead(JSObject o, out object? value)
    {
        if (_read is { } e && ReferenceEquals(o.Shape, e.Shape))
        {
            if (e.Holder is null)
            {
                value = o.SlotValue(e.Slot);
                return !ReferenceEquals(value, Undefined.Value);
            }
            if (ReferenceEquals(o.Prototype, e.Holder) && ReferenceEquals(e.Holder.Shape, e.HolderShape))
            {
                value = e.Holder.SlotValue(e.Slot);
                return !ReferenceEquals(value, Undefined.Value);
            }
        }
        value = null;
        return false;
    }

    private object? GetSlow(object? target)
    {
        if (target is JSObject o) LearnRead(o);
        return Members.GetMember(target, _name);
    }

    private object? CallSlow(object? target, object?[] arguments)
    {
        switch (target)
        {
            case JSObject o:
                LearnRead(o);
                break;
            case string when _servesArrays && ShouldLearn():
                LearnStringMethod(Realm.Current.StringPrototype);
                break;
            case not null when _clrMethod is { } bound && bound.Fits(target, arguments):
                return bound.Invoke(target, arguments);
            case not null when ShouldLearn() && ClrMethodBinding.For(target, _name, arguments) is { } binding:
                _clrMethod = binding;
                return binding.Invoke(target, arguments);
        }
        return Members.CallMember(target, _name, arguments);
    }

    private object? SetSlow(object? target, object? value)
    {
        Shape? before = (target as JSObject)?.Shape;
        object? result = Members.SetMember(target, _name, value);
        if (target is JSObject o && before is { IsExotic: false }) LearnWrite(before, o.Shape);
        return result;
    }

    private void LearnRead(JSObject o)
    {
        if (o.Shape is not { } shape || (shape.IsExotic && !(shape.IsArray && _servesArrays)) || !ShouldLearn()) return;
        int slot = shape.IndexOf(_name);
        if (slot >= 0)
        {
            _read = new ReadEntry(shape, null, null, slot);
            return;
        }
        if (o.Prototype is { Shape: { IsExotic: false } holderShape } holder && (slot = holderShape.IndexOf(_name)) >= 0)
        {
            _read = new ReadEntry(shape, holder, holderShape, slot);
        }
    }

    // String.prototype's own lookup differs from its property map only for "length" and indices, which the site
    // does not serve; a method found further up the chain is not kept.
    private void LearnStringMethod(JSObject prototype)
    {
        if (prototype.Shape is { } shape && shape.IndexOf(_name) is var slot and >= 0) _stringMethod = new ReadEntry(shape, prototype, shape, slot);
    }

    private void LearnWrite(Shape before, Shape? after)
    {
        if (after is null || !ShouldLearn()) return;
        int slot = after.IndexOf(_name);
        if (slot < 0 || (after.FlagsAt(slot) & PropertyFlags.ReadOnly) != 0) return;
        if (ReferenceEquals(before, after)) _write = new WriteEntry(after, null, slot);
        else if (slot == before.Count && after.Count == slot + 1 && after.FlagsAt(slot) == PropertyFlags.None) _write = new WriteEntry(before, after, slot);
    }

    private bool ShouldLearn()
    {
        uint misses = ++_misses;
        return misses <= EagerMisses || misses % LaterMissesPerLesson == 0;
    }
}
