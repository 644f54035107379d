using System.Collections.Immutable;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// An object whose named properties are, first, variables of compiled code read and written through accessors: the
/// variables of a function that eval or with may reach by name, and (as the global object) the global variables of the
/// scripts compiled outside fast mode. Its other properties are ordinary ones, such as those eval code declares.
/// </summary>
public sealed class VariableObject : JSObject
{
    private sealed record Binding(Func<object?> Get, Action<object?>? Set, int Order);

    private ImmutableDictionary<string, Binding> _bindings = ImmutableDictionary.Create<string, Binding>(StringComparer.Ordinal);

    /// <summary>A function's variables; its prototype is null, as an activation object has none.</summary>
    public VariableObject(string[] names, Func<object?>[] getters, Action<object?>?[] setters)
        : base(null)
    {
        Bind(names, getters, setters);
    }

    internal VariableObject(JSObject prototype)
        : base(prototype)
    {
    }

    private protected override Shape RootShape => Shape.ExoticEmpty;

    /// <summary>Adds variables; one of a name already bound replaces it. A null setter makes the variable read-only.</summary>
    public void Bind(string[] names, Func<object?>[] getters, Action<object?>?[] setters)
    {
        ImmutableInterlocked.Update(ref _bindings, bindings =>
        {
            var builder = bindings.ToBuilder();
            for (int i = 0; i < names.Length; i++) builder[names[i]] = new Binding(getters[i], setters[i], builder.TryGetValue(names[i], out var old) ? old.Order : builder.Count);
            return builder.ToImmutable();
        });
    }

    public override bool TryGetOwn(string key, out object? value)
    {
        if (!_bindings.IsEmpty && _bindings.TryGetValue(key, out var binding))
        {
            value = binding.Get();
            return true;
        }
        return base.TryGetOwn(key, out value);
    }

    public override void Put(string key, object? value)
    {
        if (!_bindings.IsEmpty && _bindings.TryGetValue(key, out var binding)) binding.Set?.Invoke(value);
        else base.Put(key, value);
    }

    public override bool HasOwn(string key) => (!_bindings.IsEmpty && _bindings.ContainsKey(key)) || base.HasOwn(key);

    /// <summary>Declared variables cannot be deleted.</summary>
    public override bool Delete(string key) => !_bindings.ContainsKey(key) && base.Delete(key);

    public override bool IsEnumerable(string key) => _bindings.ContainsKey(key) || base.IsEnumerable(key);

    /// <summary>The variables in the order they were bound, then the other enumerable properties.</summary>
    public override IEnumerable<string> OwnKeys()
    {
        var bindings = _bindings;
        if (bindings.IsEmpty) return base.OwnKeys();
        return bindings.OrderBy(b => b.Value.Order).Select(b => b.Key).Concat(base.OwnKeys().Where(k => !bindings.ContainsKey(k)));
    }
}
