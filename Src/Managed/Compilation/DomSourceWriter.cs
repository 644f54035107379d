using System.CodeDom;
using System.CodeDom.Compiler;
using System.Collections;
using System.Globalization;

namespace Ambrel.CodeProviders;

/// <summary>
/// Turns code models into source with the provider's generator, except the imports of the global
/// namespace: the generator writes those without their line pragmas, so they are written here.
/// </summary>
internal static class DomSourceWriter
{
    // Stands in for the imports in the generated text, so that they land where the generator puts
    // imports (in VB after the Option statements).
    private static readonly string Placeholder = "ImportsPlaceholder" + Guid.NewGuid().ToString("N");

    public static string[] Write(CodeDomProvider provider, RoslynParsedLanguage language, CodeCompileUnit[] units)
    {
        ArgumentNullException.ThrowIfNull(units);
        return [.. units.Select(unit => Write(provider, language, unit ?? throw new ArgumentException("A compile unit is null.", nameof(units))))];
    }

    private static string Write(CodeDomProvider provider, RoslynParsedLanguage language, CodeCompileUnit unit)
    {
        if (unit is CodeSnippetCompileUnit)
        {
            return Generate(provider, unit);
        }
        var imports = new CodeNamespaceImportCollection();
        string generated = Generate(provider, WithPlaceholderImports(unit, imports));
        string source = ReplacePlaceholderLine(generated, ImportDirectives(provider, language, imports));
        return language.HiddenCodeLine is { } hidden ? hidden + Environment.NewLine + source : source;
    }

    private static string Generate(CodeDomProvider provider, CodeCompileUnit unit)
    {
        using var writer = new StringWriter(CultureInfo.InvariantCulture);
        provider.GenerateCodeFromCompileUnit(unit, writer, new CodeGeneratorOptions());
        return writer.ToString();
    }

    /// <summary>
    /// A copy of <paramref name="unit"/> whose global namespaces have no imports but the placeholder;
    /// their imports go to <paramref name="imports"/>, which drops case-insensitive repeats.
    /// </summary>
    private static CodeCompileUnit WithPlaceholderImports(CodeCompileUnit unit, CodeNamespaceImportCollection imports)
    {
        var copy = new CodeCompileUnit();
        copy.AssemblyCustomAttributes.AddRange(unit.AssemblyCustomAttributes);
        copy.StartDirectives.AddRange(unit.StartDirectives);
        copy.EndDirectives.AddRange(unit.EndDirectives);
        CopyUserData(unit.UserData, copy.UserData);
        bool placeholderWritten = false;
        foreach (CodeNamespace space in unit.Namespaces)
        {
            if (!string.IsNullOrEmpty(space.Name))
            {
                copy.Namespaces.Add(space);
                continue;
            }
            foreach (CodeNamespaceImport import in space.Imports)
            {
                imports.Add(import);
            }
            copy.Namespaces.Add(WithoutImports(space, placeholder: !placeholderWritten));
            placeholderWritten = true;
        }
        return copy;
    }

    private static CodeNamespace WithoutImports(CodeNamespace space, bool placeholder)
    {
        var copy = new CodeNamespace(space.Name);
        copy.Comments.AddRange(space.Comments);
        copy.Types.AddRange(space.Types);
        CopyUserData(space.UserData, copy.UserData);
        if (placeholder)
        {
            copy.Imports.Add(new CodeNamespaceImport(Placeholder));
        }
        return copy;
    }

    private static void CopyUserData(IDictionary from, IDictionary to)
    {
        foreach (DictionaryEntry entry in from)
        {
            to[entry.Key] = entry.Value;
        }
    }

    private static string ImportDirectives(CodeDomProvider provider, RoslynParsedLanguage language, CodeNamespaceImportCollection imports)
    {
        using var writer = new StringWriter(CultureInfo.InvariantCulture);
        foreach (CodeNamespaceImport import in imports)
        {
            language.WriteImport(writer, provider.CreateEscapedIdentifier(import.Namespace), import.LinePragma);
        }
        return writer.ToString();
    }

    private static string ReplacePlaceholderLine(string generated, string directives)
    {
        int at = generated.IndexOf(Placeholder, StringComparison.Ordinal);
        if (at < 0)
        {
            // No global namespace, hence no imports to write.
            return generated;
        }
        int lineStart = generated.LastIndexOf('\n', at) + 1;
        int lineEnd = generated.IndexOf('\n', at);
        int next = lineEnd < 0 ? generated.Length : lineEnd + 1;
        return string.Concat(generated.AsSpan(0, lineStart), directives, generated.AsSpan(next));
    }
}
