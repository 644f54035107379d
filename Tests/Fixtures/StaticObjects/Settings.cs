// Static objects: classes whose public static Initialize receives a host object.
namespace Fixtures.First
{
    public class Settings
    {
        public static void Initialize(object host) => ((dynamic)host).Log(typeof(Settings).FullName);
    }
}

namespace Fixtures.Second
{
    public class Settings
    {
        public static void Initialize(object host) => ((dynamic)host).Log(typeof(Settings).FullName);
    }
}

// Tells the host which Settings class the runtime lists first.
public class Main
{
    public static void Execute(object host)
    {
        foreach (System.Type type in typeof(Main).Assembly.GetTypes())
        {
            if (type.Name == "Settings")
            {
                ((dynamic)host).Log(type.FullName);
                return;
            }
        }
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
