using System.Diagnostics;
using System.Reflection;
using System.Runtime.CompilerServices;
using Ambrel.Bridge;
using Xunit;

namespace Ambrel.Tests.Bridge;

public sealed class FailureTextTests
{
    private static T Thrown<T>(Func<T> make) where T : Exception
    {
        try
        {
            throw make();
        }
        catch (T thrown)
        {
            return thrown;
        }
    }

    private static string[] Headings(string text) =>
        [.. text.Split(Environment.NewLine).Where(line => !line.StartsWith("   ", StringComparison.Ordinal))];

    [Fact]
    public void TheChainReadsOutermostFirstAsTheRuntimePrintsIt()
    {
        var chain = Thrown(() => new ApplicationException("could not start", Thrown(() => new IOException("disk"))));

        Assert.Equal(["System.ApplicationException: could not start", " ---> System.IO.IOException: disk"], Headings(FailureText.Of(chain)));
        Assert.Contains(Environment.NewLine + "   --- End of inner exception stack trace ---", FailureText.Of(chain));
    }

    [Fact]
    public void AnAggregateShowsEveryInnerException()
    {
        var aggregate = new AggregateException(Thrown(() => new InvalidOperationException("one")), Thrown(() => new ArgumentException("two")));

        Assert.Equal(
            ["System.AggregateException: One or more errors occurred. (one) (two)", " ---> System.InvalidOperationException: one",
                " ---> (Inner Exception #1) System.ArgumentException: two"],
            Headings(FailureText.Of(aggregate)).Select(line => line.TrimEnd('<', '-')));
    }

    [StackTraceHidden, MethodImpl(MethodImplOptions.NoInlining)]
    private static void ThrowHidden() => throw new InvalidOperationException("hidden");

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static int At(int[] items, int index) => items[index];

    private static Exception Caught(Action act)
    {
        try
        {
            act();
        }
        catch (Exception caught)
        {
            return caught;
        }
        throw new InvalidOperationException("nothing was thrown");
    }

    // As the runtime prints them: without the frames of [StackTraceHidden] methods, its own throw helpers included.
    [Fact]
    public void FramesHiddenFromStackTracesStayHidden()
    {
        string hidden = FailureText.Of(Caught(ThrowHidden));
        string index = FailureText.Of(Caught(() => At([], 1)));

        Assert.DoesNotContain(nameof(ThrowHidden), hidden);
        Assert.Contains(nameof(Caught), hidden);
        Assert.DoesNotContain("ThrowHelpers", index);
        Assert.Contains(nameof(At), index);
    }

    private sealed class UnreadableException : Exception
    {
        public override string Message => throw new InvalidOperationException("no message");
        public override string ToString() => throw new InvalidOperationException("no text");
    }

    private static Exception Cycle()
    {
        var cycle = new Exception("outer", new InvalidOperationException("inner"));
        typeof(Exception).GetField("_innerException", BindingFlags.Instance | BindingFlags.NonPublic)!
            .SetValue(cycle.InnerException, cycle);
        return cycle;
    }

    private static Exception Deep()
    {
        Exception deep = new("0");
        for (int i = 1; i <= 10_000; i++)
            deep = new Exception(i.ToString(), deep);
        return deep;
    }

    // Made in the test: the runner would print the exceptions themselves.
    private static readonly Dictionary<string, Func<Exception>> Bad = new()
    {
        ["members that throw"] = () => new UnreadableException(),
        ["a message of a million characters"] = () => new Exception(new string('m', 1_000_000)),
        ["a cycle of inner exceptions"] = Cycle,
        ["ten thousand inner exceptions"] = Deep,
    };

    [Theory]
    [InlineData("members that throw", "its message could not be read")]
    [InlineData("a message of a million characters", "more characters")]
    [InlineData("a cycle of inner exceptions", "the same exception again")]
    [InlineData("ten thousand inner exceptions", "more inner exceptions not shown")]
    public void ABadExceptionGivesABoundedText(string name, string told)
    {
        Exception exception = Bad[name]();
        string text = FailureText.Of(exception);

        Assert.True(text.Length < 100_000, name);
        Assert.Contains(told, text);
        Assert.True(FailureText.MessageOf(exception).Length < 20_000, name);
    }

    private static class Failing
    {
        public static readonly int Value = int.Parse("x");
    }

    [Fact]
    public void AStaticConstructorsWrapperIsTakenOffAndAnInvocationTheScriptMadeStays()
    {
        var initializing = Assert.Throws<TypeInitializationException>(() => RuntimeHelpers.RunClassConstructor(typeof(Failing).TypeHandle));
        Assert.IsType<FormatException>(Failure.Escaped(initializing));

        var own = Thrown(() => new TargetInvocationException(Thrown(() => new IOException("disk"))));
        Assert.Same(own, Failure.Escaped(own));
    }
}
