using Ambrel.Native;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Checks the native half's description of the structures, the enumerations and the two tables
// (BridgeDescription.h) against this half: every structure's mirror field by field (BridgeStructures),
// every enumeration's mirror value by value (BridgeEnumerations), NativeApi's fields in order, and one
// export of the same name and signature for every managed entry.
internal static class BridgeContract
{
    // The exports in the native table's order; throws BridgeMismatchException naming the first entry that differs.
    public static IntPtr[] Check(string description)
    {
        List<Entry> entries = Parse(description);
        BridgeStructures.Check(ValuesOf(entries, "structure"), ValuesOf(entries, "field"));
        BridgeEnumerations.Check(ValuesOf(entries, "value"));
        CheckCallbacks(entries.Where(entry => entry.Table == "native").ToList());
        return ExportsFor(entries.Where(entry => entry.Table == "managed").ToList());
    }

    // The text after the name of each entry of the table.
    private static IEnumerable<(string Name, string Value)> ValuesOf(List<Entry> entries, string table) =>
        entries.Where(entry => entry.Table == table).Select(entry => (entry.Name, entry.Text[(entry.Name.Length + 1)..].Trim()));

    private static void CheckCallbacks(List<Entry> native)
    {
        FieldInfo[] fields = typeof(NativeApi).GetFields(BindingFlags.Public | BindingFlags.Instance);
        for (int i = 0; i < Math.Max(native.Count, fields.Length); i++)
        {
            string? theirs = i < native.Count ? native[i].Text : null;
            string? ours = i < fields.Length ? Text(fields[i].Name, CallbackSignature(fields[i])) : null;
            if (theirs != ours)
                throw new BridgeMismatchException(
                    $"native callback {i}: the native half has {theirs ?? "no entry"}, the managed half {ours ?? "no entry"}.");
        }
    }

    private static IntPtr[] ExportsFor(List<Entry> managed)
    {
        Dictionary<string, MethodInfo> exports = typeof(Exports)
            .GetMethods(BindingFlags.NonPublic | BindingFlags.Static)
            .Where(method => method.IsDefined(typeof(UnmanagedCallersOnlyAttribute)))
            .ToDictionary(method => method.Name);
        var pointers = new IntPtr[managed.Count];
        for (int i = 0; i < managed.Count; i++)
        {
            Entry entry = managed[i];
            if (!exports.Remove(Pascal(entry.Name), out MethodInfo? export))
                throw new BridgeMismatchException($"export {i}: the native half has {entry.Text}, the managed half no such export.");
            string ours = Text(entry.Name, ExportSignature(export));
            if (ours != entry.Text)
                throw new BridgeMismatchException($"export {i}: the native half has {entry.Text}, the managed half {ours}.");
            pointers[i] = export.MethodHandle.GetFunctionPointer();
        }
        if (exports.Count > 0)
            throw new BridgeMismatchException(
                $"the managed half exports {string.Join(", ", exports.Keys.Order())}, which the native table lacks.");
        return pointers;
    }

    private static string CallbackSignature(FieldInfo field)
    {
        Type type = field.FieldType;
        if (!type.IsFunctionPointer)
            return TypeName(type);
        return Signature(type.GetFunctionPointerReturnType(), type.GetFunctionPointerParameterTypes());
    }

    private static string ExportSignature(MethodInfo method) =>
        Signature(method.ReturnType, method.GetParameters().Select(parameter => parameter.ParameterType).ToArray());

    private static string Signature(Type result, Type[] parameters) =>
        $"{TypeName(result)}({string.Join(", ", parameters.Select(TypeName))})";

    // Spelled as the native half's description spells the types.
    private static string TypeName(Type type)
    {
        if (type.IsPointer)
        {
            Type pointee = type.GetElementType()!;
            return pointee == typeof(void) ? "nint" : TypeName(pointee) + "*";
        }
        if (BridgeStructures.NameOf(type) is { } structure)
            return $"{structure}[{Marshal.SizeOf(type)}]";
        return type == typeof(IntPtr) ? "nint"
            : type == typeof(int) ? "int"
            : type == typeof(ushort) ? "ushort"
            : type == typeof(uint) ? "uint"
            : type == typeof(char) ? "char"
            : type == typeof(void) ? "void"
            : type.FullName ?? type.Name;
    }

    private static string Text(string name, string signature) => $"{Camel(name)}: {signature}";

    private static string Pascal(string name) => char.ToUpperInvariant(name[0]) + name[1..];

    private static string Camel(string name) => char.ToLowerInvariant(name[0]) + name[1..];

    private static List<Entry> Parse(string description)
    {
        var entries = new List<Entry>();
        foreach (string line in description.Split('\n', StringSplitOptions.RemoveEmptyEntries))
        {
            int space = line.IndexOf(' ');
            int colon = line.IndexOf(':');
            if (space < 0 || colon < space)
                throw new BridgeMismatchException($"the native half describes an entry as \"{line}\".");
            entries.Add(new Entry(line[..space], line[(space + 1)..colon], line[(space + 1)..]));
        }
        return entries;
    }

    private sealed record Entry(string Table, string Name, string Text);
}

internal sealed class BridgeMismatchException(string message) : Exception(message);
