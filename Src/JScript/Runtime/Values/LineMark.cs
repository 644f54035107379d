using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// The first code of a compiled statement, so a failure in it is told at its line. The optimizing JIT gives
/// the statement's line to the first tree it builds for it; when that is a temporary it later folds into the
/// next tree (an operand kept across a call), the line is lost and the frame shows the statement before.
/// A test the JIT cannot drop holds the line instead; it costs a load and a branch never taken.
/// </summary>
public static class LineMark
{
    // Never set.
    private static int s_never = 0;

    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    public static void Here()
    {
        if (s_never != 0) Unreachable();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void Unreachable() => throw new InvalidOperationException();
}
