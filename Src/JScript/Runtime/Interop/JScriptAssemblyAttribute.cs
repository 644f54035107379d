namespace Ambrel.JScript.Runtime;

/// <summary>
/// Marks an assembly compiled from JScript, whose entry point takes the host's values as JScript reads them
/// (<see cref="AutomationValues.FromAutomation"/>: VT_EMPTY is undefined, VT_NULL null).
/// </summary>
[AttributeUsage(AttributeTargets.Assembly)]
public sealed class JScriptAssemblyAttribute : Attribute
{
}
