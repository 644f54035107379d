using System.Globalization;
using System.Security.Principal;

namespace Ambrel.Domains;

// The calling thread's culture, UI culture and principal at the start of a call into a domain, put
// back at its end: what a script sets there stays with the script, never with the host's thread and
// the scripts that later run on it.
internal readonly struct ThreadSettings
{
    private readonly CultureInfo culture;
    private readonly CultureInfo uiCulture;
    private readonly IPrincipal? principal;

    private ThreadSettings(CultureInfo culture, CultureInfo uiCulture, IPrincipal? principal)
    {
        this.culture = culture;
        this.uiCulture = uiCulture;
        this.principal = principal;
    }

    public static ThreadSettings Capture() =>
        new(CultureInfo.CurrentCulture, CultureInfo.CurrentUICulture, Thread.CurrentPrincipal);

    // Sets only what changed: a setting left alone stays as the thread had it, inherited or its own.
    public void Restore()
    {
        if (!ReferenceEquals(CultureInfo.CurrentCulture, culture))
            CultureInfo.CurrentCulture = culture;
        if (!ReferenceEquals(CultureInfo.CurrentUICulture, uiCulture))
            CultureInfo.CurrentUICulture = uiCulture;
        if (!ReferenceEquals(Thread.CurrentPrincipal, principal))
            Thread.CurrentPrincipal = principal;
    }
}
