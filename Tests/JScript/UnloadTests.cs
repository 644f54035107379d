using System.Runtime.CompilerServices;
using System.Runtime.Loader;

namespace Ambrel.JScript.Tests;

public sealed class UnloadTests
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static WeakReference RunInCollectibleContext(string path)
    {
        var context = new AssemblyLoadContext("unload", isCollectible: true);
        var probe = context.LoadFromAssemblyPath(path).GetTypes().Single(t => t.Name == "Probe");
        Assert.Equal("3,C", probe.GetMethod("Run")!.Invoke(null, null));
        context.Unload();
        return new WeakReference(context);
    }

    [Fact]
    public void ScriptAssembliesUnloadAfterTheRuntimeReflectedOverThem()
    {
        AssertUnloads("""
            class C { var n : int = 3; function Get() : int { return n; } }
            class Probe { static function Run() : String { var o : Object = new C(); var t = C; return o.Get() + ',' + t + (o instanceof C ? '' : '!'); } }
            """, JScriptOptions.Default);
    }

    [Fact]
    public void TheCodeEvalCompiledUnloadsWithTheScript()
    {
        AssertUnloads("class Probe { static function Run() : String { return eval('1 + 2') + ',' + new Function('return \"C\"')(); } }", new JScriptOptions(Fast: false));
    }

    private static void AssertUnloads(string program, JScriptOptions options)
    {
        using var host = new ScriptHost();
        var result = host.Compile(program, options: options);
        Assert.True(result.Success, string.Join("\n", result.Diagnostics));
        var context = RunInCollectibleContext(result.OutputPath!);
        for (int i = 0; i < 10 && context.IsAlive; i++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Assert.False(context.IsAlive);
    }
}
