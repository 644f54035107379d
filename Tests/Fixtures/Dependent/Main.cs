// Loading this Main loads its base class, so the domain must find BaseLib.
public class Main : Fixtures.BaseScript
{
    public static void Execute()
    {
    }
}
