namespace Ambrel.JScript.Diagnostics;

/// <summary>Collects the diagnostics of a compilation.</summary>
public sealed class DiagnosticBag
{
    private const int MaxErrors = 200;
    private readonly List<JScriptDiagnostic> _items = [];
    private readonly HashSet<(string, int, int, string)> _seen = [];

    public IReadOnlyList<JScriptDiagnostic> Items => _items;

    /// <summary>The diagnostics grouped by file in order of first appearance, each file's sorted by position.</summary>
    public IReadOnlyList<JScriptDiagnostic> Sorted()
    {
        var fileOrder = _items.Select(d => d.FileName).Distinct().Select((f, i) => (f, i)).ToDictionary(p => p.f, p => p.i);
        return [.. _items.OrderBy(d => fileOrder[d.FileName]).ThenBy(d => d.Line).ThenBy(d => d.Column)];
    }

    public bool HasErrors { get; private set; }

    /// <summary>A bag with the same diagnostics, to which more can be added without changing this one.</summary>
    public DiagnosticBag Copy()
    {
        var copy = new DiagnosticBag();
        copy._items.AddRange(_items);
        copy._seen.UnionWith(_seen);
        copy.HasErrors = HasErrors;
        copy.ErrorCount = ErrorCount;
        return copy;
    }

    public int ErrorCount { get; private set; }

    public void Error(SourcePosition at, Message message) => Add(at, message, isWarning: false);

    public void Warning(SourcePosition at, Message message) => Add(at, message, isWarning: true);

    private void Add(SourcePosition at, Message message, bool isWarning)
    {
        if (!isWarning && ErrorCount >= MaxErrors) return;
        if (!_seen.Add((at.FileName, at.Line, at.Column, message.Text))) return;
        _items.Add(new JScriptDiagnostic(at.FileName, at.Line, at.Column, message.Text, isWarning) { Code = message.Code });
        if (!isWarning)
        {
            HasErrors = true;
            ErrorCount++;
        }
    }
}
