using System.Globalization;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>
/// The public instance methods, properties and fields of a .NET type (a C# or VB class, a delegate), one DISPID
/// per name. A name is found as written, else case-insensitively when that leaves one member. DISPID_VALUE is a
/// delegate's Invoke or the type's default member.
/// </summary>
internal sealed class ClrScriptMembers : ScriptMembers
{
    private const BindingFlags Public = BindingFlags.Public | BindingFlags.Instance;

    private readonly List<MemberGroup> groups = [];
    private readonly Dictionary<string, int> exactIds = new(StringComparer.Ordinal);
    private readonly Dictionary<string, int?> foldedIds = new(StringComparer.OrdinalIgnoreCase);
    private readonly MemberGroup? defaultGroup;

    public ClrScriptMembers(Type type)
    {
        IEnumerable<MemberInfo> members = type.GetMembers(Public)
            .Where(member => member is FieldInfo or PropertyInfo || member is MethodInfo { IsSpecialName: false, ContainsGenericParameters: false });
        foreach (IGrouping<string, MemberInfo> named in members.GroupBy(member => member.Name, StringComparer.Ordinal).OrderBy(named => named.Key, StringComparer.Ordinal))
        {
            var group = new MemberGroup(
                [.. named.OfType<MethodInfo>()],
                [.. named.OfType<PropertyInfo>()],
                named.OfType<FieldInfo>().FirstOrDefault());
            groups.Add(group);
            int id = groups.Count;
            exactIds[named.Key] = id;
            // Two names that differ only in case leave the folded name to neither.
            foldedIds[named.Key] = foldedIds.ContainsKey(named.Key) ? null : id;
        }
        string? defaultName = typeof(Delegate).IsAssignableFrom(type)
            ? "Invoke"
            : type.GetCustomAttribute<DefaultMemberAttribute>()?.MemberName;
        if (defaultName != null && exactIds.TryGetValue(defaultName, out int defaultId))
            defaultGroup = groups[defaultId - 1];
    }

    public override int IdOf(object target, string name)
    {
        if (exactIds.TryGetValue(name, out int id))
            return id;
        return foldedIds.TryGetValue(name, out int? folded) && folded is int only ? only : DispatchInterface.DispIdUnknown;
    }

    public override object? Invoke(object target, int dispId, ushort flags, object?[] arguments)
    {
        MemberGroup group = GroupOf(dispId);
        if (IsPut(flags))
            return Put(target, group, arguments[..^1], arguments[^1]);
        if (Allows(flags, DispatchInterface.Method) && group.Methods.Length > 0)
            return Call(target, group.Methods, arguments);
        if (Allows(flags, DispatchInterface.Method | DispatchInterface.PropertyGet))
            return Get(target, group, arguments);
        throw new DispatchError(HResults.MemberNotFound);
    }

    private MemberGroup GroupOf(int dispId)
    {
        if (dispId == DispatchInterface.DispIdValue && defaultGroup != null)
            return defaultGroup;
        return dispId >= 1 && dispId <= groups.Count ? groups[dispId - 1] : throw new DispatchError(HResults.MemberNotFound);
    }

    private static object? Get(object target, MemberGroup group, object?[] arguments)
    {
        if (group.Field != null && arguments.Length == 0)
            return group.Field.GetValue(target);
        PropertyInfo[] readable = [.. group.Properties.Where(property => property.GetMethod is { IsPublic: true })];
        if (readable.Length == 0)
            throw new DispatchError(HResults.MemberNotFound);
        return Call(target, [.. readable.Select(property => property.GetMethod!)], arguments);
    }

    private static object? Put(object target, MemberGroup group, object?[] index, object? value)
    {
        if (group.Field != null && index.Length == 0)
        {
            if (group.Field.IsInitOnly || group.Field.IsLiteral)
                throw new DispatchError(HResults.MemberNotFound);
            group.Field.SetValue(target, Fitted(value, group.Field.FieldType, 0));
            return null;
        }
        PropertyInfo[] writable = [.. group.Properties.Where(property => property.SetMethod is { IsPublic: true })];
        if (writable.Length == 0)
            throw new DispatchError(HResults.MemberNotFound);
        return Call(target, [.. writable.Select(property => property.SetMethod!)], [.. index, value]);
    }

    /// <summary>The first overload whose parameters take the arguments; missing optional ones get their defaults.</summary>
    private static object? Call(object target, MethodInfo[] overloads, object?[] arguments)
    {
        DispatchError? refusal = null;
        foreach (MethodInfo method in overloads)
        {
            ParameterInfo[] parameters = method.GetParameters();
            int required = parameters.Count(parameter => !parameter.IsOptional);
            if (arguments.Length < required || arguments.Length > parameters.Length)
            {
                refusal ??= new DispatchError(HResults.BadParameterCount);
                continue;
            }
            var fitted = new object?[parameters.Length];
            int mismatch = -1;
            for (int index = 0; index < parameters.Length && mismatch < 0; index++)
            {
                if (index >= arguments.Length)
                    fitted[index] = parameters[index].HasDefaultValue ? parameters[index].DefaultValue : Type.Missing;
                else if (!TryFit(arguments[index], parameters[index].ParameterType, out fitted[index]))
                    mismatch = index;
            }
            if (mismatch < 0)
                return method.Invoke(target, BindingFlags.DoNotWrapExceptions, binder: null, fitted, CultureInfo.InvariantCulture);
            if (refusal == null || refusal.Code == HResults.BadParameterCount)
                refusal = new DispatchError(HResults.TypeMismatch, mismatch);
        }
        throw refusal ?? new DispatchError(HResults.MemberNotFound);
    }

    private static object? Fitted(object? value, Type type, int position) =>
        TryFit(value, type, out object? fitted) ? fitted : throw new DispatchError(HResults.TypeMismatch, position);

    /// <summary>The value as a parameter of <paramref name="type"/> takes it: the same, widened, or converted as a number, text or date.</summary>
    internal static bool TryFit(object? value, Type type, out object? fitted)
    {
        if (type.IsByRef)
            type = type.GetElementType()!;
        fitted = value;
        Type target = Nullable.GetUnderlyingType(type) ?? type;
        if (value == null)
        {
            fitted = type.IsValueType && target == type ? Activator.CreateInstance(type) : null;
            return true;
        }
        if (type.IsInstanceOfType(value))
            return true;
        fitted = PrimitiveWidening.Fit(value, target);
        if (target.IsInstanceOfType(fitted))
            return true;
        bool convertible = target.IsPrimitive || target.IsEnum || target == typeof(string) || target == typeof(decimal) || target == typeof(DateTime);
        if (!convertible || value is not IConvertible)
            return false;
        try
        {
            fitted = target.IsEnum
                ? Enum.ToObject(target, Convert.ChangeType(value, Enum.GetUnderlyingType(target), CultureInfo.InvariantCulture))
                : Convert.ChangeType(value, target, CultureInfo.InvariantCulture);
            return true;
        }
        catch (Exception exception) when (exception is InvalidCastException or FormatException or OverflowException)
        {
            return false;
        }
    }

    private sealed record MemberGroup(MethodInfo[] Methods, PropertyInfo[] Properties, FieldInfo? Field);
}
