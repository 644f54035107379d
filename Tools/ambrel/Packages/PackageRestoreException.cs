namespace Ambrel.Tool.Packages;

/// <summary>A restore that cannot be done, with the message the user sees.</summary>
internal sealed class PackageRestoreException(string message, Exception? inner = null) : Exception(message, inner);
