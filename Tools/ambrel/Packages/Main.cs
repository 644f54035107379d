using System.Runtime.Versioning;
using Ambrel.Host;
using Ambrel.Tool.Packages;

/// <summary>
/// Restores the packages of a script, asked by the tool as Execute("restore", host): the host's
/// arguments are the script's name (for messages), its directory (where the NuGet configuration is
/// looked for), the lock file to write and then each "#:package" line's "Name@Version"; what is
/// written to the host is the lock file's text.
/// </summary>
[SupportedOSPlatform("linux")]
public static class Main
{
    public static void Execute(string question, IHost host)
    {
        if (question != "restore")
            throw new ArgumentException($"Unknown question '{question}'.", nameof(question));
        string[] arguments = Enumerable.Range(0, host.ArgumentCount).Select(host.Argument).ToArray();
        if (arguments.Length < 3)
            throw new ArgumentException("The restore needs the script's name, its directory and the lock file.", nameof(host));
        var requests = arguments[3..].Select(PackageRequest.Parse).ToList();
        string text = PackageLock.Text(requests, ScriptPackages.Restore(arguments[0], arguments[1], requests));
        PackageLock.Write(arguments[2], text);
        host.Write(text);
    }
}
