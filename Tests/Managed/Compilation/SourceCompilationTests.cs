using System.CodeDom.Compiler;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class SourceCompilationTests : IDisposable
{
    private const string CSharpFile = """
        using System;

        namespace Shapes
        {
            public class Square
            {
                public int Side { get; set; }

                public int Area() => Side * Sides;
            }
        }
        """;

    private const string VisualBasicFile = """
        Imports System

        Namespace Shapes
            Public Class Square
                Public Property Side As Integer

                Public Function Area() As Integer
                    Return Side * Sides
                End Function
            End Class
        End Namespace
        """;

    private readonly TempDirectory _output = new();

    public static TheoryData<string, string, string> Files => new()
    {
        { Languages.CSharp, CSharpFile, "CS0103 Script.0.cs 9:37 error" },
        { Languages.VisualBasic, VisualBasicFile, "BC30451 Script.0.vb 8:27 error" },
    };

    [Theory]
    [MemberData(nameof(Files))]
    public void ErrorIsReportedWhereTheCompilerFindsItAndNothingIsWritten(string language, string file, string expected)
    {
        var results = Languages.Provider(language).CompileAssemblyFromSource(_output.Parameters(), file);

        Assert.Equal([expected], results.Errors.Cast<CompilerError>().Select(Describe));
        Assert.True(results.Errors.HasErrors);
        Assert.Null(results.PathToAssembly);
        Assert.Null(results.CompiledAssembly);
        Assert.Empty(_output.FileNames());
    }

    [Theory]
    [InlineData(Languages.CSharp, false)]
    [InlineData(Languages.CSharp, true)]
    [InlineData(Languages.VisualBasic, false)]
    [InlineData(Languages.VisualBasic, true)]
    public void SuccessWritesTheAssemblyAndSymbolsWhenAsked(string language, bool debug)
    {
        string file = (language == Languages.CSharp ? CSharpFile : VisualBasicFile).Replace("Sides", "Side");
        var parameters = _output.Parameters("Shapes", debug);

        var results = Languages.Provider(language).CompileAssemblyFromSource(parameters, file);

        Assert.Empty(results.Errors);
        Assert.Equal(Path.Combine(_output.Path, "Shapes.dll"), results.PathToAssembly);
        Assert.Equal(debug ? ["Shapes.dll", "Shapes.pdb"] : ["Shapes.dll"], _output.FileNames());
    }

    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void EachSourceHasItsOwnName(string language)
    {
        string broken = language == Languages.CSharp ? "class Broken : Missing {}" : "Class Broken\nInherits Missing\nEnd Class";

        var results = Languages.Provider(language).CompileAssemblyFromSource(_output.Parameters(), "", broken);

        string extension = language == Languages.CSharp ? "cs" : "vb";
        Assert.Equal([$"Script.1.{extension}"], results.Errors.Cast<CompilerError>().Select(error => error.FileName));
    }

    public static TheoryData<string, int, bool, string[]> WarningSettings => new()
    {
        { Languages.CSharp, -1, false, ["CS0168 Script.0.cs 1:26 warning"] },
        { Languages.CSharp, 2, false, [] },
        { Languages.CSharp, -1, true, ["CS0168 Script.0.cs 1:26 error"] },
        { Languages.VisualBasic, -1, false, ["BC42024 Script.0.vb 3:5 warning"] },
        { Languages.VisualBasic, 0, false, [] },
        { Languages.VisualBasic, -1, true, ["BC42024 Script.0.vb 3:5 error"] },
    };

    [Theory]
    [MemberData(nameof(WarningSettings))]
    public void WarningLevelAndWarningsAsErrorsAreHonoured(string language, int warningLevel, bool asErrors, string[] expected)
    {
        string source = language == Languages.CSharp
            ? "class C { void M() { int unused; } }"
            : "Class C\nSub M()\nDim unused As Integer\nEnd Sub\nEnd Class";
        var parameters = _output.Parameters();
        parameters.WarningLevel = warningLevel;
        parameters.TreatWarningsAsErrors = asErrors;

        var results = Languages.Provider(language).CompileAssemblyFromSource(parameters, source);

        Assert.Equal(expected, results.Errors.Cast<CompilerError>().Select(Describe));
        Assert.Equal(asErrors, results.Errors.HasErrors);
        Assert.Equal(asErrors ? [] : ["Script.dll"], _output.FileNames());
    }

    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void UnwritableOutputIsAnError(string language)
    {
        var parameters = new CompilerParameters { OutputAssembly = Path.Combine(_output.Path, "absent", "Script.dll") };

        var results = Languages.Provider(language).CompileAssemblyFromSource(parameters, "");

        var error = Assert.Single(results.Errors.Cast<CompilerError>());
        Assert.False(error.IsWarning);
        Assert.Contains(parameters.OutputAssembly, error.ErrorText);
        Assert.Null(results.PathToAssembly);
        Assert.Empty(Directory.GetFileSystemEntries(_output.Path));
    }

    [Fact]
    public void ExistingOutputIsReplaced()
    {
        var parameters = _output.Parameters();
        File.WriteAllText(parameters.OutputAssembly, "stale");

        var results = new Ambrel.CodeProviders.CSharpScriptProvider().CompileAssemblyFromSource(parameters, "public class Fresh {}");

        Assert.Empty(results.Errors);
        Assert.Equal(["Script.dll"], _output.FileNames());
        Assert.NotEqual("stale", File.ReadAllText(parameters.OutputAssembly));
    }

    [Fact]
    public void WithoutAnOutputAssemblyATemporaryFileIsKept()
    {
        var parameters = new CompilerParameters();

        var results = new Ambrel.CodeProviders.CSharpScriptProvider().CompileAssemblyFromSource(parameters, "public class C {}");
        parameters.TempFiles.Delete();

        Assert.Empty(results.Errors);
        Assert.Equal(parameters.OutputAssembly, results.PathToAssembly);
        Assert.EndsWith(".dll", results.PathToAssembly, StringComparison.Ordinal);
        Assert.True(File.Exists(results.PathToAssembly));
        File.Delete(results.PathToAssembly);
    }

    public void Dispose() => _output.Dispose();

    private static string Describe(CompilerError error) =>
        $"{error.ErrorNumber} {error.FileName} {error.Line}:{error.Column} {(error.IsWarning ? "warning" : "error")}";
}
