using System;
using System.IO;
using System.Reflection;

/// <summary>
/// What a file-based program of the dotnet command knows of itself, set for the script: the entry
/// point file and its directory, the base directory and the command line. All of it is process-wide;
/// the tool runs one script a process.
/// </summary>
internal static class ScriptIdentity
{
    public static void Take(string scriptPath, string[] commandLine)
    {
        string directory = scriptPath.Length > 0 ? Path.GetDirectoryName(scriptPath)! : Directory.GetCurrentDirectory();
        if (scriptPath.Length > 0) {
            AppContext.SetData("EntryPointFilePath", scriptPath);
            AppContext.SetData("EntryPointFileDirectoryPath", directory);
        }
        // AppContext.BaseDirectory reads this first, and ends in a separator as the runtime's own does.
        AppContext.SetData("APP_CONTEXT_BASE_DIRECTORY", Path.TrimEndingDirectorySeparator(directory) + Path.DirectorySeparatorChar);
        SetCommandLine(commandLine);
    }

    // A runtime started through the hosting API for a component has no command line, and the runtime
    // offers no public way to give one: Environment keeps it in a private field.
    private static void SetCommandLine(string[] commandLine)
    {
        FieldInfo field = typeof(Environment).GetField("s_commandLineArgs", BindingFlags.NonPublic | BindingFlags.Static)
            ?? throw new MissingFieldException("This .NET runtime keeps its command line where the tool cannot set it.");
        field.SetValue(null, commandLine);
    }
}
