namespace Ambrel.JScript.Runtime;

/// <summary>An instance of Error or one of its kinds.</summary>
public sealed class ErrorObject : JSObject
{
    public ErrorObject(JSObject prototype, string? message, Exception? clrException = null)
        : base(prototype)
    {
        if (message is not null)
        {
            Define("message", message);
            Define("description", message);
        }
        ClrException = clrException;
        if (clrException is not null) Define("name", clrException.GetType().Name);
    }

    /// <summary>The .NET exception this error stands for, when it was caught from .NET code.</summary>
    public Exception? ClrException { get; }

    public override string ClassName => "Error";

    /// <summary>"name: message", without running script code.</summary>
    public string Describe()
    {
        string name = JSConvert.ToDisplayString(Get("name"));
        string message = JSConvert.ToDisplayString(Get("message"));
        return message.Length == 0 ? name : name + ": " + message;
    }
}
