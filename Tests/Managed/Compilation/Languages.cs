using System.CodeDom.Compiler;
using Ambrel.CodeProviders;

using Xunit;

namespace Ambrel.Tests.Runtime;

public static class Languages
{
    public const string CSharp = "C#";
    public const string VisualBasic = "VB";

    public static TheoryData<string> Both => new() { CSharp, VisualBasic };

    public static CodeDomProvider Provider(string language) => language switch
    {
        CSharp => new CSharpScriptProvider(),
        VisualBasic => new VisualBasicScriptProvider(),
        _ => throw new ArgumentOutOfRangeException(nameof(language), language, "Unknown language."),
    };

    /// <summary>A C# library in <paramref name="directory"/>; fails the test when it does not compile.</summary>
    public static string BuildLibrary(string directory, string name, string source)
    {
        var parameters = new CompilerParameters { OutputAssembly = Path.Combine(directory, name + ".dll") };
        var results = new CSharpScriptProvider().CompileAssemblyFromSource(parameters, source);
        Assert.Empty(results.Errors);
        return results.PathToAssembly!;
    }
}
