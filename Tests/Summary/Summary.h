// The cases each test binary ran, from the result files of one ctest run.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace TestSummary {

struct CBinarySummary {
    std::string name;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    std::vector<std::string> failedNames;
};

// Every test of ctest's report RESULTS/ctest.xml, with the cases of the file it wrote itself,
// RESULTS/cases/NAME.xml (GoogleTest) or RESULTS/cases/NAME.trx (.NET). A test without such a file
// (a CMake script, or a binary that crashed before writing it) is one case, failed under its own
// name when ctest says it failed; so is a binary whose cases all passed but that ctest says failed.
// Throws std::runtime_error when a file cannot be read or parsed.
std::vector<CBinarySummary> SummarizeResults(const std::filesystem::path& resultsDirectory);

// "Test cases:", a line per binary with its failing names, then "N passed, N failed".
void PrintSummary(std::ostream& out, const std::vector<CBinarySummary>& binaries);

} // namespace TestSummary
