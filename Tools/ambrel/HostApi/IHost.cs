namespace Ambrel.Host;

/// <summary>What the ambrel tool offers a script it runs.</summary>
public interface IHost
{
    /// <summary>Writes the text and a line end to standard output.</summary>
    void WriteLine(string text);

    /// <summary>Writes the text to standard output.</summary>
    void Write(string text);

    /// <summary>The command line's script arguments, joined by single spaces.</summary>
    string Arguments { get; }

    /// <summary>How many script arguments the command line gave.</summary>
    int ArgumentCount { get; }

    /// <summary>One script argument, counted from 0, exactly as given.</summary>
    string Argument(int index);

    /// <summary>The value of an environment variable; empty when it is not set.</summary>
    string Environment(string name);
}
