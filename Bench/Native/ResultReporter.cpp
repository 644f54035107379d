#include "ResultReporter.h"

#include "ResultLines.h"

namespace AmbrelBench {

bool CResultReporter::ReportContext(const Context&)
{
    return true;
}

void CResultReporter::ReportRuns(const std::vector<Run>& runs)
{
    // Keyed by the registered name alone, without the settings Google Benchmark appends to it.
    for (const Run& run : runs) {
        if (run.error_occurred)
            PrintSkipped(run.run_name.function_name, run.error_message);
        else
            PrintResult(run.run_name.function_name, run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit),
                run.report_label);
    }
}

} // namespace AmbrelBench
