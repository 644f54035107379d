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
