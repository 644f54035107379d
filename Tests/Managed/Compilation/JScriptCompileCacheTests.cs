using System.CodeDom.Compiler;
using System.IO.Compression;
using System.Reflection;
using System.Reflection.PortableExecutable;
using System.Runtime.Loader;
using System.Text;
using Ambrel.CodeProviders;
using Ambrel.CodeProviders.CompileCache;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class JScriptCompileCacheTests : IDisposable
{
    private const string Source = "class Answer { static function Get() : int { return 42; } }";
    private const string Broken = "class Answer { static function Get() : int { return missing; } }";

    private readonly TempDirectory _output = new();
    private readonly TempDirectory _cacheDirectory = new();
    private readonly CompileCache _cache;
    private int _compiles;

    public JScriptCompileCacheTests()
    {
        _cache = new CompileCache(_cacheDirectory.Path, limit: 64 * 1024 * 1024);
    }

    [Theory]
    [InlineData(false)]
    [InlineData(true)]
    public void SameCompilationAgainIsAnsweredByTheEntryAndRunsAsTheFreshOne(bool debug)
    {
        var first = Compile(Source, parameters => parameters.IncludeDebugInformation = debug);
        var second = Compile(Source, parameters => parameters.IncludeDebugInformation = debug);

        Assert.Single(_cacheDirectory.FileNames());
        Assert.Empty(second.Errors);
        Assert.Equal((42, Path.GetFileNameWithoutExtension(second.PathToAssembly)), Run(second.PathToAssembly));
        Assert.Equal(42, Run(first.PathToAssembly).Value);
        Assert.Equal(debug, File.Exists(Path.ChangeExtension(second.PathToAssembly, ".pdb")));
    }

    [Fact]
    public void FailedCompilationAgainReportsTheSameErrorsAndWritesNothing()
    {
        var first = Compile(Broken);
        var second = Compile(Broken);

        Assert.Single(_cacheDirectory.FileNames());
        Assert.NotEmpty(first.Errors);
        Assert.Equal(Describe(first), Describe(second));
        Assert.Equal(1, second.NativeCompilerReturnValue);
        Assert.Empty(_output.FileNames());
    }

    public static TheoryData<string, string, Action<ScriptCompilerParameters>> KeyChanges => new()
    {
        { "text", Source.Replace("42", "43"), _ => { } },
        { "debug information", Source, parameters => parameters.IncludeDebugInformation = true },
        { "warning level", Source, parameters => parameters.WarningLevel = 1 },
        { "compiler options", Source, parameters => parameters.CompilerOptions = "/fast-" },
        { "reference", Source, parameters => parameters.ReferencedAssemblies.Add("System.Xml.dll") },
    };

    [Theory]
    [MemberData(nameof(KeyChanges))]
    public void ChangedInputIsCompiledAfresh(string change, string source, Action<ScriptCompilerParameters> apply)
    {
        Compile(Source);

        var changed = Compile(source, apply);

        Assert.True(_cacheDirectory.FileNames().Length == 2, change);
        Assert.Equal(change == "text" ? 43 : 42, Run(changed.PathToAssembly).Value);
    }

    [Fact]
    public void ReferenceWithANewStampIsCompiledAfresh()
    {
        using var libraries = new TempDirectory();
        string library = Languages.BuildLibrary(libraries.Path, "Library", "public static class Library { public static int Value = 7; }");
        const string user = "class Answer { static function Get() : int { return Library.Value; } }";
        void WithLibrary(ScriptCompilerParameters parameters) => parameters.ReferencedAssemblies.Add(library);
        Compile(user, WithLibrary);
        Compile(user, WithLibrary);
        Assert.Single(_cacheDirectory.FileNames());

        File.SetLastWriteTimeUtc(library, File.GetLastWriteTimeUtc(library).AddMinutes(-5));
        Compile(user, WithLibrary);

        Assert.Equal(2, _cacheDirectory.FileNames().Length);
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
            Assert.All(assemblies, assembly => Assert.Equal(42, Get(assembly)));
        }
        finally
        {
            context.Unload();
        }
    }

    private const string Closures = """
        class Answer {
            static function Get() : int {
                var counter = function () { var n = 0; return function () { return ++n; }; }();
                var point = { x: 40, y: [1, 2] };
                counter();
                return counter() + point.x + point.y.length - 2;
            }
        }
        """;

    [Theory]
    [InlineData(false)]
    [InlineData(true)]
    public void RenamedHitKeepsNoTraceOfTheNameItWasCompiledUnder(bool debug)
    {
        Compile(Closures, parameters => parameters.IncludeDebugInformation = debug);
        var hit = Compile(Closures, parameters => parameters.IncludeDebugInformation = debug);
        string placeholder = PlaceholderName.For(Path.GetFileNameWithoutExtension(hit.PathToAssembly))!;

        byte[] image = File.ReadAllBytes(hit.PathToAssembly);
        string symbolsPath = Path.ChangeExtension(hit.PathToAssembly, ".pdb");
        byte[] symbols = debug ? File.ReadAllBytes(symbolsPath) : EmbeddedSymbols(image);

        Assert.Single(_cacheDirectory.FileNames());
        Assert.Equal(42, Run(hit.PathToAssembly).Value);
        Assert.All([image, symbols], bytes =>
        {
            Assert.DoesNotContain(placeholder, Encoding.UTF8.GetString(bytes));
            Assert.DoesNotContain(placeholder, Encoding.Unicode.GetString(bytes));
        });
    }

    /// <summary>The symbols inside the image: after a signature and the size, deflated.</summary>
    private static byte[] EmbeddedSymbols(byte[] image)
    {
        using var pe = new PEReader(new MemoryStream(image));
        var entry = pe.ReadDebugDirectory().Single(entry => entry.Type == DebugDirectoryEntryType.EmbeddedPortablePdb);
        using var deflated = new DeflateStream(new MemoryStream(image, entry.DataPointer + 8, entry.DataSize - 8), CompressionMode.Decompress);
        using var symbols = new MemoryStream();
        deflated.CopyTo(symbols);
        return symbols.ToArray();
    }

    private static readonly ProcedureText Procedure = new(
        [new ProcedureImport("System.Text", 1)],
        [new ProcedureParameter("count", 22, "")],
        "var unused = count + 1;",
        BodyLine: 2,
        PragmaFile: "procedure.js");

    [Fact]
    public void ProcedureIsAnsweredByItsEntryUntilItsBodyChanges()
    {
        var first = CompileProcedure(Procedure);
        var second = CompileProcedure(Procedure);
        Assert.Single(_cacheDirectory.FileNames());

        var changed = CompileProcedure(Procedure with { Body = "var other = count - 1;" });

        Assert.All([first, second, changed], results => Assert.False(results.Errors.HasErrors));
        Assert.Equal(2, _cacheDirectory.FileNames().Length);
    }

    [Fact]
    public void CacheTurnedOffKeepsNothing()
    {
        var results = Compile(Source, parameters => parameters.UseCompileCache = false);

        Assert.Equal(42, Run(results.PathToAssembly).Value);
        Assert.Empty(_cacheDirectory.FileNames());
    }

    [Fact]
    public void OutputNameWithoutAPlaceholderIsCompiledWithoutTheCache()
    {
        var results = CompileAs("Skript\u00e9", Source, _cache);

        Assert.Equal(42, Run(results.PathToAssembly).Value);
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
        using var provider = CodeProviderFactory.CreateProvider(CodeProviderFactory.JScript);
        return provider.CompileAssemblyFromSource(Parameters(name, cache, change), source);
    }

    private CompilerResults CompileProcedure(ProcedureText procedure)
    {
        using var provider = CodeProviderFactory.CreateProvider(CodeProviderFactory.JScript);
        var parameters = Parameters($"Script{Interlocked.Increment(ref _compiles):D4}", _cache, null);
        return provider.CompileAssemblyFromDom(parameters, DomainCompilation.CreateCompileUnit(procedure));
    }

    private ScriptCompilerParameters Parameters(string name, CompileCache cache, Action<ScriptCompilerParameters>? change)
    {
        var parameters = new ScriptCompilerParameters { OutputAssembly = Path.Combine(_output.Path, name + ".dll"), Cache = cache };
        change?.Invoke(parameters);
        return parameters;
    }

    private static string[] Describe(CompilerResults results) =>
        [.. results.Errors.Cast<CompilerError>().Select(error =>
            $"{error.ErrorNumber} {error.FileName} {error.Line}:{error.Column} {error.IsWarning} {error.ErrorText}")];

    private static int Get(Assembly assembly)
    {
        var answer = assembly.GetType("Answer", throwOnError: true)!;
        return (int)answer.GetMethod("Get", BindingFlags.Public | BindingFlags.Static)!.Invoke(null, null)!;
    }

    /// <summary>The answer and the name the assembly loads under.</summary>
    private static (int Value, string? Name) Run(string assemblyPath)
    {
        var context = new AssemblyLoadContext("run", isCollectible: true);
        try
        {
            var assembly = context.LoadFromAssemblyPath(assemblyPath);
            return (Get(assembly), assembly.GetName().Name);
        }
        finally
        {
            context.Unload();
        }
    }
}
