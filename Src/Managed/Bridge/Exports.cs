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
    private static int Run(Failure* failure, Action body) => Run<Action>(failure, body, static body => body());

    // The same with the body's state passed in: a static body allocates nothing per call.
    private static int Run<TState>(Failure* failure, TState state, Action<TState> body)
    {
        try
        {
            body(state);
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

    // The same with the body's state passed in, for the exports a host calls in its loops.
    private static int InDomainOf<T, TState>(int id, Failure* failure, TState state, Action<T, TState> body)
        where T : class, IDomainBound =>
        Run<(int id, TState state, Action<T, TState> body)>(failure, (id, state, body), static call =>
        {
            T target = Storage.Get<T>(call.id);
            using DomainScope scope = DomainScope.Enter(target.Domain);
            call.body(target, call.state);
        });
}
