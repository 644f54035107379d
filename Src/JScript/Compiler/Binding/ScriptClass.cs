using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>A class, interface or enum declared in a script.</summary>
public sealed class ScriptClass(string name, string? package, Statement declaration)
{
    public string Name { get; } = name;

    public string? Package { get; } = package;

    public string FullName => Package is null ? Name : Package + "." + Name;

    /// <summary>The dotted C# name of the class.</summary>
    public string CSharpFullName => Package is null ? CSharpNames.Escape(Name) : CSharpNames.EscapeDotted(Package) + "." + CSharpNames.Escape(Name);

    public Statement Declaration { get; } = declaration;

    public ClassDeclaration? Class => Declaration as ClassDeclaration;

    public bool IsEnum => Declaration is EnumDeclaration;

    public bool IsInterface => Class?.IsInterface == true;

    public bool IsExpando => Class?.Header.Has(Modifiers.Expando) == true;

    public JsType? BaseType { get; set; }

    public List<JsType> Interfaces { get; } = [];

    public Dictionary<string, Symbol> Members { get; } = new(StringComparer.Ordinal);

    public List<FunctionNode> Constructors { get; } = [];

    public JsType Type => new ScriptClassType(this);

    public ScriptClass? BaseClass => (BaseType as ScriptClassType)?.Class;

    /// <summary>Finds a member here or in a script base class.</summary>
    public Symbol? FindMember(string name)
    {
        for (ScriptClass? c = this; c is not null; c = c.BaseClass)
        {
            if (c.Members.TryGetValue(name, out var member)) return member;
        }
        return null;
    }
}
