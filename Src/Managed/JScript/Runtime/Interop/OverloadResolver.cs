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
        Candidate? best = null;
        int bestScore = int.MinValue;
        foreach (var candidate in candidates)
        {
            int score = ScoreCandidate(candidate.Parameters, arguments);
            if (score > bestScore)
            {
                best = candidate;
                bestScore = score;
            }
        }
        if (best is null || bestScore < 0)
        {
            throw Errors.TypeError("No overload of '" + name + "' takes " + arguments.Length + " argument(s) of these types");
        }
        return (best.Method, ConvertArguments(best.Parameters, arguments));
    }

    private static bool IsParamArray(ParameterInfo p) => p.IsDefined(typeof(ParamArrayAttribute), false);

    private static int ScoreCandidate(ParameterInfo[] parameters, object?[] arguments)
    {
        bool hasParams = parameters.Length > 0 && IsParamArray(parameters[^1]);
        int fixedCount = hasParams ? parameters.Length - 1 : parameters.Length;
        if (arguments.Length > fixedCount && !hasParams) return -1;
        int total = 0;
        for (int i = 0; i < fixedCount; i++)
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
        if (!hasParams) return total * 2 + 1;
        Type element = parameters[^1].ParameterType.GetElementType()!;
        for (int i = fixedCount; i < arguments.Length; i++)
        {
            int score = ClrConversion.Score(arguments[i], element);
            if (score < 0) return -1;
            total += score;
        }
        return total * 2;
    }

    private static object?[] ConvertArguments(ParameterInfo[] parameters, object?[] arguments)
    {
        bool hasParams = parameters.Length > 0 && IsParamArray(parameters[^1]);
        int fixedCount = hasParams ? parameters.Length - 1 : parameters.Length;
        var result = new object?[parameters.Length];
        for (int i = 0; i < fixedCount; i++)
        {
            result[i] = i < arguments.Length ? ClrConversion.To(arguments[i], parameters[i].ParameterType) : parameters[i].DefaultValue;
        }
        if (hasParams)
        {
            Type element = parameters[^1].ParameterType.GetElementType()!;
            var rest = Array.CreateInstance(element, Math.Max(0, arguments.Length - fixedCount));
            for (int i = fixedCount; i < arguments.Length; i++) rest.SetValue(ClrConversion.To(arguments[i], element), i - fixedCount);
            result[^1] = rest;
        }
        return result;
    }
}
