namespace Ambrel.Guard;

/// <summary>One domain's request to stop the script code that runs in it.</summary>
public sealed class InterruptState
{
    private volatile bool requested;

    public bool IsRequested => requested;

    public void Request() => requested = true;

    public void Clear() => requested = false;
}
