using System.Reflection;

namespace Ambrel.JScript.Runtime;

/// <summary>Picks the overload that best fits the script's arguments and converts them.</summary>
internal static class OverloadResolver
{
    /// <summary>A method or constructor with its parameters read once.</summary>
    internal sealed class Candidate(MethodBase method)
    {
        public MethodBase Method { get; } = method;

        public ParameterInfo[] Parameters { get; } = method.GetParameters();
    }

    public static (MethodBase Method, object?[] Arguments) Select(IReadOnlyList<Candidate> candidates, object?[] arguments, string name)
    {
        var (best, expanded) = Choose(candidates, arguments, name);
        return (best.Method, ConvertArguments(best.Parameters, arguments, expanded));
    }

    /// <summary>The best candidate for the arguments, and whether it takes them in its expanded (parameter array) form.</summary>
    public static (Candidate Best, bool Expanded) Choose(IReadOnlyList<Candidate> candidates, object?[] arguments, string name)
    {
        Candidate? best = null;
        bool bestExpanded = false;
        int bestScore = int.MinValue;
        foreach (var candidate in candidates)
        {
            int score = ScoreCandidate(candidate.Parameters, arguments, out bool expanded);
            if (score > bestScore)
            {
                best = candidate;
                bestScore = score;
                bestExpanded = expanded;
            }
        }
        if (best is null || bestScore < 0)
        {
            throw Errors.TypeError("No overload of '" + name + "' takes " + arguments.Length + " argument(s) of these types");
        }
        return (best, bestExpanded);
    }

    private static bool IsParamArray(ParameterInfo p) => p.IsDefined(typeof(ParamArrayAttribute), false);

    /// <summary>Scores the normal form (a .NET array given for a parameter array is that array) before the expanded one.</summary>
    private static int ScoreCandidate(ParameterInfo[] parameters, object?[] arguments, out bool expanded)
    {
        expanded = false;
        bool hasParams = parameters.Length > 0 && IsParamArray(parameters[^1]);
        bool arrayGiven = hasParams && arguments.Length == parameters.Length && arguments[^1] is Array && parameters[^1].ParameterType.IsInstanceOfType(arguments[^1]);
        if (!hasParams || arrayGiven)
        {
            if (arguments.Length > parameters.Length) return -1;
            int normal = ScoreFixed(parameters, arguments, parameters.Length);
            return normal < 0 ? -1 : normal * 2 + 1;
        }
        expanded = true;
        int fixedCount = parameters.Length - 1;
        int total = ScoreFixed(parameters, arguments, fixedCount);
        if (total < 0) return -1;
        Type element = parameters[^1].ParameterType.GetElementType()!;
        for (int i = fixedCount; i < arguments.Length; i++)
        {
            int score = ClrConversion.Score(arguments[i], element);
            if (score < 0) return -1;
            total += score;
        }
        return total * 2;
    }

    private static int ScoreFixed(ParameterInfo[] parameters, object?[] arguments, int count)
    {
        int total = 0;
        for (int i = 0; i < count; i++)
        {
            if (i >= arguments.Length)
            {
                if (!parameters[i].HasDefaultValue) return -1;
                continue;
            }
            int score = ClrConversion.Score(arguments[i], parameters[i].ParameterType);
            if (score < 0) return -1;
            total += score;
        }
        return total;
    }

    public static object?[] ConvertArguments(ParameterInfo[] parameters, object?[] arguments, bool expanded)
    {
        int fixedCount = expanded ? parameters.Length - 1 : parameters.Length;
        var result = new object?[parameters.Length];
        for (int i = 0; i < fixedCount; i++)
        {
            result[i] = i < arguments.Length ? ClrConversion.To(arguments[i], parameters[i].ParameterType) : parameters[i].DefaultValue;
        }
        if (expanded)
        {
            Type element = parameters[^1].ParameterType.GetElementType()!;
            var rest = Array.CreateInstance(element, Math.Max(0, arguments.Length - fixedCount));
            for (int i = fixedCount; i < arguments.Length; i++) rest.SetValue(ClrConversion.To(arguments[i], element), i - fixedCount);
            result[^1] = rest;
        }
        return result;
    }
}
