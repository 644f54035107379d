using System.Collections.Immutable;

namespace Ambrel.CodeProviders;

/// <summary>A reported diagnostic; a file name empty when it has no source position.</summary>
internal sealed record ScriptDiagnostic(string FileName, int Line, int Column, string Number, string Text, bool IsWarning);

/// <summary>
/// What one compilation produced, in terms of <see cref="EmittedName"/>: the assembly name of the image,
/// which the diagnostics' pseudo file names use too. Image and symbols are empty when
/// the compilation failed; symbols are null when they are embedded or not asked for. Sites are where a
/// successful image emitted under a placeholder holds its name.
/// </summary>
internal sealed record CompileOutput(
    string EmittedName, bool Success, ImmutableArray<ScriptDiagnostic> Diagnostics, byte[] Image, byte[]? Symbols,
    RenameSites? Sites = null);
