namespace Ambrel.Guard;

/// <summary>Ends script code whose domain was interrupted; the script's own catch clauses never see it.</summary>
public sealed class ScriptInterruptedException : Exception
{
    public ScriptInterruptedException()
        : base("The script was interrupted.")
    {
    }
}
