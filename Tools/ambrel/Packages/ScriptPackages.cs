using System.Diagnostics;
using NuGet.Configuration;
using NuGet.Frameworks;
using NuGet.Protocol.Core.Types;

namespace Ambrel.Tool.Packages;

/// <summary>
/// One restore of a script's packages with the NuGet configuration of its directory, within the time
/// AMBREL_RESTORE_TIMEOUT gives (seconds, 100 unless set); a restore that takes more than a moment
/// says so on standard error.
/// </summary>
internal static class ScriptPackages
{
    private const int DefaultTimeoutSeconds = 100;
    private static readonly TimeSpan ProgressDelay = TimeSpan.FromSeconds(1);

    public static IReadOnlyList<RestoredPackage> Restore(string scriptName, string directory, IReadOnlyList<PackageRequest> requests)
    {
        ISettings settings = Settings.LoadDefaultSettings(directory);
        TimeSpan limit = TimeSpan.FromSeconds(TimeoutSeconds());
        using var timeout = new CancellationTokenSource(limit);
        using var cache = new SourceCacheContext();
        var feeds = new PackageFeeds(settings, cache, timeout.Token);
        var global = new GlobalPackages(settings, feeds, timeout.Token);
        var target = NuGetFramework.Parse($"net{Environment.Version.Major}.{Environment.Version.Minor}");
        var clock = Stopwatch.StartNew();
        bool told = false;
        using var progress = new Timer(_ =>
        {
            told = true;
            Console.Error.WriteLine($"ambrel: restoring the packages of {scriptName} from {feeds.Names} ...");
        }, null, ProgressDelay, Timeout.InfiniteTimeSpan);
        try
        {
            IReadOnlyList<RestoredPackage> packages = new PackageResolution(global, feeds, target).Resolve(requests).GetAwaiter().GetResult();
            progress.Change(Timeout.Infinite, Timeout.Infinite);
            if (told)
                Console.Error.WriteLine($"ambrel: restored {packages.Count} packages into {global.Root} in {clock.Elapsed.TotalSeconds:0.0} s");
            return packages;
        }
        catch (OperationCanceledException) when (timeout.IsCancellationRequested)
        {
            throw new PackageRestoreException(
                $"the restore from {feeds.Names} did not finish within {limit.TotalSeconds:0} s (AMBREL_RESTORE_TIMEOUT sets the limit)");
        }
    }

    private static double TimeoutSeconds() =>
        double.TryParse(Environment.GetEnvironmentVariable("AMBREL_RESTORE_TIMEOUT"), System.Globalization.CultureInfo.InvariantCulture, out double seconds)
            && seconds > 0 ? seconds : DefaultTimeoutSeconds;
}
