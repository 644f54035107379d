namespace Ambrel.Interop;

/// <summary>How the host reaches the members of one kind of script object by DISPID.</summary>
internal abstract class ScriptMembers
{
    /// <summary>The DISPID of <paramref name="name"/> on <paramref name="target"/>, or DISPID_UNKNOWN.</summary>
    public abstract int IdOf(object target, string name);

    /// <summary>
    /// Calls, reads or writes a member with arguments in natural order (a put's value last). A call the member
    /// refuses is a <see cref="DispatchError"/>; an exception of the script's code passes as it is.
    /// </summary>
    public abstract object? Invoke(object target, int dispId, ushort flags, object?[] arguments);

    /// <summary>An argument as the script's language sees what the host sent.</summary>
    public virtual object? ArgumentFromHost(object? value) => value;

    /// <summary>A result as the host receives it.</summary>
    public virtual object? ResultToHost(object? value) => value;

    protected static bool Allows(ushort flags, ushort kind) => (flags & kind) != 0;

    protected static bool IsPut(ushort flags) => Allows(flags, DispatchInterface.PropertyPut | DispatchInterface.PropertyPutRef);
}
