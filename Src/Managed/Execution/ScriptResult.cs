namespace Ambrel.Execution;

// What Main.Execute may return: nothing, an int, a task of nothing or of an int, which the call waits
// for on its own thread, or an object (what JScript's functions return unless typed), waited for when
// it is a task. An int is the script's result, as a program's Main returns its exit code.
internal static class ScriptResult
{
    public static bool IsRunnable(Type returnType) =>
        returnType == typeof(void) || returnType == typeof(int) || returnType == typeof(object)
        || returnType == typeof(Task) || returnType == typeof(Task<int>) || returnType == typeof(ValueTask) || returnType == typeof(ValueTask<int>);

    public const string RunnableTypes = "void, int, object, Task, Task<int>, ValueTask or ValueTask<int>";

    // Waits for a task to end; its failure is thrown as the script threw it. The wait is one the
    // domain's interrupt ends. Returns the int the method or its task gave, null for anything else.
    public static int? Await(object? result)
    {
        Task? task = result switch
        {
            Task running => running,
            ValueTask value => value.AsTask(),
            ValueTask<int> number => number.AsTask(),
            _ => null,
        };
        if (task is null)
            return result as int?;
        task.GetAwaiter().GetResult();
        return task is Task<int> numbered ? numbered.Result : null;
    }
}
