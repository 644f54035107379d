using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript.Binding;

/// <summary>Finds .NET types and namespaces among the compilation's references, through Roslyn's symbols.</summary>
public sealed class TypeResolver
{
    // Metadata holds no type or namespace name this long (each name at most 1 023 bytes, a handful of
    // them nested); looking a longer one up would cost its length again in every reference.
    private const int LongestFullName = 16 * 1024;

    private readonly CSharpCompilation _compilation;
    private readonly Dictionary<string, ITypeSymbol?> _typeCache = new(StringComparer.Ordinal);
    private readonly Dictionary<string, bool> _namespaceCache = new(StringComparer.Ordinal);

    public TypeResolver(IEnumerable<MetadataReference> references)
        : this(CSharpCompilation.Create("ambrel_type_resolution", references: references))
    {
    }

    /// <param name="compilation">A compilation of the references, shared by many compiles: only its symbols are read.</param>
    public TypeResolver(CSharpCompilation compilation)
    {
        _compilation = compilation;
    }

    public CSharpCompilation Compilation => _compilation;

    public ITypeSymbol Special(SpecialType type) => _compilation.GetSpecialType(type);

    /// <summary>A public type by its full name ("System.Text.StringBuilder", nested types with '+' or '.').</summary>
    public ITypeSymbol? FindType(string fullName)
    {
        if (fullName.Length > LongestFullName) return null;
        if (_typeCache.TryGetValue(fullName, out var cached)) return cached;
        var found = Lookup(fullName) ?? LookupNested(fullName);
        _typeCache[fullName] = found;
        return found;
    }

    private INamedTypeSymbol? Lookup(string metadataName)
    {
        var type = _compilation.GetTypeByMetadataName(metadataName);
        if (type is not null && IsAccessible(type)) return type;
        foreach (var reference in _compilation.References)
        {
            if (_compilation.GetAssemblyOrModuleSymbol(reference) is IAssemblySymbol assembly
                && assembly.GetTypeByMetadataName(metadataName) is { } candidate
                && IsAccessible(candidate))
            {
                return candidate;
            }
        }
        return null;
    }

    private INamedTypeSymbol? LookupNested(string fullName)
    {
        int dot = fullName.LastIndexOf('.');
        if (dot <= 0) return null;
        return Lookup(fullName[..dot] + "+" + fullName[(dot + 1)..]);
    }

    private static bool IsAccessible(INamedTypeSymbol type)
    {
        for (INamedTypeSymbol? t = type; t is not null; t = t.ContainingType)
        {
            if (t.DeclaredAccessibility != Accessibility.Public) return false;
        }
        return true;
    }

    public bool NamespaceExists(string name)
    {
        if (name.Length > LongestFullName) return false;
        if (_namespaceCache.TryGetValue(name, out bool known)) return known;
        INamespaceSymbol? current = _compilation.GlobalNamespace;
        foreach (string part in name.Split('.'))
        {
            current = current?.GetNamespaceMembers().FirstOrDefault(n => n.Name == part);
            if (current is null) break;
        }
        _namespaceCache[name] = current is not null;
        return current is not null;
    }

    /// <summary>Whether a value of one type converts implicitly to another in C#.</summary>
    public bool IsImplicitlyConvertible(ITypeSymbol from, ITypeSymbol to) =>
        _compilation.ClassifyConversion(from, to).IsImplicit;
}
