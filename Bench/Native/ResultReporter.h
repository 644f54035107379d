// Reports each benchmark run as one result line (or a skipped line) for Bench/run.sh.
#pragma once

#include <benchmark/benchmark.h>

namespace AmbrelBench {

class CResultReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
};

} // namespace AmbrelBench
