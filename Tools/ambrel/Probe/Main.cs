using System;
using System.Linq;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Loader;
using Ambrel.Host;

/// <summary>
/// Answers one question of the tool through host.Write, run in the script's own domain:
/// "runtime" (the .NET runtime's description), "exit-code" (Environment.ExitCode as the script
/// left it), "entry FULLNAME" (the parameters of Main.Execute in that loaded assembly, one
/// "name:type" a line, where type is string, int, bool, object, host or the .NET type's name),
/// "identity PATH" (the process takes the script's identity: PATH, the script's full path or empty
/// for standard input, and the host's arguments as the command line) and "process-exit" (the
/// process's ProcessExit handlers run, once).
/// </summary>
public static class Main
{
    public static void Execute(string question, IHost host)
    {
        const string entry = "entry ";
        const string identity = "identity ";
        if (question == "runtime")
            host.Write(RuntimeInformation.FrameworkDescription);
        else if (question == "exit-code")
            host.Write(Environment.ExitCode.ToString());
        else if (question.StartsWith(entry, StringComparison.Ordinal))
            host.Write(EntryParameters(question.Substring(entry.Length)));
        else if (question.StartsWith(identity, StringComparison.Ordinal))
            ScriptIdentity.Take(question.Substring(identity.Length), CommandLine(host));
        else if (question == "process-exit")
            ProcessExitHandlers.Run();
        else
            throw new ArgumentException($"Unknown question '{question}'.", nameof(question));
    }

    private static string EntryParameters(string assemblyFullName)
    {
        // Bound as the script domain binds it: the assembly loaded there under that full name.
        AssemblyLoadContext domain = AssemblyLoadContext.GetLoadContext(typeof(Main).Assembly)!;
        Assembly script = domain.LoadFromAssemblyName(new AssemblyName(assemblyFullName));
        MethodInfo? execute = script.GetType("Main")?.GetMethod("Execute", BindingFlags.Public | BindingFlags.Static);
        if (execute == null)
            return "";
        return string.Join("\n", execute.GetParameters().Select(parameter => $"{parameter.Name}:{TypeName(parameter.ParameterType)}"));
    }

    private static string[] CommandLine(IHost host) =>
        Enumerable.Range(0, host.ArgumentCount).Select(host.Argument).ToArray();

    private static string TypeName(Type type)
    {
        if (type == typeof(string))
            return "string";
        if (type == typeof(int))
            return "int";
        if (type == typeof(bool))
            return "bool";
        if (type == typeof(object))
            return "object";
        if (type == typeof(IHost))
            return "host";
        return type.FullName ?? type.Name;
    }
}
