/*
 * Combines ctest's verdict on each registered test with the cases that test wrote to its own
 * result file, and prints the totals. SummarizeResults reads ctest.xml first, since its test names
 * say which files to look for; casesOf finds the file and summary reconciles the two. A failure
 * known only to ctest is still counted, so a crash after the last passing case does not vanish
 * from the total.
 */
#include "Summary.h"

#include "ResultFiles.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace TestSummary {
namespace {

std::optional<std::string> fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw std::runtime_error("cannot read " + path.string());
    return text;
}

std::vector<CCaseResult> parsed(const std::filesystem::path& path, std::vector<CCaseResult> (*reader)(std::string_view))
{
    try {
        return reader(*fileText(path));
    } catch (const std::exception& error) {
        // Puts the file's path in front of the parser's message, which on its own does not tell
        // which of the many reports is broken.
        throw std::runtime_error(path.string() + ": " + error.what());
    }
}

// The cases of the binary's own result file, if it wrote one.
std::optional<std::vector<CCaseResult>> casesOf(const std::filesystem::path& cases, const std::string& test)
{
    const std::filesystem::path googleTest = cases / (test + ".xml");
    const std::filesystem::path trx = cases / (test + ".trx");
    // If both files exist, the GoogleTest one wins and the .trx file is not read.
    if (std::filesystem::exists(googleTest))
        return parsed(googleTest, ReadGoogleTestReport);
    if (std::filesystem::exists(trx))
        return parsed(trx, ReadTrxReport);
    return std::nullopt;
}

CBinarySummary summary(const CCaseResult& test, const std::optional<std::vector<CCaseResult>>& cases)
{
    CBinarySummary result { test.name };
    // Without a result file the test stands in as its own single case, so a passing script counts
    // as 1 passed.
    for (const CCaseResult& item : cases.value_or(std::vector<CCaseResult> { { test.name, test.outcome } })) {
        switch (item.outcome) {
        case TOutcome::Passed:
            result.passed++;
            break;
        case TOutcome::Skipped:
            result.skipped++;
            break;
        case TOutcome::Failed:
            result.failed++;
            result.failedNames.push_back(item.name);
            break;
        }
    }
    // For example, one passed case and a verdict of failed from ctest gives 1 passed, 1 failed,
    // with the test's own name as the failing one.
    if (test.outcome == TOutcome::Failed && result.failed == 0) {
        result.failed = 1;
        result.failedNames.push_back(test.name);
    }
    // The test's own name as the sole entry means that no case is known to be at fault, so the
    // reader is pointed to the output.
    if (result.failedNames == std::vector<std::string> { test.name })
        result.failedNames.back() += " (see its output above)";
    return result;
}

} // namespace

std::vector<CBinarySummary> SummarizeResults(const std::filesystem::path& resultsDirectory)
{
    const std::filesystem::path report = resultsDirectory / "ctest.xml";
    // Without this report there is nothing to go by, so a missing one is an error and not an empty
    // summary.
    if (!std::filesystem::exists(report))
        throw std::runtime_error(report.string() + " is missing: ctest wrote no report");
    std::vector<CBinarySummary> binaries;
    for (const CCaseResult& test : parsed(report, ReadCtestReport))
        binaries.push_back(summary(test, casesOf(resultsDirectory / "cases", test.name)));
    return binaries;
}

void PrintSummary(std::ostream& out, const std::vector<CBinarySummary>& binaries)
{
    int passed = 0;
    int failed = 0;
    out << "Test cases:\n";
    for (const CBinarySummary& binary : binaries) {
        char counts[128];
        // The name is padded to 24 columns and the passed count is right-aligned in 5, which keeps
        // the counts of different binaries in line.
        std::snprintf(
            counts, sizeof counts, "  %-24s %5d passed, %d failed", binary.name.c_str(), binary.passed, binary.failed);
        out << counts;
        if (binary.skipped > 0)
            out << ", " << binary.skipped << " skipped";
        if (!binary.failedNames.empty()) {
            out << ":";
            for (const std::string& name : binary.failedNames)
                out << " " << name;
        }
        out << "\n";
        passed += binary.passed;
        failed += binary.failed;
    }
    // Skipped cases appear on their binary's line but not in this total.
    out << passed << " passed, " << failed << " failed\n";
}

} // namespace TestSummary
