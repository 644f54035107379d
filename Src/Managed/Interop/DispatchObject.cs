using System.Collections;
using System.Dynamic;
using System.Linq.Expressions;

namespace Ambrel.Interop;

/// <summary>
/// Late-bound access to a host automation object through IDispatch, for C# <c>dynamic</c>, VB late binding
/// and typed proxies. Member names are resolved case-insensitively and their DISPIDs cached. A collection
/// enumerates through its _NewEnum member.
/// </summary>
public sealed class DispatchObject : DynamicObject, IAutomationObject, IEnumerable
{
    private const ushort MethodOrGet = DispatchInterface.Method | DispatchInterface.PropertyGet;
    private static readonly DispatchMember DefaultMember = new(null, DispatchInterface.DispIdValue);

    private readonly ComReference reference;
    private readonly Dictionary<string, int> dispIds = new(StringComparer.OrdinalIgnoreCase);

    internal DispatchObject(ComReference reference) => this.reference = reference;

    /// <summary>Hands the reference to the cache for release on the domain's thread; never calls the host here.</summary>
    ~DispatchObject() => reference.Owner.OnWrapperCollected(reference);

    /// <summary>The IDispatch pointer, without an added reference.</summary>
    public IntPtr Pointer => reference.Pointer;

    ComReference IAutomationObject.Reference => reference;

    // A member that refuses to be read without arguments is a property that takes them: C# and VB index what this
    // returns (doc.Cell[2, 3], doc.Cell(2, 3) = x). One that refuses the read's type is no property, so the binder
    // may go on.
    public override bool TryGetMember(GetMemberBinder binder, out object? result)
    {
        DispatchMember member = Resolve(binder.Name);
        if (TryInvoke(member, DispatchInterface.PropertyGet, [], [], null, out result, out DispatchFailure? failure))
            return true;
        if (failure!.HResult is HResults.BadParameterCount or HResults.ParameterNotFound)
        {
            result = new DispatchProperty(this, member.Name!);
            return true;
        }
        if (failure.HResult == HResults.TypeMismatch)
            return false;
        throw failure.ToException(member.Name);
    }

    public override bool TrySetMember(SetMemberBinder binder, object? value)
    {
        Put(Resolve(binder.Name), [], [], value, PutsByReference(binder, value));
        return true;
    }

    public override bool TryInvokeMember(InvokeMemberBinder binder, object?[]? args, out object? result)
    {
        result = InvokeMember(binder.Name, args ?? [], binder.CallInfo.ArgumentNames, null);
        return true;
    }

    public override bool TryGetIndex(GetIndexBinder binder, object?[] indexes, out object? result)
    {
        result = Call(DefaultMember, MethodOrGet, indexes, binder.CallInfo.ArgumentNames);
        return true;
    }

    public override bool TrySetIndex(SetIndexBinder binder, object?[] indexes, object? value)
    {
        Put(DefaultMember, indexes, binder.CallInfo.ArgumentNames, value, PutsByReference(binder, value));
        return true;
    }

    public override bool TryInvoke(InvokeBinder binder, object?[]? args, out object? result)
    {
        result = InvokeDefault(args ?? [], binder.CallInfo.ArgumentNames, null);
        return true;
    }

    /// <summary>Calls by-reference arguments through the dispatch interface; every other operation is the base's.</summary>
    public override DynamicMetaObject GetMetaObject(Expression parameter) =>
        new DispatchMetaObject(parameter, this, base.GetMetaObject(parameter));

    public IEnumerator GetEnumerator()
    {
        if (!DispatchInvoker.TryInvokeForInterface(Pointer, DispatchInterface.DispIdNewEnum, MethodOrGet,
                EnumVariantInterface.Iid, out IntPtr enumerator, out DispatchFailure? failure))
            throw failure!.ToException("_NewEnum");
        GC.KeepAlive(this);
        return new AutomationEnumerator(reference.Owner.Own(enumerator));
    }

    /// <summary>
    /// <c>obj.Name(args)</c>: a method call or a property read; when the member takes no arguments, its value's
    /// default member is called with them. See <see cref="DispatchInvoker.TryInvoke"/> for <paramref name="byReference"/>.
    /// </summary>
    internal object? InvokeMember(string name, object?[] arguments, IReadOnlyList<string> argumentNames, bool[]? byReference)
    {
        DispatchMember member = Resolve(name);
        int[] namedIds = ResolveParameters(member, argumentNames);
        if (TryInvoke(member, MethodOrGet, arguments, namedIds, byReference, out object? result, out DispatchFailure? failure))
            return result;
        if (failure!.HResult == HResults.BadParameterCount && arguments.Length > 0 && argumentNames.Count == 0
            && TryInvoke(member, DispatchInterface.PropertyGet, [], [], null, out object? value, out _)
            && value is DispatchObject valueObject)
            return valueObject.Call(DefaultMember, MethodOrGet, arguments, [], byReference);
        throw failure.ToException(member.Name);
    }

    /// <summary>The default member called with <paramref name="arguments"/>, as <see cref="InvokeMember"/> does.</summary>
    internal object? InvokeDefault(object?[] arguments, IReadOnlyList<string> argumentNames, bool[]? byReference) =>
        Call(DefaultMember, MethodOrGet, arguments, argumentNames, byReference);

    internal object? GetProperty(string name, object?[] index) => Call(Resolve(name), DispatchInterface.PropertyGet, index, []);

    internal void SetProperty(string name, object?[] index, object? value, bool byReference = false) =>
        Put(Resolve(name), index, [], value, byReference);

    internal object? CallMethod(string name, object?[] arguments) => Call(Resolve(name), DispatchInterface.Method, arguments, []);

    private object? Call(DispatchMember member, ushort flags, object?[] arguments, IReadOnlyList<string> argumentNames,
        bool[]? byReference = null)
    {
        int[] namedIds = ResolveParameters(member, argumentNames);
        if (!TryInvoke(member, flags, arguments, namedIds, byReference, out object? result, out DispatchFailure? failure))
            throw failure!.ToException(member.Name);
        return result;
    }

    /// <summary>
    /// PROPERTYPUTREF for an object value from VB and JScript, whose late binders send it so; PROPERTYPUT otherwise.
    /// An object value the host refuses one way goes the other.
    /// </summary>
    private void Put(DispatchMember member, object?[] index, IReadOnlyList<string> indexNames, object? value, bool byReference)
    {
        object?[] arguments = [.. index, value];
        int[] namedIds = [.. ResolveParameters(member, indexNames), DispatchInterface.DispIdPropertyPut];
        ushort first = byReference ? DispatchInterface.PropertyPutRef : DispatchInterface.PropertyPut;
        if (TryInvoke(member, first, arguments, namedIds, null, out _, out DispatchFailure? failure))
            return;
        ushort other = byReference ? DispatchInterface.PropertyPut : DispatchInterface.PropertyPutRef;
        if (VariantWriter.IsObjectReference(value) && TryInvoke(member, other, arguments, namedIds, null, out _, out _))
            return;
        throw failure!.ToException(member.Name);
    }

    internal static bool PutsByReference(DynamicMetaObjectBinder binder, object? value) =>
        (VisualBasicCopyBack.IsVisualBasic(binder) || JScriptValues.IsRuntime(binder.GetType().Assembly))
        && VariantWriter.IsObjectReference(value);

    private bool TryInvoke(DispatchMember member, ushort flags, object?[] arguments, int[] namedIds, bool[]? byReference,
        out object? result, out DispatchFailure? failure)
    {
        bool succeeded = DispatchInvoker.TryInvoke(Pointer, member.DispId, flags, arguments, namedIds, byReference,
            reference.Owner, out result, out failure);
        // The wrapper must outlive the call: its collection would let the cache release the host object.
        GC.KeepAlive(this);
        return succeeded;
    }

    private DispatchMember Resolve(string name)
    {
        if (!dispIds.TryGetValue(name, out int dispId))
        {
            dispId = LookUpIds([name], name)[0];
            dispIds[name] = dispId;
        }
        return new DispatchMember(name, dispId);
    }

    private int[] ResolveParameters(DispatchMember member, IReadOnlyList<string> names)
    {
        if (names.Count == 0)
            return [];
        if (member.Name == null)
            throw new NotSupportedException("Named arguments cannot be passed to the default member of an automation object.");
        int[] ids = LookUpIds([member.Name, .. names], member.Name);
        int unknown = Array.IndexOf(ids, DispatchInterface.DispIdUnknown, 1);
        if (unknown > 0)
            throw new ArgumentException($"Member '{member.Name}' of the automation object has no parameter named '{names[unknown - 1]}'.");
        return ids[1..];
    }

    /// <summary>GetIDsOfNames; an unknown member name is a <see cref="MissingMemberException"/>.</summary>
    private int[] LookUpIds(string[] names, string memberName)
    {
        var ids = new int[names.Length];
        Array.Fill(ids, DispatchInterface.DispIdUnknown);
        int hr = DispatchInterface.GetIDsOfNames(Pointer, names, ids);
        if (hr == HResults.UnknownName && ids[0] == DispatchInterface.DispIdUnknown)
            throw new MissingMemberException($"The automation object has no member '{memberName}'.");
        if (hr < 0 && hr != HResults.UnknownName)
            throw new DispatchFailure(hr).ToException(memberName);
        return ids;
    }

    private readonly record struct DispatchMember(string? Name, int DispId);
}
