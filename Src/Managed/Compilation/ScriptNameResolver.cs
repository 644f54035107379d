using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// Gives the script's own text the name the host chose wherever the compiled code sees a file name: the
/// symbols' documents and <c>[CallerFilePath]</c>. Diagnostics keep the names the sources were parsed under,
/// which tell the host's text from the rest.
/// </summary>
internal sealed class ScriptNameResolver(string textName, string scriptName) : SourceReferenceResolver
{
    private string TextName { get; } = textName;

    private string Name { get; } = scriptName;

    /// <summary>A resolver for the parameters' script name, or null when they give none.</summary>
    /// <param name="textName">The name the script's text is parsed or mapped under.</param>
    public static ScriptNameResolver? For(System.CodeDom.Compiler.CompilerParameters parameters, string textName) =>
        parameters is ScriptCompilerParameters { ScriptName: { Length: > 0 } scriptName } ? new(textName, scriptName) : null;

    public override string? NormalizePath(string path, string? baseFilePath) =>
        string.Equals(path, TextName, StringComparison.Ordinal) ? Name : path;

    public override string? ResolveReference(string path, string? baseFilePath) => null;

    public override Stream OpenRead(string resolvedPath) =>
        throw new NotSupportedException("Scripts read no other source file.");

    public override bool Equals(object? other) =>
        other is ScriptNameResolver resolver && resolver.TextName == TextName && resolver.Name == Name;

    public override int GetHashCode() => HashCode.Combine(TextName, Name);
}
