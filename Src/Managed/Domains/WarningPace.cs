namespace Ambrel.Domains;

// Lets one warning through per spacing and counts the findings it holds back in between, so that the
// next warning can say how many there were. Not thread-safe: its one caller never overlaps.
internal sealed class WarningPace(TimeSpan spacing)
{
    private DateTime next = DateTime.MinValue;
    private int heldBack;

    // Whether a warning of `count` findings at `now` goes out; when it does, `earlier` is the number of
    // findings held back before it.
    public bool Admit(DateTime now, int count, out int earlier)
    {
        earlier = heldBack;
        if (now < next)
        {
            heldBack += count;
            return false;
        }
        heldBack = 0;
        next = now + spacing;
        return true;
    }
}
