using Ambrel.Domains;
using Xunit;

namespace Ambrel.Tests.Domains;

public class SnapshotMapTests
{
    // Ids that share a shard (1, 257, -255), ids far apart, an overwrite and removals keep each other's values and the count.
    [Fact]
    public void IdsOfOneShardAndOfManyKeepTheirOwnValues()
    {
        var map = new SnapshotMap<string>();
        int[] ids = [1, 257, -255, 2, 100_000, int.MaxValue, int.MinValue];
        foreach (int id in ids)
            map.Set(id, $"v{id}");
        map.Set(257, "replaced");
        Assert.Equal(ids.Length, map.Count);
        Assert.True(map.Remove(1));
        Assert.False(map.Remove(1));
        Assert.False(map.Remove(513));
        Assert.Equal(ids.Length - 1, map.Count);
        Assert.False(map.ContainsKey(1));
        Assert.True(map.TryGetValue(257, out string? replaced));
        Assert.Equal("replaced", replaced);
        foreach (int id in ids[2..])
        {
            Assert.True(map.TryGetValue(id, out string? value));
            Assert.Equal($"v{id}", value);
        }
        foreach (int id in ids[1..])
            map.Remove(id);
        Assert.True(map.IsEmpty);
    }
}
