using System.CodeDom.Compiler;
using System.Collections.Immutable;
using Ambrel.CodeProviders;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class ReferenceTests : IDisposable
{
    private const string LibraryV1 = "namespace Tools { public static class Tool { public static string First() => \"one\"; } }";
    private const string LibraryV2 = "namespace Tools { public static class Tool { public static string Second() => \"two\"; } }";

    private readonly TempDirectory _output = new();
    private readonly TempDirectory _libraries = new();

    [Fact]
    public void BareFrameworkFileNameIsFound()
    {
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.Add("System.Xml.dll");

        var results = new CSharpScriptProvider().CompileAssemblyFromSource(
            parameters, "public class C { public object M() => new System.Xml.XmlDocument(); }");

        Assert.Empty(results.Errors);
    }

    public static TheoryData<string, string, string> Unusable => new()
    {
        { Languages.CSharp, "absent.dll", "CS0006" },
        { Languages.VisualBasic, "absent.dll", "BC2017" },
        { Languages.CSharp, "not-an-assembly.dll", "CS0009" },
        { Languages.VisualBasic, "not-an-assembly.dll", "BC31519" },
    };

    [Theory]
    [MemberData(nameof(Unusable))]
    public void UnusableFileIsADiagnosticNamingIt(string language, string fileName, string errorNumber)
    {
        string path = Path.Combine(_libraries.Path, fileName);
        if (fileName.StartsWith("not-", StringComparison.Ordinal))
        {
            File.WriteAllText(path, "plain text");
        }
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.Add(path);

        var results = Languages.Provider(language).CompileAssemblyFromSource(parameters, "");

        var error = Assert.Single(results.Errors.Cast<CompilerError>());
        Assert.Equal(errorNumber, error.ErrorNumber);
        Assert.False(error.IsWarning);
        Assert.Contains(path, error.ErrorText);
        Assert.Empty(_output.FileNames());
    }

    // A library built against an older version of a framework assembly (as packages for an older .NET are)
    // binds to this framework's, as the SDK's builds do: without a CS1701 warning for each use.
    [Fact]
    public void ALibraryForAnOlderFrameworkBindsWithoutWarnings()
    {
        var framework = typeof(System.Linq.Expressions.Expression).Assembly.GetName();
        string older = Path.Combine(_libraries.Path, "System.Linq.Expressions.dll");
        Emit(older, CSharpCompilation.Create(framework.Name,
            [CSharpSyntaxTree.ParseText("[assembly: System.Reflection.AssemblyVersion(\"4.0.0.0\")]\nnamespace System.Linq.Expressions { public class Expression { } }")],
            [MetadataReference.CreateFromFile(typeof(object).Assembly.Location)],
            new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary, cryptoPublicKey: [.. framework.GetPublicKey()!], publicSign: true)));
        string library = Path.Combine(_libraries.Path, "OldLibrary.dll");
        Emit(library, CSharpCompilation.Create("OldLibrary",
            [CSharpSyntaxTree.ParseText("public static class Old { public static string Take(System.Linq.Expressions.Expression e) => \"taken\"; }")],
            [MetadataReference.CreateFromFile(typeof(object).Assembly.Location), MetadataReference.CreateFromFile(older)],
            new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary)));
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.Add(library);

        var results = new CSharpScriptProvider().CompileAssemblyFromSource(
            parameters, "public class C { public string M() => Old.Take(System.Linq.Expressions.Expression.Constant(1)); }");

        Assert.Empty(results.Errors);
    }

    private static void Emit(string path, CSharpCompilation compilation)
    {
        var result = compilation.Emit(path);
        Assert.True(result.Success, string.Join("\n", result.Diagnostics));
    }

    [Fact]
    public void MissingBareNameIsLookedForInTheCurrentDirectoryAndNamedAsGiven()
    {
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.Add("NoSuchLibrary.dll");

        var results = new CSharpScriptProvider().CompileAssemblyFromSource(parameters, "");

        var error = Assert.Single(results.Errors.Cast<CompilerError>());
        Assert.Equal("Metadata file 'NoSuchLibrary.dll' could not be found", error.ErrorText);
    }

    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void UserLibraryIsUsableByRelativePathAndRepeatsAreTolerated(string language)
    {
        string library = Languages.BuildLibrary(_libraries.Path, "Tools", LibraryV1);
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.AddRange(
            [Path.GetRelativePath(Environment.CurrentDirectory, library), library, typeof(object).Assembly.Location]);

        var results = Languages.Provider(language).CompileAssemblyFromSource(parameters, UseOf(language, "First"));

        Assert.Empty(results.Errors);
    }

    [Theory]
    [MemberData(nameof(Languages.Both), MemberType = typeof(Languages))]
    public void RebuiltLibraryIsReadAgain(string language)
    {
        string library = Languages.BuildLibrary(_libraries.Path, "Tools", LibraryV1);
        Assert.Empty(CompileUsing(language, library, "First").Errors);

        Languages.BuildLibrary(_libraries.Path, "Tools", LibraryV2);
        MoveLastWriteTime(library);

        Assert.Empty(CompileUsing(language, library, "Second").Errors);
        Assert.True(CompileUsing(language, library, "First").Errors.HasErrors);
    }

    [Fact]
    public void CacheKeepsAReferenceUntilItsFileChanges()
    {
        string library = Languages.BuildLibrary(_libraries.Path, "Tools", LibraryV1);

        var first = MetadataReferenceCache.Get(library);
        Assert.Same(first, MetadataReferenceCache.Get(library));

        MoveLastWriteTime(library);
        var second = MetadataReferenceCache.Get(library);
        Assert.NotSame(first, second);
        Assert.Same(second, MetadataReferenceCache.Get(library));
    }

    [Fact]
    public void FrameworkSetHoldsTheCoreLibraries()
    {
        var names = FrameworkReferences.AssemblyPaths.Select(Path.GetFileName).ToList();

        Assert.Contains("System.Private.CoreLib.dll", names);
        Assert.Contains("Microsoft.VisualBasic.Core.dll", names);
        Assert.All(FrameworkReferences.AssemblyPaths, path => Assert.Equal(FrameworkReferences.Directory, Path.GetDirectoryName(path)));
    }

    [Fact]
    public void ConcurrentCompilationsWithANewReferenceSetAllSucceed()
    {
        string library = Languages.BuildLibrary(_libraries.Path, "Concurrent", LibraryV1);

        var errors = new CompilerErrorCollection[8];
        Parallel.For(0, errors.Length, index =>
        {
            var parameters = _output.Parameters($"Script{index}");
            parameters.ReferencedAssemblies.Add(library);
            errors[index] = new CSharpScriptProvider().CompileAssemblyFromSource(parameters, UseOf(Languages.CSharp, "First")).Errors;
        });

        Assert.All(errors, Assert.Empty);
    }

    public void Dispose()
    {
        _output.Dispose();
        _libraries.Dispose();
    }

    private CompilerResults CompileUsing(string language, string library, string member)
    {
        var parameters = _output.Parameters();
        parameters.ReferencedAssemblies.Add(library);
        return Languages.Provider(language).CompileAssemblyFromSource(parameters, UseOf(language, member));
    }

    private static string UseOf(string language, string member) => language == Languages.CSharp
        ? $"public class User {{ public string Get() => Tools.Tool.{member}(); }}"
        : $"Public Class User\nPublic Function [Get]() As String\nReturn Tools.Tool.{member}()\nEnd Function\nEnd Class";

    /// <summary>A change the cache must notice even when a rewrite keeps the size and lands in the same clock tick.</summary>
    private static void MoveLastWriteTime(string path) =>
        File.SetLastWriteTimeUtc(path, File.GetLastWriteTimeUtc(path).AddSeconds(2));
}
