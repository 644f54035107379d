using Ambrel.CodeProviders.Checks;
using Ambrel.Domains;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    // A domain that has unloaded or whose id has gone is not an error: there is nothing left to stop.
    [UnmanagedCallersOnly]
    private static int DomainInterrupt(int domainId, Failure* failure) =>
        Run(failure, () =>
        {
            if (Storage.TryGet(domainId) is ScriptDomain domain)
                domain.Interrupts.Interrupt();
        });

    [UnmanagedCallersOnly]
    private static int SetScriptChecks(int enabled)
    {
        ScriptChecks.Enabled = enabled != 0;
        return Failure.Ok;
    }
}
