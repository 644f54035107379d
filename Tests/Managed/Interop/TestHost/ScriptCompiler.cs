using System.Reflection;
using System.Runtime.Loader;
using Ambrel.CodeProviders;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.VisualBasic;

namespace Ambrel.Tests.Interop.TestHost;

/// <summary>Compiles small C# and VB scripts with Roslyn and loads them into a given load context.</summary>
internal static class ScriptCompiler
{
    private static readonly Lazy<MetadataReference[]> References = new(() =>
        ((string)AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES")!)
            .Split(Path.PathSeparator)
            .Where(path => path.EndsWith(".dll", StringComparison.OrdinalIgnoreCase))
            .Select(path => (MetadataReference)MetadataReference.CreateFromFile(path))
            .ToArray());

    public static Assembly LoadCSharp(string source, AssemblyLoadContext context) =>
        Load(CSharpCompilation.Create(UniqueName(), [CSharpSyntaxTree.ParseText(source)], References.Value,
            new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary)), context);

    /// <summary>Compiled as the component compiles VB, late-bound member accesses passed as values.</summary>
    public static Assembly LoadVisualBasic(string source, AssemblyLoadContext context) =>
        Load(LateBoundArguments.PassByValue(VisualBasicCompilation.Create(UniqueName(), [VisualBasicSyntaxTree.ParseText(source)],
            References.Value, new VisualBasicCompilationOptions(OutputKind.DynamicallyLinkedLibrary, optionStrict: OptionStrict.Off))), context);

    private static Assembly Load(Compilation compilation, AssemblyLoadContext context)
    {
        using var image = new MemoryStream();
        var emitted = compilation.Emit(image);
        if (!emitted.Success)
            throw new InvalidOperationException(string.Join(Environment.NewLine, emitted.Diagnostics));
        image.Position = 0;
        return context.LoadFromStream(image);
    }

    private static string UniqueName() => "Script" + Guid.NewGuid().ToString("N");
}
