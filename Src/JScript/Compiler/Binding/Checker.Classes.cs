using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private void ResolveClassHeader(ScriptClass scriptClass)
    {
        _currentPackage = scriptClass.Package;
        if (scriptClass.Class is not { } declaration) return;
        if (declaration.BaseType is { } baseType)
        {
            var resolved = ResolveType(baseType);
            if (!resolved.IsUntyped) scriptClass.BaseType = resolved;
            if (resolved is ScriptClassType { Class: var b } && (b.IsInterface || b.IsEnum))
            {
                _diagnostics.Error(baseType.Position, Messages.Generic("JS1303", "A class can only extend another class"));
                scriptClass.BaseType = null;
            }
        }
        foreach (var i in declaration.Interfaces)
        {
            var resolved = ResolveType(i);
            if (!resolved.IsUntyped) scriptClass.Interfaces.Add(resolved);
        }
        ResolveAttributes(declaration.Header);
        CheckModifiers(declaration.Header, Modifiers.Public | Modifiers.Internal | Modifiers.Abstract | Modifiers.Final | Modifiers.Expando, "on a class");
        _currentPackage = null;
    }

    /// <summary>A class that inherits from itself (directly or not) gets an error and loses the offending base.</summary>
    private void BreakInheritanceCycle(ScriptClass scriptClass)
    {
        if (!Inherits(scriptClass, scriptClass, [])) return;
        _diagnostics.Error(scriptClass.Declaration.Position, Messages.Generic("JS1304", "Class '" + scriptClass.FullName + "' inherits from itself"));
        scriptClass.BaseType = null;
        scriptClass.Interfaces.RemoveAll(i => i is ScriptClassType);
    }

    private static bool Inherits(ScriptClass from, ScriptClass target, HashSet<ScriptClass> visited)
    {
        var bases = from.Interfaces.OfType<ScriptClassType>().Select(i => i.Class).ToList();
        if (from.BaseClass is { } baseClass) bases.Add(baseClass);
        foreach (var b in bases)
        {
            if (b == target) return true;
            if (visited.Add(b) && Inherits(b, target, visited)) return true;
        }
        return false;
    }

    private void CheckModifiers(DeclarationHeader header, Modifiers allowed, string where)
    {
        var invalid = header.Modifiers & ~allowed;
        if (invalid == Modifiers.None) return;
        foreach (var (word, wordPosition) in header.Words)
        {
            if (Enum.TryParse<Modifiers>(word, ignoreCase: true, out var m) && (invalid & m) != 0)
            {
                _diagnostics.Error(wordPosition, Messages.InvalidModifier(word, where));
            }
        }
    }

    private void DeclareMembers(ScriptClass scriptClass)
    {
        _currentPackage = scriptClass.Package;
        if (scriptClass.Declaration is EnumDeclaration enumDeclaration)
        {
            DeclareEnumMembers(scriptClass, enumDeclaration);
        }
        else
        {
            foreach (var member in scriptClass.Class!.Members) DeclareMember(scriptClass, member);
        }
        _currentPackage = null;
    }

    private void DeclareEnumMembers(ScriptClass scriptClass, EnumDeclaration declaration)
    {
        if (declaration.BaseType is { } baseType) ResolveType(baseType);
        CheckEnumValues(declaration);
        foreach (var member in declaration.Members)
        {
            var field = new FieldSymbol(member.Name, scriptClass, scriptClass.Type, isStatic: true, isConst: true, CSharpNames.Escape(member.Name));
            if (!scriptClass.Members.TryAdd(member.Name, field)) _diagnostics.Error(member.Position, Messages.Redefinition(member.Name));
        }
    }

    private void DeclareMember(ScriptClass scriptClass, Statement member)
    {
        switch (member)
        {
            case VariableStatement fields:
                DeclareFields(scriptClass, fields);
                break;
            case FunctionDeclaration function:
                DeclareMethod(scriptClass, function.Function);
                break;
            default:
                _diagnostics.Error(member.Position, Messages.NotSupported("A nested type declaration"));
                break;
        }
    }

    private void DeclareFields(ScriptClass scriptClass, VariableStatement fields)
    {
        const Modifiers allowed = Modifiers.Public | Modifiers.Private | Modifiers.Protected | Modifiers.Internal | Modifiers.Static | Modifiers.Hide;
        CheckModifiers(fields.Header, allowed, "on a field");
        ResolveAttributes(fields.Header);
        if (scriptClass.IsInterface) _diagnostics.Error(fields.Position, Messages.Generic("JS1305", "Interfaces cannot declare fields"));
        foreach (var declarator in fields.Declarators)
        {
            var field = new FieldSymbol(declarator.Name, scriptClass, ResolveValueType(declarator.TypeAnnotation), fields.Header.Has(Modifiers.Static), fields.IsConst, CSharpNames.Escape(declarator.Name));
            declarator.Symbol = field;
            if (!scriptClass.Members.TryAdd(declarator.Name, field)) _diagnostics.Error(declarator.Position, Messages.Redefinition(declarator.Name));
        }
    }

    private void DeclareMethod(ScriptClass scriptClass, FunctionNode function)
    {
        string name = function.Name!;
        bool isConstructor = name == scriptClass.Name && function.Accessor == AccessorKind.None;
        CheckMethodShape(scriptClass, function, isConstructor);
        if (isConstructor)
        {
            if (!function.Header.Has(Modifiers.Static)) scriptClass.Constructors.Add(function);
            return;
        }
        if (function.Accessor != AccessorKind.None)
        {
            DeclareAccessor(scriptClass, function, name);
            return;
        }
        scriptClass.Members.TryGetValue(name, out var existing);
        if (existing is null)
        {
            existing = new MethodSymbol(name, scriptClass, CSharpNames.Escape(name));
            scriptClass.Members.Add(name, existing);
        }
        if (existing is MethodSymbol method) method.Overloads.Add(function);
        else _diagnostics.Error(function.Position, Messages.Redefinition(name));
    }

    private void CheckMethodShape(ScriptClass scriptClass, FunctionNode function, bool isConstructor)
    {
        const Modifiers allowed = Modifiers.Public | Modifiers.Private | Modifiers.Protected | Modifiers.Internal | Modifiers.Static
            | Modifiers.Abstract | Modifiers.Final | Modifiers.Override | Modifiers.Hide;
        CheckModifiers(function.Header, allowed, "on a method");
        ResolveAttributes(function.Header);
        bool isAbstract = function.Header.Has(Modifiers.Abstract) || scriptClass.IsInterface;
        if (isAbstract && function.Body is not null && !scriptClass.IsInterface) _diagnostics.Error(function.Position, Messages.AbstractMethodHasBody(function.Name!));
        if (scriptClass.IsInterface && function.Body is not null) _diagnostics.Error(function.Position, Messages.Generic("JS1306", "Interface members cannot have a body"));
        if (!isAbstract && function.Body is null) _diagnostics.Error(function.Position, Messages.MissingBody(function.Name!));
        if (isConstructor && function.ReturnType is not null) _diagnostics.Error(function.ReturnType.Position, Messages.Generic("JS1307", "A constructor cannot have a return type"));
    }

    private void DeclareAccessor(ScriptClass scriptClass, FunctionNode function, string name)
    {
        scriptClass.Members.TryGetValue(name, out var existing);
        if (existing is null)
        {
            existing = new PropertySymbol(name, scriptClass, CSharpNames.Escape(name));
            scriptClass.Members.Add(name, existing);
        }
        if (existing is not PropertySymbol property)
        {
            _diagnostics.Error(function.Position, Messages.Redefinition(name));
            return;
        }
        if (function.Accessor == AccessorKind.Getter)
        {
            if (property.Getter is not null) _diagnostics.Error(function.Position, Messages.Redefinition(name));
            property.Getter = function;
            if (function.Parameters.Count != 0) _diagnostics.Error(function.Position, Messages.Generic("JS1308", "A getter cannot have parameters"));
            property.Type = ResolveType(function.ReturnType);
        }
        else
        {
            if (property.Setter is not null) _diagnostics.Error(function.Position, Messages.Redefinition(name));
            property.Setter = function;
            if (function.Parameters.Count != 1) _diagnostics.Error(function.Position, Messages.Generic("JS1309", "A setter must have exactly one parameter"));
            else if (property.Getter is null) property.Type = ResolveValueType(function.Parameters[0].TypeAnnotation);
        }
    }
}
