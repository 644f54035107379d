using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>Turns runaway recursion in a script into a catchable error instead of a stack overflow of the host.</summary>
public static class StackGuard
{
    public static void Enter()
    {
        if (!RuntimeHelpers.TryEnsureSufficientExecutionStack()) throw Errors.RangeError("Out of stack space");
    }
}
