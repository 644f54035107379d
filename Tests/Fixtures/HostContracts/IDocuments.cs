using System.Collections;
using System.Runtime.InteropServices;

namespace Host
{
    // A host's document collection as an interface assembly declares it: enumerable, its items typed.
    public interface IDocument
    {
        string Title { get; }
    }

    public interface IDocuments : IEnumerable
    {
        int Count { get; }
        IDocument this[int index] { get; }
    }

    // The same collection declared with its enumerator's DISPID instead of IEnumerable.
    public interface IDocumentList
    {
        int Count { get; }
        IDocument Item(int index);
        [DispId(-4)]
        IEnumerator GetEnumerator();
    }

    public interface IApplication
    {
        IDocuments Documents { get; }
        void Log(string text);
    }
}
