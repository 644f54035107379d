// What the test runners report in their machine-readable files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TestSummary {

enum class TOutcome { Passed, Failed, Skipped };

struct CCaseResult {
    std::string name;
    TOutcome outcome = TOutcome::Passed;
};

// ctest's own JUnit report (ctest --output-junit): one case per registered test, under the test's
// name; a test that skipped itself or is disabled was skipped, one that could not start failed.
std::vector<CCaseResult> ReadCtestReport(std::string_view document);

// A GoogleTest binary's JUnit file (--gtest_output=xml:FILE): its cases as Suite.Case; disabled
// cases are left out.
std::vector<CCaseResult> ReadGoogleTestReport(std::string_view document);

// A TRX file of the .NET test runner (dotnet test --logger trx): its cases under their full names.
std::vector<CCaseResult> ReadTrxReport(std::string_view document);

} // namespace TestSummary
