using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>What a failed IDispatch call reported, with the EXCEPINFO text already copied out.</summary>
internal sealed record DispatchFailure(int HResult, ExceptionDetails? Details = null, int? ArgumentPosition = null)
{
    /// <summary>The exception for a failed call of <paramref name="memberName"/> (null for the default member).</summary>
    public Exception ToException(string? memberName)
    {
        string subject = memberName == null ? "The default member" : $"Member '{memberName}'";
        string message = HResult == HResults.ExceptionOccurred && !string.IsNullOrEmpty(Details?.Description)
            ? Details.Description
            : $"{subject} of the automation object failed: {HResults.Describe(HResult)}{ArgumentText()}.";
        int errorCode = Details is { SCode: not 0 } ? Details.SCode : HResult;
        var exception = new COMException(message, errorCode);
        if (Details?.Source != null)
            exception.Source = Details.Source;
        if (!string.IsNullOrEmpty(Details?.HelpFile))
            exception.HelpLink = $"{Details.HelpFile}#{Details.HelpContext}";
        return exception;
    }

    private string ArgumentText() => ArgumentPosition is int position ? $", argument {position + 1}" : "";
}

/// <summary>The host's description of an exception raised by an IDispatch call.</summary>
internal sealed record ExceptionDetails(string? Source, string? Description, string? HelpFile, uint HelpContext, int SCode);
