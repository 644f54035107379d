using System.Reflection;
using System.Runtime.Loader;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class LoadedScriptTests : IDisposable
{
    private readonly TempDirectory _output = new();

    public static TheoryData<string, string> RecordingBodies => new()
    {
        { Languages.CSharp, "    ((List<string>)target).Add(text + flag + count);" },
        { Languages.VisualBasic, "    target.Add(text & flag & count)" },
    };

    [Theory]
    [MemberData(nameof(RecordingBodies))]
    public void ExecuteRunsTheBody(string language, string body)
    {
        string assembly = Compile(language, body, debug: false);
        var recorded = new List<string>();

        InvokeExecute(assembly, "hi", true, recorded, 3);

        Assert.Equal(["hiTrue3"], recorded);
    }

    public static TheoryData<string, string> ThrowingBodies => new()
    {
        { Languages.CSharp, "    // first line\r\n    throw new InvalidOperationException(text);" },
        { Languages.VisualBasic, "    ' first line\r\n    Throw New InvalidOperationException(text)" },
    };

    [Theory]
    [MemberData(nameof(ThrowingBodies))]
    public void StackTraceShowsTheScriptLineWithDebugInformation(string language, string body)
    {
        string assembly = Compile(language, body, debug: true);

        var thrown = Assert.Throws<TargetInvocationException>(() => InvokeExecute(assembly, "boom", false, null, 0));

        Assert.IsType<InvalidOperationException>(thrown.InnerException);
        Assert.Contains($"{ScriptUnit.SnippetFile}:line {ScriptUnit.BodyLine + 1}", thrown.InnerException.StackTrace);
    }

    public void Dispose() => _output.Dispose();

    private string Compile(string language, string body, bool debug)
    {
        var results = Languages.Provider(language).CompileAssemblyFromDom(_output.Parameters(debug: debug), ScriptUnit.Create(body));
        Assert.Empty(results.Errors);
        return results.PathToAssembly!;
    }

    private static void InvokeExecute(string assemblyPath, params object?[] arguments)
    {
        var context = new AssemblyLoadContext("script", isCollectible: true);
        try
        {
            var main = context.LoadFromAssemblyPath(assemblyPath).GetType("Main", throwOnError: true)!;
            main.GetMethod("Execute", BindingFlags.Public | BindingFlags.Static)!.Invoke(null, arguments);
        }
        finally
        {
            context.Unload();
        }
    }
}
