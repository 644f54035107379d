namespace Fixtures
{
    public class Helper
    {
    }
}
