namespace Fixtures
{
    public class BaseScript
    {
        public static int Answer => 42;
    }
}
