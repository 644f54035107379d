using Ambrel.Domains;

namespace Ambrel.Interop;

/// <summary>
/// What stands behind one <see cref="CallableWrapper"/>: the script object, its domain and its members. Calls
/// run on the host's thread inside the object's domain. Disconnecting drops the object, so the domain can be
/// collected while the host still holds the native wrapper.
/// </summary>
internal sealed unsafe class ScriptObjectBinding
{
    private const int Disconnected = unchecked((int)0x80010108);
    private const int NoNamedArguments = unchecked((int)0x80020007);
    private const int InvalidArgument = unchecked((int)0x80070057);
    private const int InvalidPointer = unchecked((int)0x80004003);

    private readonly ScriptObjectWrappers owner;
    // Both go at disconnection: the members' reflection would keep the domain's code loaded.
    private volatile ScriptMembers? members;
    private volatile object? target;

    public ScriptObjectBinding(ScriptObjectWrappers owner, object target, ScriptMembers members)
    {
        this.owner = owner;
        this.target = target;
        this.members = members;
        TypeName = target.GetType().Name;
    }

    /// <summary>The script object, or null once disconnected.</summary>
    public object? Target => target;

    public string TypeName { get; }

    public void Disconnect()
    {
        target = null;
        members = null;
    }

    public void OnFinalRelease(IntPtr wrapper) => owner.OnFinalRelease(this, wrapper);

    public int GetIDsOfNames(char** names, uint count, int* ids)
    {
        if (names == null || ids == null)
            return InvalidPointer;
        object? current = target;
        ScriptMembers? currentMembers = members;
        if (current == null || currentMembers == null)
            return Disconnected;
        if (count == 0)
            return 0;
        if (names[0] == null)
            return InvalidPointer;
        ids[0] = currentMembers.IdOf(current, new string(names[0]));
        bool known = ids[0] != DispatchInterface.DispIdUnknown;
        // Parameter names are not looked up: named arguments are refused by Invoke.
        for (uint index = 1; index < count; index++)
        {
            ids[index] = DispatchInterface.DispIdUnknown;
            known = false;
        }
        return known ? 0 : HResults.UnknownName;
    }

    public int Invoke(int dispId, ushort flags, DispParams* parameters, NativeVariant* result, ExcepInfo* exception,
        uint* argumentError)
    {
        object? current = target;
        ScriptMembers? currentMembers = members;
        if (current == null || currentMembers == null || owner.Domain is not { IsUnloaded: false } domain)
            return Disconnected;
        if (parameters == null || (parameters->ArgumentCount > 0 && parameters->Arguments == null))
            return InvalidArgument;
        if (result != null)
            *result = default;
        int named = CheckNamedArguments(flags, parameters);
        if (named != 0)
            return named;

        using var scope = DomainScope.Enter(domain);
        object?[] arguments;
        try
        {
            arguments = ReadArguments(currentMembers, parameters, domain.ComObjects);
        }
        catch (DispatchError error)
        {
            return error.Report(argumentError, parameters->ArgumentCount);
        }
        object? value;
        try
        {
            value = currentMembers.Invoke(current, dispId, flags, arguments);
        }
        catch (DispatchError error)
        {
            return error.Report(argumentError, parameters->ArgumentCount);
        }
        catch (Exception failure)
        {
            return ScriptException.Report(failure, exception);
        }
        if (result == null || (flags & (DispatchInterface.PropertyPut | DispatchInterface.PropertyPutRef)) != 0)
            return 0;
        try
        {
            VariantWriter.Write(currentMembers.ResultToHost(value), result);
            return 0;
        }
        catch (Exception failure)
        {
            return ScriptException.Report(failure, exception);
        }
    }

    /// <summary>A put carries its value as the one named argument DISPID_PROPERTYPUT; nothing else is named.</summary>
    private static int CheckNamedArguments(ushort flags, DispParams* parameters)
    {
        bool isPut = (flags & (DispatchInterface.PropertyPut | DispatchInterface.PropertyPutRef)) != 0;
        uint named = parameters->NamedArgumentCount;
        if (!isPut)
            return named == 0 ? 0 : NoNamedArguments;
        if (named == 0 || parameters->ArgumentCount == 0)
            return HResults.ParameterNotFound;
        return named == 1 && parameters->NamedArgumentIds != null && parameters->NamedArgumentIds[0] == DispatchInterface.DispIdPropertyPut
            ? 0
            : NoNamedArguments;
    }

    /// <summary>The arguments in natural order (DISPPARAMS holds them last first).</summary>
    private static object?[] ReadArguments(ScriptMembers members, DispParams* parameters, ComObjectCache cache)
    {
        int count = (int)parameters->ArgumentCount;
        var arguments = new object?[count];
        for (int index = 0; index < count; index++)
        {
            try
            {
                arguments[index] = members.ArgumentFromHost(VariantConverter.ToObject(parameters->Arguments + (count - 1 - index), cache));
            }
            catch (Exception exception) when (exception is NotSupportedException or ArgumentException)
            {
                throw new DispatchError(HResults.TypeMismatch, index);
            }
        }
        return arguments;
    }
}
