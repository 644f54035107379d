using Ambrel.Native;
using System.Reflection;

namespace Ambrel.Bridge;

// The managed mirrors of the enumerations the native half describes ("value enumeration.name: number"),
// by the name the description gives them.
internal static class BridgeEnumerations
{
    private static readonly Dictionary<string, Type> Mirrors = new()
    {
        ["Status"] = typeof(BridgeStatus),
        ["ResolveOutcome"] = typeof(HostResolveOutcome),
        ["Language"] = typeof(CodeProviders.BuiltInLanguage),
    };

    // Throws BridgeMismatchException naming the first value that differs or that one half lacks.
    public static void Check(IEnumerable<(string Name, string Value)> values)
    {
        Dictionary<string, HashSet<string>> undescribed =
            Mirrors.ToDictionary(mirror => mirror.Key, mirror => Enum.GetNames(mirror.Value).ToHashSet());
        foreach ((string name, string value) in values)
        {
            int dot = name.IndexOf('.');
            string enumeration = dot < 0 ? name : name[..dot];
            string member = name[(dot + 1)..];
            if (!Mirrors.TryGetValue(enumeration, out Type? mirror))
                throw new BridgeMismatchException($"value {name}: the native half has {value}, the managed half no enumeration {enumeration}.");
            if (mirror.GetField(member, BindingFlags.Public | BindingFlags.Static) is not { } field)
                throw new BridgeMismatchException($"value {name}: the native half has {value}, the managed half no such value.");
            string ours = Convert.ToInt64(field.GetRawConstantValue()).ToString();
            if (ours != value)
                throw new BridgeMismatchException($"value {name}: the native half has {value}, the managed half {ours}.");
            undescribed[enumeration].Remove(member);
        }
        if (undescribed.FirstOrDefault(names => names.Value.Count > 0) is { Key: not null } missing)
            throw new BridgeMismatchException(
                $"value {missing.Key}.{missing.Value.First()}: the managed half has it, the native half does not describe it.");
    }
}
