namespace Ambrel.Domains;

// An object that lives in one script domain; calls on it run inside that domain.
public interface IDomainBound
{
    ScriptDomain Domain { get; }
}
