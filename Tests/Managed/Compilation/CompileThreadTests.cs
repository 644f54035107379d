using Ambrel.CodeProviders;
using Xunit;

namespace Ambrel.Tests.Runtime;

/// <summary>Where compiles run: on the calling thread only when its stack has room, and the warm-up's compilations.</summary>
public sealed class CompileThreadTests : IDisposable
{
    private readonly TempDirectory _output = new();

    [Theory]
    [InlineData(1 << 20)]
    [InlineData(16 << 20)]
    public void RemainingStackIsWithinTheThreadsStack(int stackSize)
    {
        long remaining = OnThread(stackSize, ThreadStack.Remaining);

        Assert.InRange(remaining, stackSize / 2, stackSize);
    }

    // Compiled on this small stack, the nesting would overflow it and end the process.
    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void NestedTextFromASmallStackCompiles(string language)
    {
        string source = language == Languages.CSharp
            ? "class C { int F() { return " + new string('(', 600) + "1" + new string(')', 600) + "; } }"
            : "Class C\nFunction F() As Integer\nReturn " + new string('(', 600) + "1" + new string(')', 600) + "\nEnd Function\nEnd Class\n";

        var results = OnThread(256 * 1024, () => Languages.Provider(language).CompileAssemblyFromSource(_output.Parameters(), source));

        Assert.Empty(results.Errors);
        Assert.True(File.Exists(results.PathToAssembly));
    }

    // JScript's front end recurses on the nesting too: such a text goes to a compiler thread of the one pool.
    [Fact]
    public void NestedJScriptFromASmallStackCompiles()
    {
        string source = "var x = " + new string('(', 600) + "1" + new string(')', 600) + ";";

        var results = OnThread(256 * 1024, () => new JScriptScriptProvider().CompileAssemblyFromSource(_output.Parameters(), source));

        Assert.False(results.Errors.HasErrors);
        Assert.True(File.Exists(results.PathToAssembly));
    }

    // The densest nesting per character JScript has, as long as the calling thread is deemed to have room for
    // it: were the stack a JScript compile takes per character underestimated, this would end the process. The
    // text compiles, or JScript's own bound on nesting refuses it.
    [Theory]
    [InlineData("x = (", ")", "1")]
    [InlineData("x = [", "]", "1")]
    [InlineData("x = {a:", "}", "1")]
    [InlineData("x = -(", ")", "1")]
    [InlineData("x = x+(", ")", "1")]
    [InlineData("x = x?1:(", ")", "2")]
    [InlineData("x = function(){return ", "}", "1")]
    [InlineData("if(x){", "}", "x=1;")]
    [InlineData("{", "}", "x=1;")]
    [InlineData("try{", "}finally{x=2;}", "x=1;")]
    [InlineData("for(var i=0;i<1;i++){", "}", "x=1;")]
    public void JScriptNestedToTheEdgeOfTheCallersStackCompiles(string open, string close, string inner)
    {
        const int stackSize = 8 << 20;
        var results = OnThread(stackSize, () =>
        {
            const string head = "var x = 0;\n";
            // Nine tenths of what fits, so that the pipeline, a few frames deeper, still finds it fits.
            long room = (ThreadStack.Remaining() - 256 * 1024) * 9 / 10;
            int depth = (int)((room / ScriptCompiler.StackPerCharacter - head.Length - inner.Length - 1) / (open.Length + close.Length));
            string source = head + string.Concat(Enumerable.Repeat(open, depth)) + inner + string.Concat(Enumerable.Repeat(close, depth)) + ";";
            return new JScriptScriptProvider().CompileAssemblyFromSource(_output.Parameters(), source);
        });

        Assert.All(results.Errors.Cast<System.CodeDom.Compiler.CompilerError>(), error => Assert.Contains(error.ErrorNumber, (string[])["JS1019", "JS1026"]));
    }

    [Fact]
    public void EveryWarmUpCompilationCompiles()
    {
        Assert.All(CompilerWarmUp.Compilations, compilation => Assert.True(compilation()));
    }

    public void Dispose() => _output.Dispose();

    private static T OnThread<T>(int stackSize, Func<T> work)
    {
        T result = default!;
        Exception? failure = null;
        var thread = new Thread(() =>
        {
            try
            {
                result = work();
            }
            catch (Exception exception)
            {
                failure = exception;
            }
        }, stackSize);
        thread.Start();
        thread.Join();
        return failure is null ? result : throw new InvalidOperationException("The work failed.", failure);
    }
}
