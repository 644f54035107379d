using Ambrel.Domains;

namespace Ambrel.Bridge;

// The managed half's exports, found by name at start-up (BridgeContract). Each runs inside the
// envelope below: no exception crosses into native code.
internal static unsafe partial class Exports
{
    private static CManagedObjectStorage Storage => CManagedObjectStorage.GetStorage();

    // Stores a new object in the storage of the calling thread's current domain.
    private static int Store(object value) => Storage.Add(value);

    // Runs an export's body; what it throws is reported through *failure.
    private static int Run(Failure* failure, Action body)
    {
        try
        {
            body();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    // Runs an export's body on the stored object behind id, inside that object's domain.
    private static int InDomainOf<T>(int id, Failure* failure, Action<T> body) where T : class, IDomainBound =>
        InDomainOf<T, Action<T>>(id, failure, body, static (target, body) => body(target));

    // The same with the body's state passed in, for the exports a host calls in its loops: with a static
    // body and a state type of this assembly the call allocates nothing and its code is precompiled, so
    // it runs at speed while the JIT is busy with the compilers.
    private static int InDomainOf<T, TState>(int id, Failure* failure, TState state, Action<T, TState> body)
        where T : class, IDomainBound
    {
        try
        {
            T target = Storage.Get<T>(id);
            using DomainScope scope = DomainScope.Enter(target.Domain);
            body(target, state);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }
}
