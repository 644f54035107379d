using System.Text;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript.Binding;

/// <summary>Turns script identifiers into valid C# identifiers.</summary>
public static class CSharpNames
{
    public static string Escape(string name)
    {
        var sb = new StringBuilder(name.Length + 1);
        foreach (char c in name)
        {
            if (c == '$') sb.Append("_24_");
            else sb.Append(c);
        }
        string result = sb.ToString();
        bool isKeyword = SyntaxFacts.GetKeywordKind(result) != SyntaxKind.None || SyntaxFacts.GetContextualKeywordKind(result) != SyntaxKind.None;
        return isKeyword ? "@" + result : result;
    }
}
