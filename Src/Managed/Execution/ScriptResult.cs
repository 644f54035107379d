namespace Ambrel;

// What Main.Execute may return: nothing, an int, a task, which the call waits for on its own thread,
// or an object (what JScript's functions return unless typed), waited for when it is a task.
internal static class ScriptResult
{
    public static bool IsRunnable(Type returnType) =>
        returnType == typeof(void) || returnType == typeof(int) || returnType == typeof(object) || typeof(Task).IsAssignableFrom(returnType)
        || returnType == typeof(ValueTask) || returnType.IsGenericType && returnType.GetGenericTypeDefinition() == typeof(ValueTask<>);

    // Waits for a task to end; its failure is thrown as the script threw it. The wait is one the
    // domain's interrupt ends.
    public static void Await(object? result)
    {
        Task? task = result switch
        {
            Task running => running,
            ValueTask value => value.AsTask(),
            not null when result.GetType().IsGenericType && result.GetType().GetGenericTypeDefinition() == typeof(ValueTask<>) =>
                (Task)result.GetType().GetMethod(nameof(ValueTask<int>.AsTask))!.Invoke(result, null)!,
            _ => null,
        };
        task?.GetAwaiter().GetResult();
    }
}
