namespace Ambrel.Domains;

// A file the component needs beside itself is missing or damaged: the component cannot start.
public sealed class ComponentFilesException(string message, Exception? inner = null) : Exception(message, inner);
