using Ambrel.CodeProviders;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class ProcedureHeadTests
{
    private static ProcedureHeadRules Rules(int language) => CodeProviderFactory.HeadRulesOf(language);

    [Theory]
    [InlineData(CodeProviderFactory.CSharp)]
    [InlineData(CodeProviderFactory.JScript)]
    public void CommentsInCSharpAndJScript(int language)
    {
        (string Line, bool InsideBefore, string Expected, bool InsideAfter)[] cases =
        [
            ("int x; // note", false, "int x; ", false),
            ("a /* b */ c", false, "a  c", false),
            ("a /* b", false, "a ", true),
            ("still in the comment", true, "", true),
            ("b */ c", true, " c", false),
            ("x // y /* z", false, "x ", false),
            ("x /* y // z */ w", false, "x  w", false),
            ("", false, "", false),
            ("", true, "", true),
            ("x */ y /* z", true, " y ", true),
            ("/*/", false, "", true),
            ("/**/", false, "", false),
            ("s = \"http://host\";", false, "s = \"http:", false),
        ];
        foreach (var item in cases)
        {
            bool inside = item.InsideBefore;
            Assert.Equal((item.Expected, item.InsideAfter), (Rules(language).RemoveComments(item.Line, ref inside), inside));
        }
    }

    [Theory]
    [InlineData("Imports System ' for strings", "Imports System ")]
    [InlineData("x = 1 /* y */", "x = 1 /* y */")]
    [InlineData("a */ b", "a */ b")]
    [InlineData("REM not a comment", "REM not a comment")]
    public void VisualBasicHasOnlyTheApostropheComment(string line, string expected)
    {
        bool inside = false;
        Assert.Equal(expected, Rules(CodeProviderFactory.VisualBasic).RemoveComments(line, ref inside));
        Assert.False(inside);
    }

    [Theory]
    [InlineData(CodeProviderFactory.CSharp, "using System.Collections.Generic;", "System.Collections.Generic")]
    [InlineData(CodeProviderFactory.CSharp, "using Col = System.Collections;", "Col = System.Collections")]
    [InlineData(CodeProviderFactory.CSharp, "Using System;", "System")]
    [InlineData(CodeProviderFactory.CSharp, "using (Stream s = Open())", "")]
    [InlineData(CodeProviderFactory.CSharp, "using System;;", "System;")]
    [InlineData(CodeProviderFactory.CSharp, "using", "")]
    [InlineData(CodeProviderFactory.CSharp, "using ;", "")]
    [InlineData(CodeProviderFactory.CSharp, "usingX;", "X")]
    [InlineData(CodeProviderFactory.CSharp, "using A; using B;", "A; using B")]
    [InlineData(CodeProviderFactory.CSharp, " using System;", "")]
    [InlineData(CodeProviderFactory.CSharp, "", "")]
    [InlineData(CodeProviderFactory.JScript, "import System.IO;", "System.IO")]
    [InlineData(CodeProviderFactory.JScript, "important = 1;", "ant = 1")]
    [InlineData(CodeProviderFactory.VisualBasic, "Imports System.Text", "System.Text")]
    [InlineData(CodeProviderFactory.VisualBasic, "imports System, System.IO", "System, System.IO")]
    public void ImportStatements(int language, string line, string expected) =>
        Assert.Equal(expected, Rules(language).ImportOf(line));

    public static TheoryData<string, int, string, (string, int)[], string, int> Heads => new()
    {
        { "empty", CodeProviderFactory.CSharp, "", [], "", 1 },
        { "only head", CodeProviderFactory.CSharp, "using System;\r\n\r\n// note\r\n", [("System", 1)], "", 4 },
        { "import then code", CodeProviderFactory.CSharp, "using System;\r\nx = 1;", [("System", 1)], "x = 1;", 2 },
        { "two blank lines", CodeProviderFactory.CSharp, "\r\n\r\nx = 1;\r\ny = 2;", [], "x = 1;\r\ny = 2;", 3 },
        { "block comment closed with code", CodeProviderFactory.CSharp, "/* a\r\nb */ x = 1;", [], "/* a\r\nb */ x = 1;", 1 },
        { "block comment never closed", CodeProviderFactory.CSharp, "/* a\r\nb\r\n", [], "/* a\r\nb\r\n", 1 },
        { "block comment closed on its own line", CodeProviderFactory.CSharp, "/* a\r\nb */\r\nx;", [], "x;", 3 },
        { "import after code stays", CodeProviderFactory.CSharp, "x = 1;\r\nusing System;", [], "x = 1;\r\nusing System;", 1 },
        { "LF only, comment first", CodeProviderFactory.CSharp, "// c\nx = 1;", [], "x = 1;", 2 },
        { "LF only, import first", CodeProviderFactory.CSharp, "using System;\nx = 1;", [("System", 1)], "x = 1;", 2 },
        { "CR only, import first", CodeProviderFactory.CSharp, "using System;\rx = 1;", [("System", 1)], "x = 1;", 2 },
        { "mixed breaks", CodeProviderFactory.CSharp, "// a\r\n// b\nusing System;\rx = 1;\ny;", [("System", 3)], "x = 1;\ny;", 4 },
        { "line separator ends a C# line", CodeProviderFactory.CSharp, "// a\u2028x;", [], "x;", 2 },
        { "next line ends a C# line", CodeProviderFactory.CSharp, "// a\u0085x;", [], "x;", 2 },
        { "next line does not end a JScript line", CodeProviderFactory.JScript, "// a\u0085x;", [], "", 2 },
        { "LF only, code", CodeProviderFactory.CSharp, "x = 1;\ny = 2;", [], "x = 1;\ny = 2;", 1 },
        { "VB imports with comments", CodeProviderFactory.VisualBasic, "' head\r\nImports System.Text ' x\r\nDim s = 1", [("System.Text", 2)], "Dim s = 1", 3 },
        { "VB on LF", CodeProviderFactory.VisualBasic, "' head\nImports System.Text\nDim s = 1", [("System.Text", 2)], "Dim s = 1", 3 },
        { "JScript import", CodeProviderFactory.JScript, "import System.Text;\r\nvar sb = 1;", [("System.Text", 1)], "var sb = 1;", 2 },
        { "JScript on CR", CodeProviderFactory.JScript, "import System.Text;\r// c\rvar sb = 1;", [("System.Text", 1)], "var sb = 1;", 3 },
    };

    [Theory]
    [MemberData(nameof(Heads))]
    public void HeadBecomesImportsAndBody(string name, int language, string source, (string, int)[] imports, string body, int bodyLine)
    {
        var procedure = ProcedureHead.Scan(Rules(language), source, ["Implicit.One"], [], "file");

        Assert.Equal([new ProcedureImport("Implicit.One", 0), .. imports.Select(i => new ProcedureImport(i.Item1, i.Item2))], procedure.Imports);
        Assert.True((body, bodyLine) == (procedure.Body, procedure.BodyLine), $"{name}: ({procedure.Body}, {procedure.BodyLine})");
    }

    [Theory]
    [InlineData("x", 1, 1, 2)]
    [InlineData("a\r\nbc", 5, 6, 3)]
    [InlineData("a\nb\rc\r\n", 1, 4, 1)]
    [InlineData("a\u2028b", 1, 2, 2)]
    public void EndOfTextCountsEveryBreak(string text, int firstLine, int line, int column) =>
        Assert.Equal((line, column), LineBreaks.Roslyn.EndOf(text, firstLine));
}
