namespace Ambrel.JScript.Runtime;

/// <summary>The JScript operators on untyped values.</summary>
public static class Operators
{
    public static object Add(object? a, object? b)
    {
        if (a is double x && b is double y) return Boxes.Number(x + y);
        if (a is string s1 && b is string s2) return string.Concat(s1, s2);
        object? pa = JSConvert.ToPrimitive(a);
        object? pb = JSConvert.ToPrimitive(b);
        if (pa is string || pb is string) return string.Concat(JSConvert.ToString(pa), JSConvert.ToString(pb));
        return Boxes.Number(JSConvert.ToNumber(pa) + JSConvert.ToNumber(pb));
    }

    public static object Subtract(object? a, object? b) => Boxes.Number(JSConvert.ToNumber(a) - JSConvert.ToNumber(b));

    public static object Multiply(object? a, object? b) => Boxes.Number(JSConvert.ToNumber(a) * JSConvert.ToNumber(b));

    public static object Divide(object? a, object? b) => Boxes.Number(JSConvert.ToNumber(a) / JSConvert.ToNumber(b));

    public static object Modulo(object? a, object? b) => Boxes.Number(Modulo(JSConvert.ToNumber(a), JSConvert.ToNumber(b)));

    private const double MaxExactInteger = 9007199254740992;

    /// <summary>JScript's %: integer division when both sides are small integers, the floating remainder otherwise.</summary>
    public static double Modulo(double a, double b)
    {
        if (Math.Abs(a) <= MaxExactInteger && Math.Abs(b) <= MaxExactInteger)
        {
            long ia = (long)a, ib = (long)b;
            if (ia == a && ib == b && ib != 0)
            {
                long r = ia % ib;
                return r == 0 && double.IsNegative(a) ? -0.0 : r;
            }
        }
        return a % b;
    }

    /// <summary>% on ints whose result is used as an int: a zero divisor gives 0, as ToInt32(NaN) does.</summary>
    public static int IntModulo(int a, int b) => b == 0 || b == -1 ? 0 : a % b;

    public static object BitAnd(object? a, object? b) => Boxes.Number(JSConvert.ToInt32(a) & JSConvert.ToInt32(b));

    public static object BitOr(object? a, object? b) => Boxes.Number(JSConvert.ToInt32(a) | JSConvert.ToInt32(b));

    public static object BitXor(object? a, object? b) => Boxes.Number(JSConvert.ToInt32(a) ^ JSConvert.ToInt32(b));

    public static object LeftShift(object? a, object? b) => Boxes.Number(JSConvert.ToInt32(a) << (int)(JSConvert.ToUint32(b) & 31));

    public static object RightShift(object? a, object? b) => Boxes.Number(JSConvert.ToInt32(a) >> (int)(JSConvert.ToUint32(b) & 31));

    public static object UnsignedRightShift(object? a, object? b) => Boxes.Number(JSConvert.ToUint32(a) >> (int)(JSConvert.ToUint32(b) & 31));

    public static uint UnsignedRightShift(double a, double b) => JSConvert.ToUint32(a) >> (int)(JSConvert.ToUint32(b) & 31);

    /// <summary>x++ / x-- on an untyped variable: stores the new value and returns the old number.</summary>
    public static double PostIncrement(ref object? variable, double delta)
    {
        double old = JSConvert.ToNumber(variable);
        variable = Boxes.Number(old + delta);
        return old;
    }

    /// <summary>++x / --x on an untyped variable.</summary>
    public static double PreIncrement(ref object? variable, double delta)
    {
        double result = JSConvert.ToNumber(variable) + delta;
        variable = Boxes.Number(result);
        return result;
    }

    /// <summary>Evaluates both arguments in order and gives the first (postfix update of a property).</summary>
    public static T First<T, TIgnored>(T first, TIgnored second)
    {
        _ = second;
        return first;
    }

    /// <summary>The string a value contributes to a concatenation with a string.</summary>
    public static string ConcatOperand(object? value) => JSConvert.ToString(JSConvert.ToPrimitive(value));

    public static bool StrictEquals(object? a, object? b)
    {
        if (a is double x && b is double y) return x == y;
        // A string equals only a string, a script object only itself: no conversion to try.
        if (a is string s1) return b is string s2 && string.Equals(s1, s2, StringComparison.Ordinal);
        if (b is string || a is JSObject || b is JSObject) return ReferenceEquals(a, b);
        if (JSConvert.IsNumber(a) && JSConvert.IsNumber(b)) return JSConvert.ToNumber(a) == JSConvert.ToNumber(b);
        if (a is bool b1 && b is bool b2) return b1 == b2;
        if (a is null || b is null || a is Undefined || b is Undefined) return ReferenceEquals(a, b);
        if (ReferenceEquals(a, b)) return true;
        return a.GetType().IsValueType && a.Equals(b);
    }

    public static bool LooseEquals(object? a, object? b)
    {
        while (true)
        {
            if (a is double x && b is double y) return x == y;
            if (a is string s && b is string t) return string.Equals(s, t, StringComparison.Ordinal);
            // The same object, null or undefined (a NaN is a double, answered above).
            if (ReferenceEquals(a, b)) return true;
            bool aNullish = a is null or Undefined;
            bool bNullish = b is null or Undefined;
            if (aNullish || bNullish) return aNullish && bNullish;
            bool aNumber = JSConvert.IsNumber(a), bNumber = JSConvert.IsNumber(b);
            if (aNumber && bNumber) return JSConvert.ToNumber(a) == JSConvert.ToNumber(b);
            if (a is string s1 && b is string s2) return string.Equals(s1, s2, StringComparison.Ordinal);
            if (a is bool b1 && b is bool b2) return b1 == b2;
            if (a is bool) { a = JSConvert.ToNumber(a); continue; }
            if (b is bool) { b = JSConvert.ToNumber(b); continue; }
            if (aNumber && b is string) return JSConvert.ToNumber(a) == JSConvert.ToNumber(b);
            if (a is string && bNumber) return JSConvert.ToNumber(a) == JSConvert.ToNumber(b);
            if (a is JSObject && b is not JSObject && (b is string || bNumber)) { a = JSConvert.ToPrimitive(a); continue; }
            if (b is JSObject && a is not JSObject && (a is string || aNumber)) { b = JSConvert.ToPrimitive(b); continue; }
            if (a is Enum || b is Enum)
            {
                return (a is Enum || aNumber) && (b is Enum || bNumber) && JSConvert.ToNumber(a) == JSConvert.ToNumber(b);
            }
            return ReferenceEquals(a, b) || (a!.GetType().IsValueType && a.Equals(b));
        }
    }

    public static bool LessThan(object? a, object? b) => Compare(a, b) is int c && c < 0;

    public static bool GreaterThan(object? a, object? b) => Compare(a, b) is int c && c > 0;

    public static bool LessThanOrEqual(object? a, object? b) => Compare(a, b) is int c && c <= 0;

    public static bool GreaterThanOrEqual(object? a, object? b) => Compare(a, b) is int c && c >= 0;

    /// <summary>Abstract relational comparison: null when either side is NaN.</summary>
    private static int? Compare(object? a, object? b)
    {
        if (a is double x && b is double y) return CompareNumbers(x, y);
        object? pa = JSConvert.ToPrimitive(a, PreferredType.Number);
        object? pb = JSConvert.ToPrimitive(b, PreferredType.Number);
        if (pa is string s1 && pb is string s2) return Math.Sign(string.CompareOrdinal(s1, s2));
        return CompareNumbers(JSConvert.ToNumber(pa), JSConvert.ToNumber(pb));
    }

    private static int? CompareNumbers(double x, double y)
    {
        if (double.IsNaN(x) || double.IsNaN(y)) return null;
        return x < y ? -1 : (x > y ? 1 : 0);
    }

    public static string TypeOf(object? value) => value switch
    {
        Undefined => "undefined",
        null => "object",
        bool => "boolean",
        string => "string",
        JSFunction or TypeValue or Delegate or MethodGroup => "function",
        JSObject => "object",
        _ when JSConvert.IsNumber(value) => "number",
        char => "string",
        _ => "object",
    };

    public static bool InstanceOf(object? value, object? type) => type switch
    {
        TypeValue t => value is not null && t.Type.IsInstanceOfType(value is ErrorObject { ClrException: { } caught } ? caught : value),
        JSFunction f => IsInPrototypeChain(value, f),
        _ => throw Errors.TypeError("Function expected"),
    };

    private static bool IsInPrototypeChain(object? value, JSFunction constructor)
    {
        if (value is not JSObject o) return false;
        if (constructor.Get("prototype") is not JSObject prototype) throw Errors.TypeError("Object expected");
        for (JSObject? p = o.Prototype; p is not null; p = p.Prototype)
        {
            if (ReferenceEquals(p, prototype)) return true;
        }
        return false;
    }

    public static bool In(object? key, object? target) => target switch
    {
        JSObject o => o.HasProperty(JSConvert.ToPropertyKey(key)),
        null or Undefined or string or double or int or bool => throw Errors.TypeError("Object expected"),
        _ => Members.HasClrMember(target, JSConvert.ToPropertyKey(key)),
    };

    public static bool Delete(object? target, object? key) => target switch
    {
        JSObject o => o.Delete(JSConvert.ToPropertyKey(key)),
        IExpando e => e.ExpandoProperties.Delete(JSConvert.ToPropertyKey(key)),
        null or Undefined => throw Errors.TypeError("Object expected"),
        _ => false,
    };

    /// <summary>void: evaluate, then give undefined (or the given value).</summary>
    public static T Sequence<T>(object? ignored, T value)
    {
        _ = ignored;
        return value;
    }

    /// <summary>The comma operator: the values before the last are evaluated, in order, and dropped.</summary>
    public static T Sequence<T>(ReadOnlySpan<object?> ignored, T value)
    {
        _ = ignored;
        return value;
    }

    /// <summary>The keys a for-in loop visits: property names, or the items of a .NET collection.</summary>
    public static IEnumerable<object?> ForInKeys(object? target)
    {
        switch (target)
        {
            case null or Undefined:
                return [];
            case JSObject o:
                return o.EnumerableKeys();
            case string s:
                return Enumerable.Range(0, s.Length).Select(i => (object?)JSConvert.ToPropertyKey(i));
            case IExpando e:
                return e.ExpandoProperties.EnumerableKeys();
            case Array { Rank: 1 } array:
                return Enumerable.Range(0, array.Length).Select(i => (object?)JSConvert.ToPropertyKey(i));
            case System.Collections.IEnumerable items when AutomationValues.IsHostObject(items):
                return items.Cast<object?>().Select(AutomationValues.FromAutomation);
            case System.Collections.IEnumerable items:
                return items.Cast<object?>();
            default:
                return [];
        }
    }
}
