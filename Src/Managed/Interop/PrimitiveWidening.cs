using System.Globalization;

namespace Ambrel.Interop;

/// <summary>
/// The primitive widenings reflection applies to arguments (int to long or double, byte to int, ...,
/// and an integer to an enum whose underlying type it widens to), done ahead of the call so the value
/// has the parameter's exact type. Nothing else is converted.
/// </summary>
internal static class PrimitiveWidening
{
    private static readonly Dictionary<TypeCode, TypeCode[]> Widenings = new()
    {
        [TypeCode.SByte] = [TypeCode.Int16, TypeCode.Int32, TypeCode.Int64, TypeCode.Single, TypeCode.Double],
        [TypeCode.Byte] = [TypeCode.Char, TypeCode.Int16, TypeCode.UInt16, TypeCode.Int32, TypeCode.UInt32, TypeCode.Int64, TypeCode.UInt64, TypeCode.Single, TypeCode.Double],
        [TypeCode.Int16] = [TypeCode.Int32, TypeCode.Int64, TypeCode.Single, TypeCode.Double],
        [TypeCode.UInt16] = [TypeCode.Char, TypeCode.Int32, TypeCode.UInt32, TypeCode.Int64, TypeCode.UInt64, TypeCode.Single, TypeCode.Double],
        [TypeCode.Int32] = [TypeCode.Int64, TypeCode.Single, TypeCode.Double],
        [TypeCode.UInt32] = [TypeCode.Int64, TypeCode.UInt64, TypeCode.Single, TypeCode.Double],
        [TypeCode.Int64] = [TypeCode.Single, TypeCode.Double],
        [TypeCode.UInt64] = [TypeCode.Single, TypeCode.Double],
        [TypeCode.Single] = [TypeCode.Double],
    };

    public static object? Fit(object? value, Type parameterType)
    {
        if (value == null || !value.GetType().IsPrimitive || value.GetType() == parameterType)
            return value;
        Type target = parameterType.IsEnum ? Enum.GetUnderlyingType(parameterType) : parameterType;
        TypeCode from = Type.GetTypeCode(value.GetType());
        TypeCode to = Type.GetTypeCode(target);
        bool widens = from == to || (target.IsPrimitive && Widenings.TryGetValue(from, out TypeCode[]? targets) && targets.Contains(to));
        if (!widens)
            return value;
        object converted = Convert.ChangeType(value, target, CultureInfo.InvariantCulture);
        return parameterType.IsEnum ? Enum.ToObject(parameterType, converted) : converted;
    }
}
