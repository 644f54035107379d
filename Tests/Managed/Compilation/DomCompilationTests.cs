using System.CodeDom;
using System.CodeDom.Compiler;

using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class DomCompilationTests : IDisposable
{
    private readonly TempDirectory _output = new();

    public sealed record DomCase(
        string Name, string Body, string[] Expected, (string, int)[]? Imports = null, string? LastParameterType = null)
    {
        public override string ToString() => Name;
    }

    public static TheoryData<string, DomCase> Cases => new()
    {
        {
            Languages.CSharp,
            new("errors on the first and third line, warning on the second",
                "    undefinedOne();\r\n    int unused;\r\n    undefinedTwo();",
                ["CS0103 20:5 error", "CS0103 22:5 error", "CS0168 21:9 warning"])
        },
        {
            Languages.VisualBasic,
            new("errors on the first and third line, warning on the second",
                "    UndefinedOne()\r\n    Dim unused As Integer\r\n    UndefinedTwo()",
                ["BC30451 20:5 error", "BC30451 22:5 error", "BC42024 21:9 warning"])
        },
        {
            Languages.CSharp,
            new("line ends of bare LF", "// one\n// two\n    undefinedThree();", ["CS0103 22:5 error"])
        },
        {
            Languages.VisualBasic,
            new("line ends of bare LF", "' one\n' two\n    UndefinedThree()", ["BC30451 22:5 error"])
        },
        {
            Languages.CSharp,
            new("unknown user import at its own line", "", ["CS0246 3:7 error"], Imports: [("No.Such.Space", 3)])
        },
        {
            Languages.VisualBasic,
            new("unknown user import at its own line", "", ["BC40056 3:9 warning"], Imports: [("No.Such.Space", 3)])
        },
        {
            Languages.CSharp,
            new("user imports are used, a repeat differing in case is dropped",
                "    var builder = new StringBuilder(text);", [], Imports: [("system", 2), ("System.Text", 3)])
        },
        {
            Languages.VisualBasic,
            new("user imports are used, a repeat differing in case is dropped",
                "    Dim builder = New StringBuilder(text)", [], Imports: [("system", 2), ("System.Text", 3)])
        },
        {
            Languages.CSharp,
            new("parameter type that names nothing", "", ["CS0246 Script.0.cs error"], LastParameterType: "Ns.Missing")
        },
        {
            Languages.VisualBasic,
            new("parameter type that names nothing", "", ["BC30002 Script.0.vb error"], LastParameterType: "Ns.Missing")
        },
        { Languages.CSharp, new("empty body", "", []) },
        { Languages.VisualBasic, new("empty body", "", []) },
    };

    [Theory]
    [MemberData(nameof(Cases))]
    public void DiagnosticsMapToTheUserCode(string language, DomCase script)
    {
        var unit = ScriptUnit.Create(
            script.Body,
            script.Imports,
            script.LastParameterType is null ? null : new CodeTypeReference(script.LastParameterType));

        var results = Languages.Provider(language).CompileAssemblyFromDom(_output.Parameters(), unit);

        Assert.Equal(script.Expected, results.Errors.Cast<CompilerError>().Select(Describe));
        Assert.Equal(results.Errors.Cast<CompilerError>().Any(error => !error.IsWarning), results.Errors.HasErrors);
        Assert.Equal(results.Errors.HasErrors ? [] : ["Script.dll"], _output.FileNames());
    }

    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void UnitIsLeftUnchanged(string language)
    {
        var unit = ScriptUnit.Create("", [("System.Text", 3)]);

        Languages.Provider(language).CompileAssemblyFromDom(_output.Parameters(), unit);

        var space = unit.Namespaces[0];
        Assert.Equal(["System", "System.Collections.Generic", "System.Text"], space.Imports.Cast<CodeNamespaceImport>().Select(i => i.Namespace));
        Assert.Empty(space.UserData);
    }

    public void Dispose() => _output.Dispose();

    /// <summary>A position in the snippet file as line:column, any other by its file name.</summary>
    private static string Describe(CompilerError error) =>
        string.Join(' ',
            error.ErrorNumber,
            error.FileName == ScriptUnit.SnippetFile ? $"{error.Line}:{error.Column}" : error.FileName,
            error.IsWarning ? "warning" : "error");
}
