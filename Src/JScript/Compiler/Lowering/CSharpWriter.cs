using System.Text;
using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Lowering;

/// <summary>Writes C# text; mapped lines get a #line directive and start at the script's column.</summary>
public sealed class CSharpWriter
{
    private readonly StringBuilder _text = new();
    private readonly FileNameMap _files;
    private bool _hidden;
    private int _indent;

    public CSharpWriter(FileNameMap files)
    {
        _files = files;
    }

    public void Indent() => _indent++;

    public void Outdent() => _indent--;

    /// <summary>A line of scaffolding, hidden from the debugger and from error positions.</summary>
    public void Line(string code)
    {
        if (!_hidden)
        {
            _text.Append("#line hidden\n");
            _hidden = true;
        }
        _text.Append(' ', _indent * 4).Append(code).Append('\n');
    }

    /// <summary>A line of code that stands for script text at <paramref name="at"/>.</summary>
    public void Line(string code, SourcePosition at)
    {
        _text.Append("#line ").Append(Math.Max(at.Line, 1)).Append(" \"").Append(_files.ToDirectiveName(at.FileName)).Append("\"\n");
        _text.Append(' ', Math.Max(at.Column - 1, 0)).Append(code).Append('\n');
        _hidden = false;
    }

    public void OpenBrace()
    {
        Line("{");
        Indent();
    }

    public void CloseBrace(string suffix = "")
    {
        Outdent();
        Line("}" + suffix);
    }

    public int Length => _text.Length;

    /// <summary>The text written from <paramref name="start"/> on.</summary>
    public string Since(int start) => _text.ToString(start, _text.Length - start);

    public void Remove(int start, int length) => _text.Remove(start, length);

    public override string ToString() => _text.ToString();
}

/// <summary>Maps script file names to names that are safe in #line directives, and back.</summary>
public sealed class FileNameMap
{
    private const string EmptyName = "<script>";
    private readonly Dictionary<string, string> _back = new(StringComparer.Ordinal);

    public string ToDirectiveName(string fileName)
    {
        string safe = DirectiveNameOf(fileName);
        _back.TryAdd(safe, fileName);
        return safe;
    }

    public static string DirectiveNameOf(string fileName) =>
        fileName.Length == 0 ? EmptyName : fileName.Replace('"', '\'').Replace('\n', ' ').Replace('\r', ' ');

    public string FromDirectiveName(string directiveName) =>
        _back.TryGetValue(directiveName, out string? original) ? original : directiveName;
}
