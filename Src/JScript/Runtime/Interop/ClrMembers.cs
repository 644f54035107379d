using System.Collections.Concurrent;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>Member access on .NET objects and types through reflection.</summary>
public static class ClrMembers
{
    private const BindingFlags InstanceFlags = BindingFlags.Public | BindingFlags.Instance;
    private const BindingFlags StaticFlags = BindingFlags.Public | BindingFlags.Static;

    /// <summary>Per-type caches that do not keep collectible script assemblies alive.</summary>
    private static readonly ConditionalWeakTable<Type, ConcurrentDictionary<(string, bool), MemberInfo[]>> MemberCache = new();
    private static readonly ConditionalWeakTable<Type, ConcurrentDictionary<(string, bool), OverloadResolver.Candidate[]>> MethodCache = new();

    /// <summary>Public members of a name on a type, including interface members for interface types.</summary>
    private static MemberInfo[] Find(Type type, string name, bool isStatic) =>
        MemberCache.GetOrCreateValue(type).GetOrAdd((name, isStatic), key => Lookup(type, key.Item1, key.Item2));

    internal static OverloadResolver.Candidate[] Methods(Type type, string name, bool isStatic) =>
        MethodCache.GetOrCreateValue(type).GetOrAdd((name, isStatic), key =>
            Find(type, key.Item1, key.Item2).OfType<MethodInfo>().Where(m => !m.ContainsGenericParameters).Select(m => new OverloadResolver.Candidate(m)).ToArray());

    private static MemberInfo[] Lookup(Type type, string name, bool isStatic)
    {
        var flags = isStatic ? StaticFlags | BindingFlags.FlattenHierarchy : InstanceFlags;
        var members = type.GetMember(name, flags);
        if (members.Length > 0 || isStatic || !type.IsInterface) return members;
        return type.GetInterfaces().SelectMany(i => i.GetMember(name, flags)).ToArray();
    }

    public static bool HasMember(Type type, string name, bool isStatic) => Find(type, name, isStatic).Length > 0;

    public static bool TryGet(object? target, Type type, string name, out object? value)
    {
        bool isStatic = target is null;
        foreach (var member in Find(type, name, isStatic))
        {
            switch (member)
            {
                case PropertyInfo p when p.GetIndexParameters().Length == 0 && p.CanRead:
                    value = Invoke(() => p.GetValue(target));
                    return true;
                case FieldInfo f:
                    value = f.GetValue(target);
                    return true;
                case MethodInfo:
                    value = new MethodGroup(target, type, name);
                    return true;
                case Type nested when isStatic:
                    value = TypeValue.Of(nested);
                    return true;
            }
        }
        value = null;
        return false;
    }

    public static bool TrySet(object? target, Type type, string name, object? value)
    {
        foreach (var member in Find(type, name, target is null))
        {
            switch (member)
            {
                case PropertyInfo p when p.GetIndexParameters().Length == 0 && p.CanWrite:
                    Invoke(() => p.SetValue(target, ClrConversion.To(value, p.PropertyType)));
                    return true;
                case FieldInfo f when !f.IsInitOnly && !f.IsLiteral:
                    f.SetValue(target, ClrConversion.To(value, f.FieldType));
                    return true;
            }
        }
        return false;
    }

    public static bool HasMethod(Type type, string name, bool isStatic) =>
        Find(type, name, isStatic).Any(m => m is MethodInfo);

    public static object? InvokeMethod(object? target, Type type, string name, object?[] arguments)
    {
        var methods = Methods(type, name, target is null);
        if (methods.Length == 0) throw Errors.TypeError("Object doesn't support this property or method: '" + name + "'");
        var (method, converted) = OverloadResolver.Select(methods, arguments, name);
        return Invoke(() => ((MethodInfo)method).Invoke(target, converted));
    }

    public static object Construct(Type type, object?[] arguments)
    {
        if (type.IsValueType && arguments.Length == 0) return Activator.CreateInstance(type)!;
        var constructors = type.GetConstructors().Select(c => new OverloadResolver.Candidate(c)).ToArray();
        if (constructors.Length == 0) throw Errors.TypeError("Type '" + type.FullName + "' has no public constructor");
        var (constructor, converted) = OverloadResolver.Select(constructors, arguments, type.Name);
        return Invoke(() => ((ConstructorInfo)constructor).Invoke(converted))!;
    }

    public static bool TryGetIndex(object target, object? key, out object? value)
    {
        switch (target)
        {
            case Array array when array.Rank == 1:
                value = array.GetValue(IndexOf(key, array.Length));
                return true;
            case string s when JSConvert.TryGetArrayIndex(key, out uint i):
                value = i < s.Length ? s[(int)i].ToString() : Undefined.Value;
                return true;
        }
        var indexer = FindIndexer(target.GetType(), key);
        if (indexer is null)
        {
            value = null;
            return false;
        }
        object? index = ClrConversion.To(key, indexer.GetIndexParameters()[0].ParameterType);
        value = Invoke(() => indexer.GetValue(target, [index]));
        return true;
    }

    public static bool TrySetIndex(object target, object? key, object? value)
    {
        if (target is Array array && array.Rank == 1)
        {
            array.SetValue(ClrConversion.To(value, array.GetType().GetElementType()!), IndexOf(key, array.Length));
            return true;
        }
        var indexer = FindIndexer(target.GetType(), key);
        if (indexer is null || !indexer.CanWrite) return false;
        object? index = ClrConversion.To(key, indexer.GetIndexParameters()[0].ParameterType);
        Invoke(() => indexer.SetValue(target, ClrConversion.To(value, indexer.PropertyType), [index]));
        return true;
    }

    private static int IndexOf(object? key, int length)
    {
        double d = JSConvert.ToNumber(key);
        if (d < 0 || d >= length || d != Math.Floor(d)) throw Errors.RangeError("Index was outside the bounds of the array");
        return (int)d;
    }

    private static PropertyInfo? FindIndexer(Type type, object? key)
    {
        var indexers = type.GetProperties(InstanceFlags).Where(p => p.GetIndexParameters().Length == 1).ToArray();
        if (indexers.Length == 0 && type.IsInterface)
        {
            indexers = type.GetInterfaces().SelectMany(i => i.GetProperties(InstanceFlags)).Where(p => p.GetIndexParameters().Length == 1).ToArray();
        }
        PropertyInfo? best = null;
        int bestScore = -1;
        foreach (var indexer in indexers)
        {
            int score = ClrConversion.Score(key, indexer.GetIndexParameters()[0].ParameterType);
            if (score > bestScore)
            {
                best = indexer;
                bestScore = score;
            }
        }
        return best;
    }

    private static object? Invoke(Func<object?> action)
    {
        try
        {
            return action();
        }
        catch (TargetInvocationException e) when (e.InnerException is not null)
        {
            System.Runtime.ExceptionServices.ExceptionDispatchInfo.Capture(e.InnerException).Throw();
            throw;
        }
    }

    private static void Invoke(Action action) => Invoke(() =>
    {
        action();
        return null;
    });
}
