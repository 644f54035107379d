using Ambrel.Interop;
using Ambrel.Native;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// The managed mirrors of the structures the native half describes ("structure name: size", then
// "field name.field: offset size" for each of its fields), by the name the description gives them.
internal static class BridgeStructures
{
    private static readonly Dictionary<string, Type> Mirrors = new()
    {
        ["Failure"] = typeof(Failure),
        ["AssemblyName"] = typeof(NativeAssemblyName),
        ["CompileImport"] = typeof(NativeCompileImport),
        ["ScriptParam"] = typeof(NativeScriptParam),
        ["CompileRequest"] = typeof(NativeCompileRequest),
        ["SafeArrayBound"] = typeof(SafeArrayBound),
        ["Variant"] = typeof(NativeVariant),
        ["Decimal"] = typeof(NativeDecimal),
        ["DispParams"] = typeof(DispParams),
        ["ExcepInfo"] = typeof(ExcepInfo),
    };

    // The description's name of a mirror, or null when the type mirrors no described structure.
    public static string? NameOf(Type type) => Mirrors.FirstOrDefault(mirror => mirror.Value == type).Key;

    // Throws BridgeMismatchException naming the first structure or field whose size or offset differs,
    // which either half lacks, or which one half has and the other not.
    public static void Check(IEnumerable<(string Name, string Layout)> structures, IEnumerable<(string Name, string Layout)> fields)
    {
        ILookup<string, (string Name, string Layout)> fieldsOf = fields.ToLookup(field => StructureOf(field.Name));
        var described = new HashSet<string>();
        foreach ((string name, string layout) in structures)
        {
            if (!Mirrors.TryGetValue(name, out Type? mirror))
                throw new BridgeMismatchException($"structure {name}: the native half has {layout} bytes, the managed half no mirror of it.");
            string ours = Marshal.SizeOf(mirror).ToString();
            if (ours != layout)
                throw new BridgeMismatchException($"structure {name}: the native half has {layout} bytes, the managed half {ours}.");
            CheckFields(name, mirror, fieldsOf[name]);
            described.Add(name);
        }
        if (fieldsOf.FirstOrDefault(group => !described.Contains(group.Key)) is { } stray)
            throw new BridgeMismatchException($"field {stray.First().Name}: the native half describes no structure {stray.Key}.");
        if (Mirrors.Keys.FirstOrDefault(name => !described.Contains(name)) is { } undescribed)
            throw new BridgeMismatchException($"structure {undescribed}: the managed half mirrors it, the native half does not describe it.");
    }

    private static void CheckFields(string structure, Type mirror, IEnumerable<(string Name, string Layout)> fields)
    {
        Dictionary<string, FieldInfo> ours = mirror
            .GetFields(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance)
            .ToDictionary(field => field.Name);
        foreach ((string name, string layout) in fields)
        {
            string theirs = Layout(layout);
            if (!ours.Remove(name[(structure.Length + 1)..], out FieldInfo? field))
                throw new BridgeMismatchException($"field {name}: the native half has it {theirs}, the managed half no such field.");
            string mine = Layout(field);
            if (mine != theirs)
                throw new BridgeMismatchException($"field {name}: the native half has it {theirs}, the managed half {mine}.");
        }
        if (ours.Keys.FirstOrDefault() is { } extra)
            throw new BridgeMismatchException($"field {structure}.{extra}: the managed half has it {Layout(ours[extra])}, the native half does not describe it.");
    }

    private static string StructureOf(string field) => field.Contains('.') ? field[..field.IndexOf('.')] : field;

    // "offset size" as words.
    private static string Layout(string layout) =>
        layout.Split(' ') is [string offset, string size] ? Layout(offset, size) : $"as \"{layout}\"";

    private static string Layout(FieldInfo field) =>
        Layout(Marshal.OffsetOf(field.DeclaringType!, field.Name).ToString(), Size(field.FieldType).ToString());

    private static string Layout(string offset, string size) => $"at offset {offset} ({size} bytes)";

    // As laid out in memory: pointers of every kind are native-sized, a char is two bytes.
    private static int Size(Type type) =>
        type.IsPointer || type.IsFunctionPointer ? IntPtr.Size
        : type == typeof(char) ? sizeof(char)
        : Marshal.SizeOf(type);
}
