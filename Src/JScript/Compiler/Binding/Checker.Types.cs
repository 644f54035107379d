using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Binding;

public sealed partial class Checker
{
    private static readonly Dictionary<string, SpecialType> ClrAliases = new(StringComparer.Ordinal)
    {
        ["byte"] = SpecialType.System_Byte,
        ["sbyte"] = SpecialType.System_SByte,
        ["short"] = SpecialType.System_Int16,
        ["ushort"] = SpecialType.System_UInt16,
        ["uint"] = SpecialType.System_UInt32,
        ["long"] = SpecialType.System_Int64,
        ["ulong"] = SpecialType.System_UInt64,
        ["float"] = SpecialType.System_Single,
        ["decimal"] = SpecialType.System_Decimal,
        ["char"] = SpecialType.System_Char,
    };

    /// <summary>Resolves a written type; reports "Type 'X' not found" and gives Object when it names nothing.</summary>
    private JsType ResolveType(TypeExpression? expression)
    {
        if (expression is null) return JsType.Object;
        var element = ResolveTypeName(expression.Name, expression.Position, report: true) ?? JsType.Object;
        return ArrayOf(element, expression.Dimensions);
    }

    /// <summary>The type of a variable, field or parameter, which cannot be void.</summary>
    private JsType ResolveValueType(TypeExpression? expression)
    {
        var type = ResolveType(expression);
        if (type != JsType.Void) return type;
        _diagnostics.Error(expression!.Position, Messages.VoidValue);
        return JsType.Object;
    }

    /// <summary>The array type written as element and brackets: the first brackets are the outermost array.</summary>
    private static JsType ArrayOf(JsType element, IReadOnlyList<int> dimensions)
    {
        for (int i = dimensions.Count - 1; i >= 0; i--) element = new ArrayType(element, dimensions[i]);
        return element;
    }

    private JsType? ResolveTypeName(string name, SourcePosition position, bool report)
    {
        var type = FindScriptClass(name)?.Type ?? BuiltinType(name) ?? FindClrType(name);
        if (type is null && report) _diagnostics.Error(position, Messages.TypeNotFound(name));
        return type;
    }

    private JsType? BuiltinType(string name) => name switch
    {
        "int" => JsType.Int,
        "Number" or "double" => JsType.Double,
        "String" => JsType.String,
        "boolean" or "Boolean" => JsType.Boolean,
        "Array" => JsType.JScriptArray,
        "Object" or "Function" or "Date" or "RegExp" or "Error" => JsType.Object,
        "void" => JsType.Void,
        _ when ClrAliases.TryGetValue(name, out var special) => new ClrType(_types.Special(special)),
        _ => null,
    };

    private ScriptClass? FindScriptClass(string name)
    {
        if (_classesByFullName.TryGetValue(name, out var direct)) return direct;
        if (_currentPackage is not null && _classesByFullName.TryGetValue(_currentPackage + "." + name, out var local)) return local;
        foreach (string import in _imports)
        {
            if (_classesByFullName.TryGetValue(import + "." + name, out var imported)) return imported;
        }
        return null;
    }

    private JsType? FindClrType(string name)
    {
        var found = _types.FindType(name);
        if (found is null)
        {
            foreach (string import in _imports)
            {
                found = _types.FindType(import + "." + name);
                if (found is not null) break;
            }
        }
        return found is null ? null : FromClr(found);
    }

    /// <summary>Maps .NET types that have a fast script form (int, double, string, bool, object) to it.</summary>
    private static JsType FromClr(ITypeSymbol symbol) => symbol.SpecialType switch
    {
        SpecialType.System_Int32 => JsType.Int,
        SpecialType.System_Double => JsType.Double,
        SpecialType.System_String => JsType.String,
        SpecialType.System_Boolean => JsType.Boolean,
        SpecialType.System_Object => JsType.Object,
        SpecialType.System_Void => JsType.Void,
        _ => new ClrType(symbol),
    };

    /// <summary>A qualified name in an expression: a script class, a .NET type, or a namespace.</summary>
    private Symbol? ResolveQualifiedName(string fullName)
    {
        if (_classesByFullName.TryGetValue(fullName, out var scriptClass)) return new TypeSymbol(fullName, scriptClass.Type);
        if (_types.FindType(fullName) is { } clr) return new TypeSymbol(fullName, new ClrType(clr));
        if (_packages.Contains(fullName) || _types.NamespaceExists(fullName)) return new NamespaceSymbol(fullName);
        return null;
    }
}
