namespace Ambrel.CodeProviders;

/// <summary>
/// The texts a compilation parses and what the compile cache knows them by: the texts themselves, or, for
/// texts generated from a procedure, the procedure, so that a compilation the cache answers never generates them.
/// </summary>
internal sealed class ScriptSources
{
    private readonly Func<IReadOnlyList<string>>? generate;
    private IReadOnlyList<string>? texts;

    private ScriptSources(IReadOnlyList<string> keyParts, IReadOnlyList<string>? texts, Func<IReadOnlyList<string>>? generate)
    {
        KeyParts = keyParts;
        this.texts = texts;
        this.generate = generate;
    }

    /// <summary>What, besides the language and the parameters, decides the texts.</summary>
    public IReadOnlyList<string> KeyParts { get; }

    public IReadOnlyList<string> Texts => texts ??= generate!();

    /// <exception cref="ArgumentNullException">The list is null.</exception>
    /// <exception cref="ArgumentException">A text is null.</exception>
    public static ScriptSources Of(IReadOnlyList<string> texts)
    {
        ArgumentNullException.ThrowIfNull(texts);
        if (texts.Any(text => text is null))
        {
            throw new ArgumentException("A source text is null.", nameof(texts));
        }
        return new ScriptSources(["texts", .. texts], texts, null);
    }

    /// <summary>The procedure wrapped into class Main, generated when first asked for.</summary>
    public static ScriptSources OfProcedure(ProcedureText procedure, Func<IReadOnlyList<string>> generate) =>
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
            generate);
}
