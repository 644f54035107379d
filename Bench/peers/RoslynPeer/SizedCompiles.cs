using System.Diagnostics;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.Emit;
using Microsoft.CodeAnalysis.Text;
using Microsoft.CodeAnalysis.VisualBasic;

/// <summary>
/// The generated scripts of the bench's "sizes" mode (files named language-form-lines.txt), each compiled
/// as the component compiles it by default: a procedure wrapped in class Main, a source as it is; unoptimized, a new
/// compilation per call, embedded symbols, to memory. The same warm-up, order and number of compiles as the bench's.
/// </summary>
internal static class SizedCompiles
{
    private const int WarmUpLines = 1000;
    private const int WarmUpRounds = 3;

    private sealed record Script(string Language, string Form, int Lines, string Source);

    public static void Run(string directory, IReadOnlyList<MetadataReference> references)
    {
        // In the bench's order: by size, then form, then language.
        List<Script> scripts = [.. Directory.GetFiles(directory, "*.txt").Select(Read)
            .OrderBy(script => script.Lines).ThenBy(script => script.Form, StringComparer.Ordinal).ThenBy(script => script.Language, StringComparer.Ordinal)];
        // The compiler's code tiered up on every kind of script before the first is measured.
        for (int round = 0; round < WarmUpRounds; round++)
        {
            foreach (Script script in scripts.Where(script => script.Lines <= WarmUpLines))
                Compile(script.Language, script.Source, references);
        }
        foreach ((string language, string form, int lines, string source) in scripts)
        {
            Action compile = () => Compile(language, source, references);
            int compiles = CompilesFor(lines);
            for (int i = 0; i < 1 + compiles / 5; i++)
                compile();
            long start = Stopwatch.GetTimestamp();
            for (int i = 0; i < compiles; i++)
                compile();
            double ms = Stopwatch.GetElapsedTime(start).TotalMilliseconds / compiles;
            Console.WriteLine($"result\troslyn/sized/{language}/{form}/{lines}\t{ms:G6}\tms\tmean of {compiles} after {1 + compiles / 5}");
        }
    }

    private static Script Read(string path)
    {
        string[] parts = Path.GetFileNameWithoutExtension(path).Split('-');
        string text = File.ReadAllText(path);
        return new Script(parts[0], parts[1], int.Parse(parts[2]), parts[1] == "procedure" ? Wrap(parts[0], text) : text);
    }

    private static int CompilesFor(int lines) => lines <= 10 ? 100 : lines <= 100 ? 40 : lines <= 1000 ? 10 : 3;

    private static string Wrap(string language, string body) => language == "csharp"
        ? $"public class Main\n{{\n    public static void Execute(string text)\n    {{\n#line 1 \"snippet\"\n{body}\n#line default\n    }}\n}}\n"
        : $"Public Class Main\n    Public Shared Sub Execute(text As String)\n#ExternalSource(\"snippet\", 1)\n{body}\n#End ExternalSource\n    End Sub\nEnd Class\n";

    private static readonly CSharpParseOptions CSharpParse = new(Microsoft.CodeAnalysis.CSharp.LanguageVersion.Latest, DocumentationMode.None);

    private static readonly VisualBasicParseOptions VisualBasicParse = new(Microsoft.CodeAnalysis.VisualBasic.LanguageVersion.Latest,
        DocumentationMode.None, SourceCodeKind.Regular, [new("_MYTYPE", "Empty")]);

    private static void Compile(string language, string source, IReadOnlyList<MetadataReference> references)
    {
        string name = Guid.NewGuid().ToString();
        SourceText text = SourceText.From(source, System.Text.Encoding.UTF8);
        Compilation compilation = language == "csharp"
            ? CSharpCompilation.Create(name, [CSharpSyntaxTree.ParseText(text, CSharpParse, "Script.cs")], references,
                new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary, optimizationLevel: OptimizationLevel.Debug,
                    concurrentBuild: false, nullableContextOptions: NullableContextOptions.Disable))
            : VisualBasicCompilation.Create(name, [VisualBasicSyntaxTree.ParseText(text, VisualBasicParse, "Script.vb")], references,
                new VisualBasicCompilationOptions(OutputKind.DynamicallyLinkedLibrary, rootNamespace: "", optionStrict: OptionStrict.Off,
                    optionInfer: true, optionExplicit: true, optionCompareText: false, parseOptions: VisualBasicParse,
                    optimizationLevel: OptimizationLevel.Debug, concurrentBuild: false));
        using var image = new MemoryStream();
        EmitResult emitted = compilation.Emit(image, options: new EmitOptions(debugInformationFormat: DebugInformationFormat.Embedded));
        if (!emitted.Success)
            throw new InvalidOperationException($"The {language} script does not compile: {emitted.Diagnostics.First(d => d.Severity == DiagnosticSeverity.Error)}");
    }
}
