using System.Runtime.CompilerServices;
using Ambrel.CodeProviders.Checks;

namespace Ambrel.JScript.Tests;

/// <summary>
/// The compiler's own tests run scripts as a host that turns the guard's checks off would: what they show is the
/// language and its runtime (a runaway recursion is JScript's RangeError), not the host's guard.
/// </summary>
internal static class WithoutHostChecks
{
    [ModuleInitializer]
    internal static void TurnOff() => ScriptChecks.Enabled = false;
}
