namespace Ambrel.JScript.Runtime;

/// <summary>
/// The base of a property access must be an object as soon as the access itself is evaluated: after the key,
/// before an assigned value or the arguments of a call.
/// </summary>
public static class References
{
    public static object Base(object? target) => target is null or Undefined ? throw Members.NotAnObject(target) : target;

    public static T KeyOn<T>(object? target, T key) => target is null or Undefined ? throw Members.NotAnObject(target) : key;
}
