using System.Collections.Immutable;
using Ambrel.CodeProviders;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.VisualBasic;
using Xunit;

namespace Ambrel.Tests.Runtime;

public sealed class LateBoundArgumentsTests
{
    private static readonly Lazy<MetadataReference[]> References = new(() =>
        ((string)AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES")!)
            .Split(Path.PathSeparator)
            .Select(path => (MetadataReference)MetadataReference.CreateFromFile(path))
            .ToArray());

    public sealed record BodyCase(string Name, string Body, bool CallsLateBinding, bool Rewritten)
    {
        public override string ToString() => Name;
    }

    public static TheoryData<BodyCase> Bodies => new()
    {
        new("early-bound argument", "Dim s As String = \"abc\"\ns = s.Insert(s.Length, \"x\")", false, false),
        new("late-bound access, not an argument", "Dim o As Object = \"abc\"\nDim n As Integer = o.Length", true, false),
        new("late-bound access as an argument", "Dim o As Object = \"abc\"\nDim s As String = o.Insert(o.Length, \"x\")", true, true),
    };

    // The image emitted before any rewriting tells whether the sources need binding for late-bound arguments.
    [Theory]
    [MemberData(nameof(Bodies))]
    public void RewritesOnlyWhatTheImageCallsLateBound(BodyCase body)
    {
        var compilation = VisualBasicCompilation.Create("LateBound", [VisualBasicSyntaxTree.ParseText($"Class C\nSub M()\n{body.Body}\nEnd Sub\nEnd Class")],
            References.Value, new VisualBasicCompilationOptions(OutputKind.DynamicallyLinkedLibrary, optionStrict: OptionStrict.Off));
        using var image = new MemoryStream();
        Assert.True(compilation.Emit(image).Success);
        var bytes = ImmutableArray.Create(image.ToArray());

        Assert.Equal(body.CallsLateBinding, LateBoundArguments.CallsLateBinding(bytes));
        Assert.Equal(body.Rewritten, !ReferenceEquals(compilation, LateBoundArguments.PassByValue(compilation, bytes)));
    }
}
