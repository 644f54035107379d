// The interface a host's scripts see its object by, shipped by the host beside the component.
namespace Listening
{
    public interface IListener
    {
        void Hear(string text);
    }
}
