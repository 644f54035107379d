using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// The base of a property access must be an object as soon as the access itself is evaluated: after the key,
/// before an assigned value or the arguments of a call.
/// </summary>
/// <remarks>Not inlined: a frame of its own keeps the script's frame at the line of the access.</remarks>
public static class References
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object Base(object? target) => target is null or Undefined ? throw Members.NotAnObject(target) : target;

    /// <summary>The key of o[key] op= v and o[key]++ once the base is checked: converted once, before the value is read.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object KeyOn(object? target, object? key)
    {
        if (target is null or Undefined) throw Members.NotAnObject(target);
        return key is double or int or string ? key : JSConvert.ToPropertyKey(key);
    }
}
