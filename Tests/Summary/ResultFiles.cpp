/*
 * Turns the XML reports of three test runners into one list of named outcomes. ReadXmlTags
 * supplies a flat sequence of tags; for the two JUnit dialects junitCases first groups the
 * children under their test case, while the TRX reader needs nothing but the attributes of one
 * element. The readers differ in what they assume for a status they do not know: ctest and TRX
 * cases count as failed, GoogleTest cases as passed unless something says otherwise.
 */
#include "ResultFiles.h"

#include "XmlTags.h"

namespace TestSummary {
namespace {

// A JUnit <testcase> with what its children say.
struct CJUnitCase {
    CXmlTag tag;
    bool failure = false;
    bool skipped = false;
    std::string skipMessage;
};

std::vector<CJUnitCase> junitCases(std::string_view document)
{
    std::vector<CJUnitCase> cases;
    bool inside = false;
    for (CXmlTag& tag : ReadXmlTags(document)) {
        if (tag.name == "testcase") {
            // A self-closing <testcase/> has no children and no closing tag, so it must not stay
            // open: a later tag would be charged to it.
            inside = !tag.closing && !tag.empty;
            if (!tag.closing)
                cases.push_back({ std::move(tag) });
        } else if (inside && !tag.closing) {
            // Accumulates, so a later child such as <system-out> does not wipe out an earlier
            // failure.
            cases.back().failure |= tag.name == "failure" || tag.name == "error";
            if (tag.name == "skipped") {
                cases.back().skipped = true;
                cases.back().skipMessage = tag.Attribute("message");
            }
        }
    }
    return cases;
}

} // namespace

std::vector<CCaseResult> ReadCtestReport(std::string_view document)
{
    std::vector<CCaseResult> results;
    for (const CJUnitCase& test : junitCases(document)) {
        const std::string status = test.tag.Attribute("status");
        // A test that skipped itself (SKIP_RETURN_CODE, SKIP_REGULAR_EXPRESSION) or is disabled did
        // not fail; one that could not start (its executable missing, say) did.
        TOutcome outcome = TOutcome::Failed;
        // Both conditions are needed: a <failure> child outweighs the status "run".
        if (status == "run" && !test.failure)
            outcome = TOutcome::Passed;
        else if (status == "disabled" || (status == "notrun" && test.skipMessage.starts_with("SKIP_")))
            outcome = TOutcome::Skipped;
        results.push_back({ test.tag.Attribute("name"), outcome });
    }
    return results;
}

std::vector<CCaseResult> ReadGoogleTestReport(std::string_view document)
{
    std::vector<CCaseResult> results;
    for (const CJUnitCase& test : junitCases(document)) {
        // A disabled case is listed in the report but has no result to count.
        if (test.tag.Attribute("status") == "notrun")
            continue;
        // The status is "run" for a failed case too, so the verdict comes from the children, and a
        // failure is looked at before a skip.
        TOutcome outcome = TOutcome::Passed;
        if (test.failure)
            outcome = TOutcome::Failed;
        else if (test.skipped || test.tag.Attribute("result") == "skipped")
            outcome = TOutcome::Skipped;
        results.push_back({ test.tag.Attribute("classname") + "." + test.tag.Attribute("name"), outcome });
    }
    return results;
}

std::vector<CCaseResult> ReadTrxReport(std::string_view document)
{
    std::vector<CCaseResult> results;
    for (const CXmlTag& tag : ReadXmlTags(document)) {
        if (tag.name != "UnitTestResult" || tag.closing)
            continue;
        // Failed, Error, Timeout, Aborted… all failed.
        const std::string outcome = tag.Attribute("outcome");
        // Starting from Failed means that an outcome without a branch below, or a missing one, is
        // not mistaken for a success.
        TOutcome result = TOutcome::Failed;
        if (outcome == "Passed")
            result = TOutcome::Passed;
        else if (outcome == "NotExecuted")
            result = TOutcome::Skipped;
        results.push_back({ tag.Attribute("testName"), result });
    }
    return results;
}

} // namespace TestSummary
