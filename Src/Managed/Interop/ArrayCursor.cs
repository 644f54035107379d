namespace Ambrel.Interop;

/// <summary>
/// Walks every index of a .NET array, the leftmost varying fastest.
/// </summary>
internal sealed class ArrayCursor
{
    private readonly Array array;

    public ArrayCursor(Array array)
    {
        this.array = array;
        Indices = new int[array.Rank];
        for (int dimension = 0; dimension < array.Rank; dimension++)
            Indices[dimension] = array.GetLowerBound(dimension);
    }

    public int[] Indices { get; }

    public void Advance()
    {
        for (int dimension = 0; dimension < Indices.Length; dimension++)
        {
            if (++Indices[dimension] <= array.GetUpperBound(dimension))
                return;
            Indices[dimension] = array.GetLowerBound(dimension);
        }
    }
}
