using System.Reflection;

namespace Ambrel.Interop;

/// <summary>An exception of script code called by the host, as DISP_E_EXCEPTION and an EXCEPINFO the host frees.</summary>
internal static unsafe class ScriptException
{
    public static int Report(Exception exception, ExcepInfo* info)
    {
        if (exception is TargetInvocationException { InnerException: { } inner })
            exception = inner;
        if (info != null)
        {
            *info = default;
            (string source, string description) = Texts(exception);
            info->Source = Bstr.Allocate(source);
            info->Description = Bstr.Allocate(description);
            info->SCode = exception.HResult;
        }
        return HResults.ExceptionOccurred;
    }

    /// <summary>A JScript error as its name and message; another exception as its source and message.</summary>
    private static (string Source, string Description) Texts(Exception exception)
    {
        if (JScriptValues.IsFromRuntime(exception) && JScriptValues.ErrorTexts(exception) is { } texts)
            return texts;
        return (exception.Source ?? exception.GetType().FullName ?? "script", exception.Message);
    }
}
