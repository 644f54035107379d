using System.CodeDom.Compiler;

namespace Ambrel.Tests.Runtime;

/// <summary>A fresh directory for compiler output, deleted afterwards.</summary>
public sealed class TempDirectory : IDisposable
{
    public TempDirectory()
    {
        Path = System.IO.Path.Combine(System.IO.Path.GetTempPath(), "ambrel-runtime-" + Guid.NewGuid().ToString("N"));
        Directory.CreateDirectory(Path);
    }

    public string Path { get; }

    public string[] FileNames() =>
        [.. Directory.GetFiles(Path).Select(System.IO.Path.GetFileName).Order(StringComparer.Ordinal).Cast<string>()];

    public CompilerParameters Parameters(string assemblyName = "Script", bool debug = false) =>
        new()
        {
            OutputAssembly = System.IO.Path.Combine(Path, assemblyName + ".dll"),
            GenerateExecutable = false,
            IncludeDebugInformation = debug,
        };

    public void Dispose() => Directory.Delete(Path, recursive: true);
}
