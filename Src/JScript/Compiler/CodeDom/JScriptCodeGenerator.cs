using System.CodeDom;
using System.CodeDom.Compiler;

namespace Ambrel.JScript.CodeDom;

/// <summary>ICodeGenerator over <see cref="JScriptModelWriter"/>: generates whole compile units.</summary>
public sealed class JScriptCodeGenerator : ICodeGenerator
{
    private static readonly HashSet<string> Reserved = new(Syntax.Keywords.Reserved.Concat(Syntax.Keywords.Modifiers), StringComparer.Ordinal);

    public void GenerateCodeFromCompileUnit(CodeCompileUnit e, TextWriter w, CodeGeneratorOptions o) => w.Write(JScriptModelWriter.Write(e));

    public void GenerateCodeFromNamespace(CodeNamespace e, TextWriter w, CodeGeneratorOptions o)
    {
        var unit = new CodeCompileUnit();
        unit.Namespaces.Add(e);
        w.Write(JScriptModelWriter.Write(unit));
    }

    public void GenerateCodeFromType(CodeTypeDeclaration e, TextWriter w, CodeGeneratorOptions o)
    {
        var ns = new CodeNamespace();
        ns.Types.Add(e);
        GenerateCodeFromNamespace(ns, w, o);
    }

    public void GenerateCodeFromExpression(CodeExpression e, TextWriter w, CodeGeneratorOptions o) => throw Unsupported();

    public void GenerateCodeFromStatement(CodeStatement e, TextWriter w, CodeGeneratorOptions o) => throw Unsupported();

    public bool IsValidIdentifier(string value) =>
        value.Length > 0 && (char.IsLetter(value[0]) || value[0] is '_' or '$') && value.All(c => char.IsLetterOrDigit(c) || c is '_' or '$') && !Reserved.Contains(value);

    public void ValidateIdentifier(string value)
    {
        if (!IsValidIdentifier(value)) throw new ArgumentException("'" + value + "' is not a valid JScript identifier", nameof(value));
    }

    public string CreateEscapedIdentifier(string value) => value;

    public string CreateValidIdentifier(string value) => IsValidIdentifier(value) ? value : "_" + new string(value.Where(c => char.IsLetterOrDigit(c) || c == '_').ToArray());

    public string GetTypeOutput(CodeTypeReference type) => JScriptModelWriter.TypeName(type);

    public bool Supports(GeneratorSupport supports) => false;

    private static NotSupportedException Unsupported() => new("The JScript code generator writes compile units, namespaces and types only");
}

/// <summary>ICodeCompiler that forwards to the provider.</summary>
public sealed class JScriptCodeCompiler(CodeDomProvider provider) : ICodeCompiler
{
    public CompilerResults CompileAssemblyFromDom(CompilerParameters options, CodeCompileUnit compilationUnit) => provider.CompileAssemblyFromDom(options, compilationUnit);

    public CompilerResults CompileAssemblyFromDomBatch(CompilerParameters options, CodeCompileUnit[] compilationUnits) => provider.CompileAssemblyFromDom(options, compilationUnits);

    public CompilerResults CompileAssemblyFromFile(CompilerParameters options, string fileName) => provider.CompileAssemblyFromFile(options, fileName);

    public CompilerResults CompileAssemblyFromFileBatch(CompilerParameters options, string[] fileNames) => provider.CompileAssemblyFromFile(options, fileNames);

    public CompilerResults CompileAssemblyFromSource(CompilerParameters options, string source) => provider.CompileAssemblyFromSource(options, source);

    public CompilerResults CompileAssemblyFromSourceBatch(CompilerParameters options, string[] sources) => provider.CompileAssemblyFromSource(options, sources);
}
