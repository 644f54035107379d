namespace Ambrel.JScript.Diagnostics;

/// <summary>Where a piece of script text is reported to be (1-based line and column).</summary>
public readonly record struct SourcePosition(string FileName, int Line, int Column);
