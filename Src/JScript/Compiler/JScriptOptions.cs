namespace Ambrel.JScript;

/// <summary>How a compilation reads its scripts.</summary>
/// <param name="Fast">
/// Fast mode, the default: variables must be declared and functions are constants. Off, an assignment to an undeclared
/// name makes a property of the global object, and code outside any instance sees the global object as <c>this</c>.
/// </param>
/// <param name="Print">Whether the scripts have the global function <c>print</c>, which writes its arguments and a line break to the standard output.</param>
/// <param name="EvalCode">
/// The text of eval (outside fast mode): its code becomes the method <c>__Eval(Scope, this)</c> of the result's global
/// scope class, which declares its vars and functions in the scope it is given and returns its completion value.
/// </param>
/// <param name="Procedure">
/// The static method, as <c>Class.Method</c>, whose body is a procedure: outside fast mode its top-level vars and
/// functions are properties of the global object, as those of global code are.
/// </param>
public sealed record JScriptOptions(bool Fast = true, bool Print = false, bool EvalCode = false, string? Procedure = null)
{
    public static JScriptOptions Default { get; } = new();
}
