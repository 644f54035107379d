using System;
using System.Reflection;

/// <summary>
/// Runs the handlers of AppDomain.ProcessExit: a runtime started for a component never raises the
/// event itself, so the tool does when the script ends or the tool is signalled. Each handler runs
/// once, whichever asks first.
/// </summary>
internal static class ProcessExitHandlers
{
    private static readonly object runLock = new();

    public static void Run()
    {
        FieldInfo field = typeof(AppDomain).GetField("ProcessExit", BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static)
            ?? throw new MissingFieldException("This .NET runtime keeps its ProcessExit handlers where the tool cannot reach them.");
        AppDomain domain = AppDomain.CurrentDomain;
        EventHandler? handlers;
        lock (runLock) {
            handlers = (EventHandler?)field.GetValue(field.IsStatic ? null : domain);
            field.SetValue(field.IsStatic ? null : domain, null);
        }
        handlers?.Invoke(domain, EventArgs.Empty);
    }
}
