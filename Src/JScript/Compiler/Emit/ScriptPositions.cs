using System.Text.RegularExpressions;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Lowering;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Text;

namespace Ambrel.JScript.Emit;

/// <summary>
/// Where in the scripts an error Roslyn finds in the lowered code belongs. A mapped line of lowered code starts at
/// its statement's column; the rest of the line is C#, so a column inside it is looked up by the last name of the
/// code the error is at. Code the lowering adds (hidden lines) belongs to the mapped line before it.
/// </summary>
public sealed partial class ScriptPositions
{
    private static readonly SourcePosition Nowhere = new("", 1, 1);
    private readonly FileNameMap _files;
    private readonly Dictionary<string, string[]> _lines = new(StringComparer.Ordinal);

    public ScriptPositions(FileNameMap files, IEnumerable<JScriptSource> sources)
    {
        _files = files;
        // The lines of a file that renumbers itself with @position are not where its positions say.
        foreach (var source in sources.Where(s => !s.Text.Contains("@position", StringComparison.Ordinal)))
        {
            _lines.TryAdd(source.FileName, LineBreak().Split(source.Text));
        }
    }

    public SourcePosition Of(Location location)
    {
        if (location.SourceTree is not { } tree) return Nowhere;
        var text = tree.GetText();
        int line = text.Lines.GetLineFromPosition(location.SourceSpan.Start).LineNumber;
        bool inStatement = true;
        while (line >= 0 && !IsMapped(tree, text.Lines[line]))
        {
            line--;
            inStatement = false;
        }
        if (line < 0) return Nowhere;
        var span = tree.GetMappedLineSpan(text.Lines[line].Span);
        if (!span.HasMappedPath) return Nowhere;
        string file = _files.FromDirectiveName(span.Path);
        int scriptLine = span.StartLinePosition.Line + 1;
        string code = text.Lines[line].ToString();
        int column = code.Length - code.TrimStart(' ').Length + 1;
        if (inStatement && LastName(tree, location.SourceSpan) is { } name) column = NameColumn(file, scriptLine, column, name) ?? column;
        return new SourcePosition(file, scriptLine, column);
    }

    private static bool IsMapped(SyntaxTree tree, TextLine line) =>
        !line.ToString().TrimStart().StartsWith('#') && tree.GetLineVisibility(line.Start) == LineVisibility.Visible;

    /// <summary>
    /// The last name or keyword of the code in <paramref name="span"/>, as the script writes it; the type keywords
    /// of the lowering's casts and its "global::" are not the script's.
    /// </summary>
    private static string? LastName(SyntaxTree tree, TextSpan span)
    {
        var last = tree.GetRoot().DescendantTokens(span).LastOrDefault(t => span.Contains(t.Span) && IsScriptWord(t.Kind()));
        return last.Span.IsEmpty ? null : ScriptName(last.Text);
    }

    private static bool IsScriptWord(SyntaxKind kind) =>
        kind == SyntaxKind.IdentifierToken || (SyntaxFacts.IsKeywordKind(kind) && !SyntaxFacts.IsPredefinedType(kind) && kind != SyntaxKind.GlobalKeyword);

    /// <summary>The column of <paramref name="name"/> on the statement's line from its start.</summary>
    private int? NameColumn(string file, int line, int statementColumn, string name)
    {
        if (!_lines.TryGetValue(file, out var lines) || line > lines.Length) return null;
        string scriptLine = lines[line - 1];
        int from = Math.Min(statementColumn - 1, scriptLine.Length);
        var found = Regex.Match(scriptLine[from..], @"(?<![\w$])" + Regex.Escape(name) + @"(?![\w$])");
        return found.Success ? from + found.Index + 1 : null;
    }

    private static string ScriptName(string cSharpName) => cSharpName switch
    {
        "base" => "super",
        _ => CSharpNames.ScriptName(cSharpName),
    };

    [GeneratedRegex("\r\n|[\n\r\u2028\u2029]")]
    private static partial Regex LineBreak();
}
