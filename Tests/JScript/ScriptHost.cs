using System.CodeDom.Compiler;
using System.Reflection;
using Ambrel.CodeProviders;
using System.Runtime.Loader;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Tests;

/// <summary>What a compile reported and wrote.</summary>
public sealed record JScriptCompileResult(IReadOnlyList<JScriptDiagnostic> Diagnostics, bool Success, string? OutputPath);

/// <summary>Compiles scripts to a temporary directory, loads them into a collectible context and runs them.</summary>
public sealed class ScriptHost : IDisposable
{
    private readonly string _directory = Directory.CreateTempSubdirectory("ambrel-jscript-").FullName;
    private readonly List<AssemblyLoadContext> _contexts = [];

    public static IReadOnlyList<MetadataReference> References(params Type[] extra) =>
        [.. JScriptReferences.Framework, .. extra.Select(t => MetadataReference.CreateFromFile(t.Assembly.Location))];

    public string OutputPath(string name = "script") => Path.Combine(_directory, name + ".dll");

    /// <summary>Compiles through the component's compile pipeline, without its cache.</summary>
    public JScriptCompileResult Compile(string text, string fileName = "test.js", IReadOnlyList<MetadataReference>? references = null, bool debug = false,
        bool optimize = false, JScriptOptions? options = null)
    {
        var parameters = new ScriptCompilerParameters
        {
            OutputAssembly = OutputPath(Guid.NewGuid().ToString("N")), IncludeDebugInformation = debug, UseCompileCache = false, Optimize = optimize,
            JScriptFastMode = options?.Fast ?? true, JScriptPrint = options?.Print ?? false,
        };
        foreach (var reference in (references ?? References()).OfType<PortableExecutableReference>())
        {
            parameters.ReferencedAssemblies.Add(reference.FilePath);
        }
        var results = ScriptCompiler.Compile(JScriptScriptLanguage.Instance, parameters, ScriptSources.Of([text], [fileName]));
        var diagnostics = results.Errors.Cast<CompilerError>()
            .Select(e => new JScriptDiagnostic(e.FileName, e.Line, e.Column, e.ErrorText, e.IsWarning) { Code = e.ErrorNumber })
            .ToList();
        return new JScriptCompileResult(diagnostics, !results.Errors.HasErrors, results.Errors.HasErrors ? null : results.PathToAssembly);
    }

    /// <summary>Compiles a procedure, the body of Main.Execute as a host's compile of one gives it, and loads it.</summary>
    public Assembly LoadProcedure(string body, JScriptOptions options)
    {
        var parameters = new ScriptCompilerParameters
        {
            OutputAssembly = OutputPath(Guid.NewGuid().ToString("N")), UseCompileCache = false, JScriptFastMode = options.Fast, IsProcedure = true,
        };
        foreach (var reference in References().OfType<PortableExecutableReference>()) parameters.ReferencedAssemblies.Add(reference.FilePath);
        var language = JScriptScriptLanguage.Instance;
        var procedure = new ProcedureText([], [], body, 1, "procedure.js") { LineBreaks = language.HeadRules.LineBreaks };
        var results = ScriptCompiler.Compile(language, parameters, ScriptSources.OfProcedure(language, procedure));
        Assert.False(results.Errors.HasErrors, string.Join("\n", results.Errors.Cast<CompilerError>()));
        return LoadCompiled(new JScriptCompileResult([], true, results.PathToAssembly));
    }

    /// <summary>Compiles, failing the test with the diagnostics if there are errors, and loads the library.</summary>
    public Assembly Load(string text, IReadOnlyList<MetadataReference>? references = null, bool optimize = false, JScriptOptions? options = null)
    {
        var result = Compile(text, references: references, optimize: optimize, options: options);
        Assert.True(result.Success, string.Join("\n", result.Diagnostics));
        return LoadCompiled(result);
    }

    /// <summary>Compiles and loads the library; null if the text has errors.</summary>
    public Assembly? TryLoad(string text, JScriptOptions? options = null)
    {
        var result = Compile(text, options: options);
        return result.Success ? LoadCompiled(result) : null;
    }

    private Assembly LoadCompiled(JScriptCompileResult result)
    {
        var context = new AssemblyLoadContext("script", isCollectible: true);
        _contexts.Add(context);
        return context.LoadFromAssemblyPath(result.OutputPath!);
    }

    public static object? Invoke(Assembly assembly, string typeName, string method, params object?[] arguments)
    {
        var type = assembly.GetTypes().Single(t => t.Name == typeName);
        var info = type.GetMethod(method, BindingFlags.Public | BindingFlags.Static) ?? throw new MissingMethodException(typeName, method);
        try
        {
            return info.Invoke(null, arguments);
        }
        catch (TargetInvocationException e) when (e.InnerException is not null)
        {
            throw e.InnerException;
        }
    }

    /// <summary>Runs the body of a static function and gives its result as a string.</summary>
    public string RunBody(string body, JScriptOptions? options = null)
    {
        var assembly = Load("class Probe {\nstatic function Run() : String {\n" + body + "\n}\n}\n", options: options);
        return (string)Invoke(assembly, "Probe", "Run")!;
    }

    public void Dispose()
    {
        foreach (var context in _contexts) context.Unload();
        try
        {
            Directory.Delete(_directory, recursive: true);
        }
        catch (IOException)
        {
            // A loaded file may still be mapped; the temporary directory is left to the system.
        }
    }
}
