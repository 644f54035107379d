using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Emit;

/// <summary>
/// The members a class leaves without an implementation. Roslyn reports each as an error of its own, all at the same
/// place and in no set order; the n-th of those errors is worded with the n-th member, so that together they name
/// each member once.
/// </summary>
internal static class MissingMembers
{
    /// <summary>The members of <paramref name="contract"/> <paramref name="type"/> does not implement, with the member of the class that fails to.</summary>
    public static IReadOnlyList<(ISymbol Member, ISymbol? Near)> OfInterface(INamedTypeSymbol type, INamedTypeSymbol contract) =>
        [
            .. new[] { contract }.Concat(contract.AllInterfaces)
                .SelectMany(i => i.GetMembers())
                .Where(m => m is IMethodSymbol { IsAbstract: true } && type.FindImplementationForInterfaceMember(m) is null)
                .Select(m => (m, Near(type, m))),
        ];

    /// <summary>The abstract methods and accessors of <paramref name="type"/>'s base classes that nothing overrides.</summary>
    public static IReadOnlyList<ISymbol> OfBaseClasses(INamedTypeSymbol type)
    {
        var overridden = new HashSet<ISymbol>(SymbolEqualityComparer.Default);
        var missing = new List<ISymbol>();
        for (var current = type; current is not null; current = current.BaseType)
        {
            if (!SymbolEqualityComparer.Default.Equals(current, type))
            {
                missing.AddRange(current.GetMembers().OfType<IMethodSymbol>().Where(m => m.IsAbstract && !overridden.Contains(m)));
            }
            foreach (var method in current.GetMembers().OfType<IMethodSymbol>())
            {
                for (var o = method.OverriddenMethod; o is not null; o = o.OverriddenMethod) overridden.Add(o);
            }
        }
        return missing;
    }

    /// <summary>The member of the class with the name of <paramref name="member"/>, which does not implement it.</summary>
    private static ISymbol? Near(INamedTypeSymbol type, ISymbol member)
    {
        var owner = member is IMethodSymbol { AssociatedSymbol: { } property } ? property : member;
        return type.GetMembers(owner.Name).FirstOrDefault(m => m.Kind == owner.Kind);
    }

    /// <summary>The member the n-th error is about; the last when Roslyn reports more than are found.</summary>
    public static T? Nth<T>(IReadOnlyList<T> members, int occurrence) =>
        members.Count == 0 ? default : members[Math.Min(occurrence, members.Count - 1)];
}
