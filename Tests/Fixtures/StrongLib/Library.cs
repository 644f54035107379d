namespace Fixtures.Strong
{
    public class Versioned
    {
        public static string Version => typeof(Versioned).Assembly.GetName().Version.ToString();
    }
}
