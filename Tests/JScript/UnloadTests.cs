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
        using var host = new ScriptHost();
        var result = host.Compile("""
            class C { var n : int = 3; function Get() : int { return n; } }
            class Probe { static function Run() : String { var o : Object = new C(); var t = C; return o.Get() + ',' + t + (o instanceof C ? '' : '!'); } }
            """);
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
