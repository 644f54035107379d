using System.Text.RegularExpressions;

namespace Ambrel.Bridge;

// Frames under the names a script wrote: the compiler's names for local functions and lambdas
// ("Main.<Execute>g__f|0_0", "Main.<>c.<Execute>b__0_0") become "f" and "Execute.anonymous", Visual
// Basic's lambdas ("Main._Closure$__1-0._Lambda$__0") "Main.anonymous", and
// the parameters the compilers add are left out: a function value's ("__args3") and the captured
// variables a local function takes by reference ("<>c__DisplayClass0_0&").
internal static partial class FrameNames
{
    public static string AsWritten(string frames)
    {
        string named = Lambda().Replace(LocalFunction().Replace(frames, "${name}"), "${outer}.anonymous");
        named = VisualBasicLambda().Replace(named, "${type}.anonymous");
        return ClosureParameter().Replace(GeneratedParameter().Replace(named, ""), "");
    }

    [GeneratedRegex(@"(?:[\w.`]+\.)?(?:<>c__DisplayClass\d+_\d+\.)?<\w+>g__(?<name>\w+)\|\d+(?:_\d+)?")]
    private static partial Regex LocalFunction();

    [GeneratedRegex(@"(?:[\w.`]+\.)?<>c(?:__DisplayClass\d+_\d+)?\.<(?<outer>\w+)>b__\d+(?:_\d+)?")]
    private static partial Regex Lambda();

    [GeneratedRegex(@"(?<type>[\w.`]+)\._Closure\$__(?:\d+-\d+)?\._Lambda\$__\d+(?:-\d+)?")]
    private static partial Regex VisualBasicLambda();

    [GeneratedRegex(@"Object(?:\[\])? __[a-z]+\d+(?:, )?")]
    private static partial Regex GeneratedParameter();

    [GeneratedRegex(@"(?:, )?<>c__DisplayClass\d+_\d+&")]
    private static partial Regex ClosureParameter();
}
