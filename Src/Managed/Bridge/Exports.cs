using Ambrel.Domains;

namespace Ambrel.Bridge;

// The managed half's exports, found by name at start-up (BridgeContract). Each runs inside the
// envelope below: no exception crosses into native code.
internal static unsafe partial class Exports
{
    private static ObjectStorage Storage => ObjectStorage.GetStorage();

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
    private static int InDomainOf<T>(int id, Failure* failure, Action<T> body) where T : class, IDomainBound
    {
        try
        {
            T target = Storage.Get<T>(id);
            using DomainScope scope = DomainScope.Enter(target.Domain);
            body(target);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }
}
