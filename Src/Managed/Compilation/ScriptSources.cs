namespace Ambrel.CodeProviders;

/// <summary>
/// The texts a compilation parses and what the compile cache knows them by: the texts themselves, or, for
/// texts generated from a procedure, the procedure, so that a compilation the cache answers never generates them.
/// </summary>
internal sealed class ScriptSources
{
    private readonly Func<IReadOnlyList<string>>? generate;
    private IReadOnlyList<string>? texts;

    private ScriptSources(IReadOnlyList<string> keyParts, IReadOnlyList<string>? texts, Func<IReadOnlyList<string>>? generate,
        IReadOnlyList<string>? fileNames = null)
    {
        KeyParts = keyParts;
        this.texts = texts;
        this.generate = generate;
        FileNames = fileNames;
    }

    /// <summary>What, besides the language and the parameters, decides the texts.</summary>
    public IReadOnlyList<string> KeyParts { get; }

    public IReadOnlyList<string> Texts => texts ??= generate!();

    /// <summary>The names the texts' positions are reported under; null when the language names them.</summary>
    public IReadOnlyList<string>? FileNames { get; }

    /// <summary>The name the host's own text is mapped under; null for the first text's file name.</summary>
    public string? TextName { get; private init; }

    /// <exception cref="ArgumentNullException">The list is null.</exception>
    /// <exception cref="ArgumentException">A text is null.</exception>
    public static ScriptSources Of(IReadOnlyList<string> texts)
    {
        CheckNoneNull(texts, nameof(texts));
        return new ScriptSources(["texts", .. texts], texts, null);
    }

    /// <summary>Texts reported under the given file names, one for each.</summary>
    /// <exception cref="ArgumentException">A text or a name is null, or the counts differ.</exception>
    public static ScriptSources Of(IReadOnlyList<string> texts, IReadOnlyList<string> fileNames)
    {
        CheckNoneNull(texts, nameof(texts));
        CheckNoneNull(fileNames, nameof(fileNames));
        if (fileNames.Count != texts.Count)
        {
            throw new ArgumentException("Each source text needs one file name.", nameof(fileNames));
        }
        // Messages and symbols name the files.
        return new ScriptSources(["files", .. fileNames, .. texts], texts, null, fileNames);
    }

    /// <summary>The procedure wrapped into class Main by the language's wrapper, generated when first asked for.</summary>
    public static ScriptSources OfProcedure(ScriptLanguage language, ProcedureText procedure) =>
        OfProcedure(procedure, () => [language.WriteProcedure(procedure)]);

    private static ScriptSources OfProcedure(ProcedureText procedure, Func<IReadOnlyList<string>> generate) =>
        new(
            [
                "procedure",
                procedure.PragmaFile,
                procedure.BodyLine.ToString(),
                .. procedure.Imports.Select(import => $"{import.Line}:{import.Name}"),
                "parameters",
                .. procedure.Parameters.Select(parameter => $"{parameter.Type}:{parameter.Name}:{parameter.TypeName}"),
                procedure.Body,
            ],
            null,
            generate)
        {
            TextName = procedure.PragmaFile,
        };

    private static void CheckNoneNull(IReadOnlyList<string> items, string name)
    {
        ArgumentNullException.ThrowIfNull(items, name);
        if (items.Any(item => item is null))
        {
            throw new ArgumentException("A source text or name is null.", name);
        }
    }
}
