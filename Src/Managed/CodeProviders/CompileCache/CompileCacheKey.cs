using System.CodeDom.Compiler;
using System.Security.Cryptography;
using System.Text;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// The hash of everything that changes what a compilation reports or emits: versions, language,
/// parameters, references with their stamps, the sources and the length of the output name.
/// </summary>
internal static class CompileCacheKey
{
    private static readonly string Versions = string.Join('|',
        typeof(CompileCacheKey).Module.ModuleVersionId,
        typeof(Compilation).Assembly.ManifestModule.ModuleVersionId,
        Environment.Version,
        FrameworkReferences.Directory);

    public static string Of(
        ScriptLanguage language, CompilerParameters parameters, IReadOnlyList<string> sources, ReferenceSet references, string emittedName)
    {
        using var hash = IncrementalHash.CreateHash(HashAlgorithmName.SHA256);
        void Add(string? text)
        {
            byte[] bytes = Encoding.UTF8.GetBytes(text ?? "");
            hash.AppendData(BitConverter.GetBytes(bytes.Length));
            hash.AppendData(bytes);
        }

        Add(Versions);
        Add(language.Name);
        Add(emittedName);
        Add($"{parameters.GenerateExecutable}|{parameters.IncludeDebugInformation}|{parameters.WarningLevel}|{parameters.TreatWarningsAsErrors}");
        Add(parameters.MainClass);
        Add(parameters.CompilerOptions);
        Add(Path.GetExtension(parameters.OutputAssembly));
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
        return Convert.ToHexStringLower(hash.GetHashAndReset());
    }
}
