// A whole source file: the entry class Main, and Greeter, a static object that a host can hand an
// automation object to before it runs the script.
//   ambrel run --assembly static-object.cs World                   Main initialises Greeter itself
//   ambrel run --assembly --static Greeter static-object.cs World  ambrel initialises Greeter
using Ambrel.Host;

public class Main
{
    public static void Execute(IHost host)
    {
        if (!Greeter.IsInitialized)
        {
            Greeter.Initialize(host);
        }
        Greeter.Greet(host.Arguments);
    }
}

public static class Greeter
{
    private static object output;

    public static bool IsInitialized => output != null;

    public static void Initialize(object host)
    {
        output = host;
    }

    public static void Greet(string name)
    {
        string text = "Hello, " + name + ", from a static object";
        if (output is IHost host)
        {
            host.WriteLine(text);
        }
        else
        {
            // What a host hands to Initialize is an untyped automation object: call it late-bound.
            ((dynamic)output).WriteLine(text);
        }
    }
}
