using Ambrel.JScript.Runtime;

namespace Ambrel.Interop;

/// <summary>
/// The properties and methods of one JScript object, a DISPID for each name the host asks for while the object
/// has it. A function called through DISPID_VALUE runs itself. Values cross as JScript's automation sends them.
/// </summary>
internal sealed class JScriptObjectMembers : ScriptMembers
{
    private readonly object gate = new();
    private readonly Dictionary<string, int> ids = new(StringComparer.Ordinal);
    private readonly List<string> names = [];

    /// <summary>A name keeps its DISPID once given; one is given while the object has such a property.</summary>
    public override int IdOf(object target, string name)
    {
        lock (gate)
        {
            if (ids.TryGetValue(name, out int id))
                return id;
            if (!((JSObject)target).HasProperty(name))
                return DispatchInterface.DispIdUnknown;
            names.Add(name);
            ids[name] = names.Count;
            return names.Count;
        }
    }

    public override object? Invoke(object target, int dispId, ushort flags, object?[] arguments)
    {
        var scriptObject = (JSObject)target;
        if (dispId == DispatchInterface.DispIdValue)
        {
            if (scriptObject is JSFunction function && Allows(flags, DispatchInterface.Method))
                return function.Call(null, arguments);
            throw new DispatchError(HResults.MemberNotFound);
        }
        string name = NameOf(dispId);
        if (IsPut(flags))
        {
            if (arguments.Length != 1)
                throw new DispatchError(HResults.BadParameterCount);
            scriptObject.Put(name, arguments[0]);
            return null;
        }
        object? value = scriptObject.Get(name);
        if (Allows(flags, DispatchInterface.Method) && value is JSFunction method)
            return method.Call(scriptObject, arguments);
        if (!Allows(flags, DispatchInterface.PropertyGet))
            throw new DispatchError(HResults.MemberNotFound);
        return arguments.Length == 0 ? value : throw new DispatchError(HResults.BadParameterCount);
    }

    public override object? ArgumentFromHost(object? value) => AutomationValues.FromAutomation(value);

    public override object? ResultToHost(object? value) => AutomationValues.ToAutomation(value);

    private string NameOf(int dispId)
    {
        lock (gate)
            return dispId >= 1 && dispId <= names.Count ? names[dispId - 1] : throw new DispatchError(HResults.MemberNotFound);
    }
}
