namespace ScriptingPeer;

// What the script sees as its globals: the procedure's one parameter.
public sealed class Globals
{
    public string text = "ab";
}
