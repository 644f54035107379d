using System;
using System.CodeDom.Compiler;
using System.Collections.Generic;
using System.Collections.Immutable;
using System.Linq;
using System.Text;
using Ambrel;
using Ambrel.CodeProviders;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.Tests.TestLanguage;

/// <summary>
/// A language only the tests know: C# statements under a head of "#" comments and "use" imports, wrapped and
/// parsed by its own code. It shows what a language supplies to the compile pipeline, and nothing more.
/// </summary>
internal sealed class TallyLanguage : ScriptLanguage
{
    public override string Name => "Tally";

    public override string OutputFileErrorNumber => "TL0001";

    public override ProcedureHeadRules HeadRules { get; } = new("#", "", "", "use", LineBreaks.Roslyn);

    public override string SourceName(string assemblyName, int index, int count) => $"{assemblyName}.{index}.tally";

    public override CodeDomProvider CreateProvider(System.Threading.CancellationToken cancellation) =>
        throw new NotSupportedException("Tally has no CodeDOM provider.");

    public override string WriteProcedure(ProcedureText procedure)
    {
        var text = new StringBuilder();
        foreach (ProcedureImport import in procedure.Imports)
        {
            if (import.Line > 0)
                text.Append($"#line {import.Line} \"{procedure.PragmaFile}\"\n");
            text.Append($"using {import.Name};\n#line default\n");
        }
        string parameters = string.Join(", ", procedure.Parameters.Select(p => $"{TypeOf(p)} {p.Name}"));
        text.Append($"public class Main {{ public static void Execute({parameters}) {{\n");
        text.Append($"#line {procedure.BodyLine} \"{procedure.PragmaFile}\"\n{procedure.Body}\n#line default\n}} }}\n");
        return text.ToString();
    }

    private static string TypeOf(ProcedureParameter parameter) =>
        parameter.Type == 9 ? parameter.TypeName : DomainCompilation.TypeOfVarType(parameter.Type).FullName!;

    public override FrontEndResult Build(IReadOnlyList<NamedSource> sources, ReferenceSet references, Func<Compilation> referencesOnly,
        string assemblyName, CompilerParameters parameters, System.Threading.CancellationToken cancellation) =>
        new([.. sources.Select(source => CSharpSyntaxTree.ParseText(source.Text, path: source.FileName, encoding: Encoding.UTF8))],
            (diagnostics, _, emittedName) =>
            [
                .. diagnostics.Where(CompilerErrors.IsReported)
                    .Select(diagnostic => CompilerErrors.From(diagnostic, references, assemblyName, emittedName, diagnostic.Location)),
            ]);

    public override SyntaxTree AddChecks(SyntaxTree tree, Compilation bound) => tree;

    public override Compilation CreateTemplate(string assemblyName, IEnumerable<MetadataReference> references) =>
        CSharpCompilation.Create(assemblyName, references: references, options: new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary));

    public override CompilationOptions CreateOptions(CompilerParameters parameters) =>
        new CSharpCompilationOptions(OutputKind.DynamicallyLinkedLibrary, optimizationLevel: OptimizationOf(parameters));
}
