namespace Ambrel.Interop;

/// <summary>A managed object standing for a host automation object.</summary>
internal interface IAutomationObject
{
    ComReference Reference { get; }
}
