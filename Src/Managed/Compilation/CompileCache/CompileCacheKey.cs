using System.CodeDom.Compiler;
using System.Buffers.Binary;
using System.IO.Hashing;
using System.Runtime.InteropServices;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// The hash of everything that changes what a compilation reports or emits: versions, language,
/// parameters, references with their stamps, the sources and the length of the output name.
/// </summary>
internal static class CompileCacheKey
{
    private static readonly string[] CompilerFiles =
        ["Microsoft.CodeAnalysis.dll", "Microsoft.CodeAnalysis.CSharp.dll", "Microsoft.CodeAnalysis.VisualBasic.dll"];

    /// <summary>This component's build and the code generator's, the compiler's files beside it (not loaded: a hit never needs them), the runtime.</summary>
    private static readonly string Versions = string.Join('|',
        [
            typeof(CompileCacheKey).Module.ModuleVersionId.ToString(),
            typeof(System.CodeDom.CodeObject).Module.ModuleVersionId.ToString(),
            .. CompilerFiles.Select(StampBesideThisAssembly),
            Environment.Version.ToString(),
            FrameworkReferences.Directory,
        ]);

    private static string StampBesideThisAssembly(string file)
    {
        var stamp = FileStamp.Of(Path.Combine(Path.GetDirectoryName(typeof(CompileCacheKey).Assembly.Location) ?? "", file));
        return $"{file}:{stamp.Length}:{stamp.LastWriteTimeUtc.Ticks}";
    }

    /// <summary>Computes the versions and runs the hash once, so that the first key is not the one to pay for either.</summary>
    public static void Prepare()
    {
        var hash = new XxHash128();
        Append(hash, Versions);
        _ = Convert.ToHexStringLower(hash.GetCurrentHash());
    }

    public static string Of(
        ScriptLanguage language, CompilerParameters parameters, ScriptSources sources, ReferenceSet references, string emittedName)
    {
        var hash = new XxHash128();
        void Add(string? text) => Append(hash, text);

        Add(Versions);
        Add(language.Name);
        // A fixed number for each language, so that the parts cannot run into what follows.
        foreach (string part in language.VersionParts)
        {
            Add(part);
        }
        Add(Checks.ScriptChecks.Enabled ? "checks" : "no checks");
        Add(emittedName);
        Add($"{parameters.GenerateExecutable}|{parameters.IncludeDebugInformation}|{parameters.WarningLevel}|{parameters.TreatWarningsAsErrors}|{ScriptLanguage.OptimizationOf(parameters)}|{parameters is ScriptCompilerParameters { IsProgram: true }}");
        Add(ScriptCompiler.DiagnosticLimitOf(parameters).ToString());
        Add(parameters is ScriptCompilerParameters { JScriptFastMode: false } ? "not fast" : "fast");
        Add(parameters is ScriptCompilerParameters { JScriptPrint: true } ? "print" : "no print");
        Add(parameters is ScriptCompilerParameters { IsProcedure: true } ? "procedure" : "whole source");
        Add(parameters is ScriptCompilerParameters { ScriptName: var scriptName } ? scriptName : "");
        Add(ScriptLanguage.LanguageSettingsOf(parameters).KeyPart);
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
        Add(sources.KeyParts.Count.ToString());
        foreach (string part in sources.KeyParts)
        {
            Add(part);
        }
        return Convert.ToHexStringLower(hash.GetCurrentHash());
    }

    private static void Append(XxHash128 hash, string? text)
    {
        Span<byte> length = stackalloc byte[sizeof(int)];
        BinaryPrimitives.WriteInt32LittleEndian(length, text?.Length ?? 0);
        hash.Append(length);
        hash.Append(MemoryMarshal.AsBytes(text.AsSpan()));
    }
}
