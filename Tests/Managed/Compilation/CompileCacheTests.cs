using System.CodeDom.Compiler;
using System.Reflection;
using System.Runtime.Loader;
using Ambrel.CodeProviders;
using Ambrel.CodeProviders.CompileCache;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class CompileCacheTests : IDisposable
{
    private const string Source = """
        public static class Answer
        {
            public static int Get() { int unused; return 42; }
        }
        """;

    private readonly TempDirectory _output = new();
    private readonly TempDirectory _cacheDirectory = new();
    private readonly CompileCache _cache;
    private int _compiles;

    public CompileCacheTests()
    {
        _cache = new CompileCache(_cacheDirectory.Path, limit: 64 * 1024 * 1024);
    }

    [Fact]
    public void SameCompilationAgainIsAnsweredByTheEntryWithTheSameWarnings()
    {
        var first = Compile(Source);
        var second = Compile(Source);

        Assert.Single(_cacheDirectory.FileNames());
        Assert.Equal(Describe(first), Describe(second));
        Assert.StartsWith(Path.GetFileNameWithoutExtension(second.PathToAssembly) + ".", second.Errors[0].FileName);
        Assert.Contains(Describe(second), line => line.StartsWith("CS0168 "));
        Assert.Equal(42, Run(second.PathToAssembly));
    }

    public static TheoryData<string, Action<ScriptCompilerParameters>> KeyChanges => new()
    {
        { "debug information", parameters => parameters.IncludeDebugInformation = true },
        { "warning level", parameters => parameters.WarningLevel = 1 },
        { "warnings as errors", parameters => parameters.TreatWarningsAsErrors = true },
    };

    [Theory]
    [MemberData(nameof(KeyChanges))]
    public void ChangedParameterIsCompiledAfresh(string change, Action<ScriptCompilerParameters> apply)
    {
        Compile(Source);

        var changed = Compile(Source, apply);

        Assert.True(_cacheDirectory.FileNames().Length == 2, change);
        Assert.Equal(changed.Errors.HasErrors, change == "warnings as errors");
    }

    [Fact]
    public void ChangedTextIsCompiledAfresh()
    {
        Compile(Source);

        var changed = Compile(Source.Replace("42", "43"));

        Assert.Equal(2, _cacheDirectory.FileNames().Length);
        Assert.Equal(43, Run(changed.PathToAssembly));
    }

    [Fact]
    public void ReferenceWithANewStampIsCompiledAfresh()
    {
        using var libraries = new TempDirectory();
        string library = Languages.BuildLibrary(libraries.Path, "Library", "public static class Library { public static int Value = 1; }");
        const string user = "public static class User { public static int Get() => Library.Value; }";
        void WithLibrary(ScriptCompilerParameters parameters) => parameters.ReferencedAssemblies.Add(library);
        Compile(user, WithLibrary);

        File.SetLastWriteTimeUtc(library, File.GetLastWriteTimeUtc(library).AddMinutes(-5));
        Compile(user, WithLibrary);

        Assert.Equal(2, _cacheDirectory.FileNames().Length);
    }

    [Fact]
    public void DamagedEntryIsCompiledAgainAndReplaced()
    {
        Compile(Source);
        string entry = Directory.GetFiles(_cacheDirectory.Path).Single();
        byte[] damaged = File.ReadAllBytes(entry);
        damaged[^10] ^= 0xFF;
        File.WriteAllBytes(entry, damaged);

        var again = Compile(Source);

        Assert.Equal(42, Run(again.PathToAssembly));
        Assert.NotEqual(damaged, File.ReadAllBytes(entry));
    }

    [Fact]
    public void TwoHitsLoadIntoOneContextWithDistinctIdentities()
    {
        Compile(Source);
        string first = Compile(Source).PathToAssembly;
        string second = Compile(Source).PathToAssembly;

        var context = new AssemblyLoadContext("hits", isCollectible: true);
        try
        {
            var assemblies = new[] { first, second }.Select(context.LoadFromAssemblyPath).ToArray();

            Assert.Equal([Path.GetFileNameWithoutExtension(first), Path.GetFileNameWithoutExtension(second)],
                assemblies.Select(assembly => assembly.GetName().Name));
            Assert.NotEqual(assemblies[0].ManifestModule.ModuleVersionId, assemblies[1].ManifestModule.ModuleVersionId);
        }
        finally
        {
            context.Unload();
        }
    }

    [Fact]
    public void EntryReadOnceAnswersAgainWithoutItsFile()
    {
        Compile(Source);
        Compile(Source);
        File.Delete(Directory.GetFiles(_cacheDirectory.Path).Single());

        var again = Compile(Source);

        Assert.Empty(_cacheDirectory.FileNames());
        Assert.Equal(42, Run(again.PathToAssembly));
    }

    [Fact]
    public void ConcurrentWritersOfOneEntryBothSucceed()
    {
        var otherProcess = new CompileCache(_cacheDirectory.Path, limit: 64 * 1024 * 1024);
        var names = Enumerable.Range(0, 8).Select(index => $"Parallel{index}").ToArray();

        var results = names.AsParallel().Select((name, index) => CompileAs(name, Source, index % 2 == 0 ? _cache : otherProcess)).ToArray();

        Assert.All(results, results => Assert.False(results.Errors.HasErrors));
        Assert.All(results, results => Assert.Equal(42, Run(results.PathToAssembly)));
        Assert.Single(_cacheDirectory.FileNames());
    }

    private static readonly ProcedureText Procedure = new(
        [new ProcedureImport("System.Text", 1)],
        [new ProcedureParameter("count", 22, "")],
        "int unused;\nreturn;",
        BodyLine: 2,
        PragmaFile: "procedure.cs");

    [Fact]
    public void SameProcedureAgainIsAnsweredByTheEntryWithTheSameWarnings()
    {
        var first = CompileProcedure(Procedure);
        var second = CompileProcedure(Procedure);

        Assert.Single(_cacheDirectory.FileNames());
        Assert.Equal(Describe(first), Describe(second));
        Assert.Contains(Describe(second), line => line.StartsWith("CS0168 .cs 2:"));
        Assert.Equal(Path.GetFileNameWithoutExtension(second.PathToAssembly), LoadedName(second.PathToAssembly));
    }

    public static TheoryData<string, ProcedureText> ProcedureChanges => new()
    {
        { "body", Procedure with { Body = "int other;\nreturn;" } },
        { "body line", Procedure with { BodyLine = 3 } },
        { "pragma file", Procedure with { PragmaFile = "other.cs" } },
        { "import", Procedure with { Imports = [new ProcedureImport("System.IO", 1)] } },
        { "import line", Procedure with { Imports = [new ProcedureImport("System.Text", 0)] } },
        { "parameter name", Procedure with { Parameters = [new ProcedureParameter("total", 22, "")] } },
        { "parameter type", Procedure with { Parameters = [new ProcedureParameter("count", 8, "")] } },
        { "no parameter", Procedure with { Parameters = [] } },
    };

    [Theory]
    [MemberData(nameof(ProcedureChanges))]
    public void ChangedProcedureIsCompiledAfresh(string change, ProcedureText changed)
    {
        CompileProcedure(Procedure);

        var results = CompileProcedure(changed);

        Assert.True(_cacheDirectory.FileNames().Length == 2, change);
        Assert.False(results.Errors.HasErrors, change);
    }

    [Fact]
    public void HitsAtNewPathsAreWrittenWholeAndAlone()
    {
        void New(ScriptCompilerParameters parameters) => parameters.OutputIsNew = true;
        Compile(Source, New);
        var first = Compile(Source, New);
        var second = Compile(Source, New);

        Assert.Equal(42, Run(first.PathToAssembly));
        Assert.Equal(42, Run(second.PathToAssembly));
        Assert.Equal(["Script0001.dll", "Script0002.dll", "Script0003.dll"], _output.FileNames());
    }

    [Fact]
    public void LeastRecentlyUsedEntriesAreRemovedBeyondTheLimit()
    {
        for (int value = 0; value < 4; value++)
        {
            Compile(Source.Replace("42", value.ToString()));
        }
        var entries = new DirectoryInfo(_cacheDirectory.Path).GetFiles().OrderBy(entry => entry.Name, StringComparer.Ordinal).ToArray();
        for (int age = 0; age < entries.Length; age++)
        {
            entries[age].LastWriteTimeUtc = DateTime.UtcNow.AddHours(-10 + age);
        }
        long entrySize = entries.Max(entry => entry.Length);

        new CompileCache(_cacheDirectory.Path, limit: entrySize * 3).Trim();

        Assert.Equal(entries.Skip(2).Select(entry => entry.Name), _cacheDirectory.FileNames());
    }

    [Fact]
    public void CacheTurnedOffKeepsNothing()
    {
        var results = Compile(Source, parameters => parameters.UseCompileCache = false);

        Assert.Equal(42, Run(results.PathToAssembly));
        Assert.Empty(_cacheDirectory.FileNames());
    }

    public void Dispose()
    {
        _output.Dispose();
        _cacheDirectory.Dispose();
    }

    /// <summary>Compiles under a new name of a fixed length, as the host's names are.</summary>
    private CompilerResults Compile(string source, Action<ScriptCompilerParameters>? change = null) =>
        CompileAs($"Script{Interlocked.Increment(ref _compiles):D4}", source, _cache, change);

    private CompilerResults CompileAs(string name, string source, CompileCache cache, Action<ScriptCompilerParameters>? change = null)
    {
        var parameters = new ScriptCompilerParameters { OutputAssembly = Path.Combine(_output.Path, name + ".dll"), Cache = cache };
        change?.Invoke(parameters);
        return new CSharpScriptProvider().CompileAssemblyFromSource(parameters, source);
    }

    private CompilerResults CompileProcedure(ProcedureText procedure)
    {
        string name = $"Script{Interlocked.Increment(ref _compiles):D4}";
        var parameters = new ScriptCompilerParameters { OutputAssembly = Path.Combine(_output.Path, name + ".dll"), Cache = _cache };
        return ScriptCompiler.Compile(CSharpScriptLanguage.Instance, parameters, ScriptSources.OfProcedure(CSharpScriptLanguage.Instance, procedure));
    }

    private static string? LoadedName(string assemblyPath)
    {
        var context = new AssemblyLoadContext("name", isCollectible: true);
        try
        {
            return context.LoadFromAssemblyPath(assemblyPath).GetName().Name;
        }
        finally
        {
            context.Unload();
        }
    }

    /// <summary>The diagnostics with the pseudo file name of the output left out.</summary>
    private static string[] Describe(CompilerResults results) =>
        [.. results.Errors.Cast<CompilerError>().Select(error =>
            $"{error.ErrorNumber} {Path.GetExtension(error.FileName)} {error.Line}:{error.Column} {error.IsWarning} {error.ErrorText}")];

    internal static int Run(string assemblyPath)
    {
        var context = new AssemblyLoadContext("run", isCollectible: true);
        try
        {
            var answer = context.LoadFromAssemblyPath(assemblyPath).GetType("Answer", throwOnError: true)!;
            return (int)answer.GetMethod("Get", BindingFlags.Public | BindingFlags.Static)!.Invoke(null, null)!;
        }
        finally
        {
            context.Unload();
        }
    }
}
