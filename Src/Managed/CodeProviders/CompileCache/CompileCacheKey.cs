using System.CodeDom.Compiler;
using System.IO.Hashing;
using System.Text;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// The hash of everything that changes what a compilation reports or emits: versions, language,
/// parameters, references with their stamps, the sources and the length of the output name.
/// </summary>
internal static class CompileCacheKey
{
    private static readonly string[] CompilerFiles =
        ["Microsoft.CodeAnalysis.dll", "Microsoft.CodeAnalysis.CSharp.dll", "Microsoft.CodeAnalysis.VisualBasic.dll"];

    /// <summary>This component's build, the compiler's files beside it (not loaded: a hit never needs them), the runtime.</summary>
    private static readonly string Versions = string.Join('|',
        [
            typeof(CompileCacheKey).Module.ModuleVersionId.ToString(),
            .. CompilerFiles.Select(StampBesideThisAssembly),
            Environment.Version.ToString(),
            FrameworkReferences.Directory,
        ]);

    private static string StampBesideThisAssembly(string file)
    {
        var stamp = FileStamp.Of(Path.Combine(Path.GetDirectoryName(typeof(CompileCacheKey).Assembly.Location) ?? "", file));
        return $"{file}:{stamp.Length}:{stamp.LastWriteTimeUtc.Ticks}";
    }

    public static string Of(
        ScriptLanguage language, CompilerParameters parameters, IReadOnlyList<string> sources, ReferenceSet references, string emittedName)
    {
        var hash = new XxHash128();
        void Add(string? text)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(text ?? "");
            hash.Append(BitConverter.GetBytes(bytes.Length));
            hash.Append(bytes);
        }

        Add(Versions);
        Add(language.Name);
        Add(Checks.ScriptChecks.Enabled ? "checks" : "no checks");
        Add(emittedName);
        Add($"{parameters.GenerateExecutable}|{parameters.IncludeDebugInformation}|{parameters.WarningLevel}|{parameters.TreatWarningsAsErrors}");
        Add(parameters.MainClass);
        Add(parameters.CompilerOptions);
        Add(Path.GetExtension(parameters.OutputAssembly));
        // As given too: messages name the references so.
        foreach (string? given in parameters.ReferencedAssemblies)
        {
            Add(given);
        }
        foreach (string path in references.Paths)
        {
            var stamp = FileStamp.Of(path);
            Add($"{path}|{stamp.Length}|{stamp.LastWriteTimeUtc.Ticks}");
        }
        Add(sources.Count.ToString());
        foreach (string source in sources)
        {
            Add(source);
        }
        return Convert.ToHexStringLower(hash.GetCurrentHash());
    }
}
