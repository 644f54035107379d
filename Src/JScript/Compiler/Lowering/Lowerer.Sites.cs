using Ambrel.JScript.Binding;

namespace Ambrel.JScript.Lowering;

/// <summary>Member sites: each late-bound <c>o.name</c> read, write or call has a static cache of its own.</summary>
public sealed partial class Lowerer
{
    private const string SitesClassName = "MemberSites";
    private readonly List<(string Field, string Name)> _sites = [];

    /// <summary>A new site for <paramref name="name"/>: the C# expression of its cache.</summary>
    private string NewSite(string name)
    {
        string field = CSharpNames.Generated("site" + _sites.Count);
        _sites.Add((field, name));
        return "global::" + GlobalNamespace + "." + SitesClassName + "." + field;
    }

    private void EmitSites(CSharpWriter w)
    {
        if (_sites.Count == 0) return;
        w.Line("namespace " + GlobalNamespace);
        w.OpenBrace();
        w.Line("internal static class " + SitesClassName);
        w.OpenBrace();
        foreach (var (field, name) in _sites)
        {
            w.Line("internal static readonly " + R + ".MemberSite " + field + " = new(" + Literals.String(name) + ");");
        }
        w.CloseBrace();
        w.CloseBrace();
    }
}
