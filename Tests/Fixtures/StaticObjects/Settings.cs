// Static objects: classes whose public static Initialize receives a host object.
namespace Fixtures.First
{
    public class Settings
    {
        public static void Initialize(object host) => ((dynamic)host).Log("First.Settings");
    }
}

namespace Fixtures.Second
{
    public class Settings
    {
        public static void Initialize(object host) => ((dynamic)host).Log("Second.Settings");
    }
}

namespace Fixtures
{
    public class NoInitializer
    {
    }

    public class InstanceInitializer
    {
        public void Initialize(object host)
        {
        }
    }
}
