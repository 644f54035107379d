using System.Text;
using Ambrel.JScript.Diagnostics;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Emit;

namespace Ambrel.JScript.Emit;

/// <summary>
/// Compiles the lowered C# with Roslyn, in memory or into the library's file; Roslyn's errors are mapped back to the script.
/// The build is not concurrent, so all of it runs on the compiler's large-stack thread.
/// </summary>
public static class RoslynBackend
{
    private const string GeneratedPath = "ambrel_generated.cs";

    /// <param name="referencesOnly">A compilation holding just the references (reused, so they are not bound again).</param>
    public static bool Compile(string code, CSharpCompilation referencesOnly, string outputPath, bool debug, ScriptPositions positions, DiagnosticBag diagnostics, JScriptEmitHooks emit)
    {
        string pdbPath = Path.ChangeExtension(outputPath, ".pdb");
        var emitted = Emit(code, referencesOnly, Path.GetFileNameWithoutExtension(outputPath), pdbPath, debug, positions, diagnostics, emit);
        return emitted is var (image, symbols)
            && WriteAtomically(outputPath, image, diagnostics)
            && (symbols is null || WriteAtomically(pdbPath, symbols, diagnostics));
    }

    /// <summary>The image and, in a debug build, its symbols; null when Roslyn reported errors.</summary>
    /// <param name="pdbPath">The symbols file the image names.</param>
    public static (byte[] Image, byte[]? Symbols)? Emit(string code, CSharpCompilation referencesOnly, string assemblyName, string pdbPath, bool debug, ScriptPositions positions, DiagnosticBag diagnostics, JScriptEmitHooks emit)
    {
        var parseOptions = new CSharpParseOptions(LanguageVersion.Latest);
        var tree = emit.RewriteTree(CSharpSyntaxTree.ParseText(code, parseOptions, GeneratedPath, Encoding.UTF8));
        var options = new CSharpCompilationOptions(
            OutputKind.DynamicallyLinkedLibrary,
            optimizationLevel: debug ? OptimizationLevel.Debug : OptimizationLevel.Release,
            nullableContextOptions: NullableContextOptions.Annotations,
            concurrentBuild: false);
        var compilation = referencesOnly.WithAssemblyName(assemblyName).WithOptions(options).AddSyntaxTrees(tree);
        using var peStream = new MemoryStream();
        using var pdbStream = debug ? new MemoryStream() : null;
        // A release build carries its symbols inside the image.
        var emitOptions = new EmitOptions(
            debugInformationFormat: debug ? DebugInformationFormat.PortablePdb : DebugInformationFormat.Embedded, pdbFilePath: pdbPath);
        var result = compilation.Emit(peStream, pdbStream, options: emitOptions, cancellationToken: emit.Cancellation);
        foreach (var diagnostic in result.Diagnostics.Where(d => d.Severity == DiagnosticSeverity.Error))
        {
            diagnostics.Error(positions.Of(diagnostic.Location), RoslynMessages.Reword(diagnostic));
        }
        return result.Success ? (peStream.ToArray(), pdbStream?.ToArray()) : null;
    }

    /// <summary>Writes to a temporary file beside the target, then moves it into place.</summary>
    private static bool WriteAtomically(string path, byte[] content, DiagnosticBag diagnostics)
    {
        string temporary = path + "." + Guid.NewGuid().ToString("N") + ".tmp";
        try
        {
            File.WriteAllBytes(temporary, content);
            File.Move(temporary, path, overwrite: true);
            return true;
        }
        catch (Exception e) when (e is IOException or UnauthorizedAccessException or ArgumentException or NotSupportedException)
        {
            File.Delete(temporary);
            diagnostics.Error(new SourcePosition("", 1, 1), Messages.OutputWriteFailed(e.Message));
            return false;
        }
    }
}
