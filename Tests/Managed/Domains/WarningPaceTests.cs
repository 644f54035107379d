using Ambrel.Domains;
using Xunit;

namespace Ambrel.Tests.Domains;

public class WarningPaceTests
{
    // Seconds after the start, findings, whether the warning goes out, findings held back before it.
    [Fact]
    public void OneWarningPerSpacingCountingWhatWasHeldBack()
    {
        var pace = new WarningPace(TimeSpan.FromSeconds(30));
        DateTime start = new(2027, 1, 4, 12, 0, 0, DateTimeKind.Utc);
        (int At, int Count, bool Out, int Earlier)[] steps =
        [
            (0, 1, true, 0),
            (1, 3, false, 0),
            (29, 2, false, 0),
            (30, 1, true, 5),
            (31, 1, false, 0),
            (100, 4, true, 1),
            (131, 1, true, 0),
        ];
        foreach (var step in steps)
        {
            bool goesOut = pace.Admit(start.AddSeconds(step.At), step.Count, out int earlier);
            Assert.Equal((step.At, step.Out), (step.At, goesOut));
            if (goesOut)
                Assert.Equal((step.At, step.Earlier), (step.At, earlier));
        }
    }
}
