// A script entry class as the procedure wrapper generates it.
public class Main
{
    public static void Execute()
    {
    }
}

namespace Fixtures
{
    public class Widget
    {
    }
}
