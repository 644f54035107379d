using Ambrel.JScript.Binding;

namespace Ambrel.JScript.Lowering;

/// <summary>C# code that converts a lowered value from one static type to another, with JScript's rules.</summary>
public sealed class Conversions(TypeResolver types)
{
    public const string Runtime = "__jsrt";

    public string Convert(string code, JsType from, JsType to)
    {
        if (from.Equals(to)) return code;
        if (to is UntypedType { IsArray: true } && from is ArrayType) return Runtime + ".ClrConversion.ToJScriptArray(" + code + ")";
        if (to.IsUntyped) return Box(code, from);
        if (to == JsType.Void) return code;
        if (to == JsType.Double) return ToDouble(code, from);
        if (to == JsType.Int) return ToInt(code, from);
        if (to == JsType.String) return ToStringCode(code, from);
        if (to == JsType.Boolean) return ToBoolean(code, from);
        if (IsImplicitReference(from, to)) return code;
        return Runtime + ".ClrConversion.To<" + to.CSharpName + ">(" + Box(code, from) + ")";
    }

    public string Box(string code, JsType from)
    {
        if (from.IsUntyped) return code;
        if (from == JsType.Int || from == JsType.Double) return Runtime + ".Boxes.Number(" + code + ")";
        if (from == JsType.Boolean) return Runtime + ".Boxes.Bool(" + code + ")";
        return "((object?)(" + code + "))";
    }

    private string ToDouble(string code, JsType from)
    {
        if (from == JsType.Int) return "((double)(" + code + "))";
        if (from == JsType.Boolean) return "((" + code + ") ? 1d : 0d)";
        return Runtime + ".JSConvert.ToNumber(" + Box(code, from) + ")";
    }

    private string ToInt(string code, JsType from)
    {
        if (from == JsType.Double) return Runtime + ".JSConvert.ToInt32(" + code + ")";
        if (from == JsType.Boolean) return "((" + code + ") ? 1 : 0)";
        return Runtime + ".JSConvert.ToInt32(" + Box(code, from) + ")";
    }

    private string ToStringCode(string code, JsType from)
    {
        if (from == JsType.Int || from == JsType.Double || from == JsType.Boolean) return Runtime + ".JSConvert.ToString(" + code + ")";
        return Runtime + ".JSConvert.ToString(" + Box(code, from) + ")";
    }

    private string ToBoolean(string code, JsType from)
    {
        if (from == JsType.Int) return "((" + code + ") != 0)";
        return Runtime + ".JSConvert.ToBoolean(" + Box(code, from) + ")";
    }

    /// <summary>Whether C# converts implicitly without changing the value (upcasts and widening).</summary>
    private bool IsImplicitReference(JsType from, JsType to) => (from, to) switch
    {
        (ScriptClassType f, ScriptClassType t) => DerivesFrom(f.Class, t.Class),
        (ScriptClassType f, ClrType t) => DerivesFromClr(f.Class, t),
        (ClrType f, ClrType t) => types.IsImplicitlyConvertible(f.Symbol, t.Symbol),
        _ => false,
    };

    private static bool DerivesFrom(ScriptClass from, ScriptClass to)
    {
        for (ScriptClass? c = from; c is not null; c = c.BaseClass)
        {
            if (c == to || c.Interfaces.OfType<ScriptClassType>().Any(i => DerivesFrom(i.Class, to))) return true;
        }
        return false;
    }

    private bool DerivesFromClr(ScriptClass from, ClrType to)
    {
        for (ScriptClass? c = from; c is not null; c = c.BaseClass)
        {
            if (c.BaseType is ClrType b && types.IsImplicitlyConvertible(b.Symbol, to.Symbol)) return true;
            if (c.Interfaces.OfType<ClrType>().Any(i => types.IsImplicitlyConvertible(i.Symbol, to.Symbol))) return true;
        }
        return false;
    }

    /// <summary>The value a typed variable or missing argument starts with.</summary>
    public static string DefaultValue(JsType type) => type switch
    {
        UntypedType => Runtime + ".Undefined.Value",
        _ when type == JsType.Double => "0d",
        _ when type == JsType.Int => "0",
        _ when type == JsType.Boolean => "false",
        _ => "default(" + type.CSharpName + ")!",
    };

    /// <summary>The value of a parameter whose argument was left out.</summary>
    public static string MissingArgument(JsType type) => type == JsType.Double ? "double.NaN" : DefaultValue(type);

    public static string TypeOf(JsType type) => type switch
    {
        ClrType c => "typeof(" + c.TypeOfName + ")",
        ScriptClassType s => "typeof(" + s.TypeOfName + ")",
        ArrayType a => "typeof(" + a.TypeOfName + ")",
        _ when type == JsType.Int => "typeof(int)",
        _ when type == JsType.Double => "typeof(double)",
        _ when type == JsType.String => "typeof(string)",
        _ when type == JsType.Boolean => "typeof(bool)",
        _ => "typeof(object)",
    };
}
