/*
 * Checks the report readers on sample documents and then the whole path from files on disk to the
 * printed text. The samples hold traps for the parser: markup inside CDATA, escaped characters and
 * a byte order mark. ctestReport builds ctest's side from short entries, ResultsDirectory lays the
 * files out as SummarizeResults expects them, and described flattens a case list into one string,
 * so a single comparison covers names, outcomes and order. The summary tests reuse the same two
 * samples as result files.
 */
#include "ResultFiles.h"
#include "Summary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace TestSummary;

namespace {

// A GoogleTest report as the binaries write it: a pass, a failure whose message holds markup and a
// CDATA end, a skip, a disabled case and a failing parameterized case.
constexpr const char* GoogleTestReport = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="6" failures="2" disabled="1" errors="0" time="0" name="AllTests">
  <testsuite name="A" tests="4" failures="1" disabled="1" skipped="1" errors="0" time="0">
    <testcase name="Pass" status="run" result="completed" time="0" classname="A" />
    <testcase name="Fail" status="run" result="completed" time="0" classname="A">
      <failure message="a &lt;b&gt; &amp; &quot;c&quot; ]]&gt; d" type=""><![CDATA[a <testcase name="Fake"> ]]>]]&gt;<![CDATA[ d]]></failure>
    </testcase>
    <testcase name="Skip" status="run" result="skipped" time="0" classname="A">
      <skipped message="no"><![CDATA[no]]></skipped>
    </testcase>
    <testcase name="DISABLED_Off" status="notrun" result="suppressed" time="0" classname="A" />
  </testsuite>
  <testsuite name="Nums/P" tests="2" failures="1" disabled="0" skipped="0" errors="0" time="0">
    <testcase name="Even/0" value_param="2" status="run" result="completed" time="0" classname="Nums/P" />
    <testcase name="Even/1" value_param="3" status="run" result="completed" time="0" classname="Nums/P">
      <failure message="Which is: 1" type=""><![CDATA[Which is: 1]]></failure>
    </testcase>
  </testsuite>
</testsuites>
)xml";

// A TRX file as dotnet test writes it (with its byte order mark): a pass, a failing theory row, a skip.
constexpr const char* TrxReport = "\xEF\xBB\xBF"
                                  R"xml(<?xml version="1.0" encoding="utf-8"?>
<TestRun id="1" name="run" xmlns="http://microsoft.com/schemas/VisualStudio/TeamTest/2010">
  <Results>
    <UnitTestResult testName="Tests.Smoke.Runs" outcome="Passed" />
    <UnitTestResult testName="Tests.Table.Row(text: &quot;a &lt; b&#x43;&#68;&#x2713;&#;&quot;, code: 1)" outcome="Failed">
      <Output><ErrorInfo><Message>Assert.Equal() Failure</Message></ErrorInfo></Output>
    </UnitTestResult>
    <UnitTestResult testName="Tests.Smoke.Later" outcome="NotExecuted" />
  </Results>
  <TestDefinitions>
    <UnitTest name="Tests.Smoke.Runs" storage="tests.dll" id="2" />
  </TestDefinitions>
  <ResultSummary outcome="Failed"><Counters total="3" passed="1" failed="1" /></ResultSummary>
</TestRun>
)xml";

// The third member may be left out of an initializer; an empty text then means that no <skipped>
// element is written.
struct CCtestEntry {
    std::string name;
    std::string status;
    // Why a test with status "notrun" did not run.
    std::string skipped = "";
};

// Names and texts are inserted without escaping, so entries must not contain characters such as <
// or a double quote.
std::string ctestReport(const std::vector<CCtestEntry>& tests)
{
    std::string report = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuite name=\"(empty)\" tests=\"1\">\n";
    for (const auto& [name, status, skipped] : tests) {
        report
            += "\t<testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"1\" status=\"" + status + "\">\n";
        if (status == "fail")
            report += "\t\t<failure message=\"\"/>\n";
        if (!skipped.empty())
            report += "\t\t<skipped message=\"" + skipped + "\"/>\n";
        // Each case carries output that looks like a failed GoogleTest case. It must influence
        // neither the outcome nor the list of names, even for tests that passed.
        report += "\t\t<system-out>[  FAILED  ] Not.This &lt;one&gt;</system-out>\n\t</testcase>\n";
    }
    return report + "</testsuite>\n";
}

// One line per case, such as "A.Pass passed", so a mismatch shows the whole list.
std::string described(const std::vector<CCaseResult>& cases)
{
    std::string text;
    for (const CCaseResult& item : cases)
        text += item.name
            + (item.outcome == TOutcome::Passed        ? " passed\n"
                    : item.outcome == TOutcome::Failed ? " failed\n"
                                                       : " skipped\n");
    return text;
}

// A temporary results directory that exists as long as the object. The process id in its name
// keeps test processes running side by side apart; within one process there should be one at a
// time, because they would share the path and the first to go would delete it.
class ResultsDirectory {
public:
    ResultsDirectory()
        : path(std::filesystem::temp_directory_path() / ("test-summary-" + std::to_string(getpid())))
    {
        // Creates the parent as well, so ctest.xml can be written next to the cases directory.
        std::filesystem::create_directories(path / "cases");
    }
    ~ResultsDirectory() { std::filesystem::remove_all(path); }

    void Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before Summary reads it. The name may contain the cases/ prefix.
        std::ofstream(path / name, std::ios::binary) << text;
    }
    // Runs the real reading and printing code; exceptions from SummarizeResults pass through to
    // the test.
    std::string Summary() const
    {
        std::ostringstream out;
        PrintSummary(out, SummarizeResults(path));
        return out.str();
    }

    const std::filesystem::path path;
};

} // namespace

TEST(ResultFiles, GoogleTestCasesWithoutDisabledOnes)
{
    // Five of the six cases remain, since DISABLED_Off is dropped. The <testcase name="Fake">
    // inside the CDATA section is text and must not show up as a case.
    EXPECT_EQ(described(ReadGoogleTestReport(GoogleTestReport)),
        "A.Pass passed\nA.Fail failed\nA.Skip skipped\nNums/P.Even/0 passed\nNums/P.Even/1 failed\n");
}

TEST(ResultFiles, TrxCasesUnderTheirFullNames)
{
    // The character references for C and D are decoded, while &#x2713; and the empty &#; are
    // expected to stay as written. The <UnitTest> definition must not count as a second result for
    // Tests.Smoke.Runs.
    EXPECT_EQ(described(ReadTrxReport(TrxReport)),
        "Tests.Smoke.Runs passed\nTests.Table.Row(text: \"a < bCD&#x2713;&#;\", code: 1) failed\nTests.Smoke.Later "
        "skipped\n");
}

TEST(ResultFiles, CtestTestsThatCouldNotStartFailedThoseThatSkippedThemselvesDidNot)
{
    // Four entries share the status "notrun", and the text of <skipped> decides: those starting
    // with SKIP_ are skipped, the other two failed.
    EXPECT_EQ(described(ReadCtestReport(ctestReport({
                  { "ran", "run" },
                  { "broke", "fail" },
                  { "missing", "notrun", "Unable to find executable" },
                  { "unprepared", "notrun", "Fixture dependency failed" },
                  { "without_node", "notrun", "SKIP_RETURN_CODE=77" },
                  { "said_skip", "notrun", "SKIP_REGULAR_EXPRESSION_MATCHED" },
                  { "off", "disabled" },
              }))),
        "ran passed\nbroke failed\nmissing failed\nunprepared failed\nwithout_node skipped\nsaid_skip skipped\noff skipped\n");
}

TEST(ResultFiles, MalformedDocumentsAreRefused)
{
    // In turn: a tag that never ends, a value without quotes, an attribute without a value and an
    // unterminated comment. Each has to throw, because a damaged report read as an empty one would
    // hide its cases.
    for (const char* document : { "<testcase name=\"a\"", "<testcase name=a>", "<testcase name>", "<!-- open" })
        EXPECT_THROW(ReadGoogleTestReport(document), std::runtime_error) << document;
}

// Each binary's cases, a failing case by name, a binary that crashed before it wrote its file and one
// that failed after all its cases passed, each failed under its own name, and a script as one case.
TEST(Summary, CountsEveryCaseAndEveryBinaryThatFailed)
{
    const ResultsDirectory results;
    // crashed_tests and the two scripts get no file of their own below, so they are counted from
    // ctest's verdict alone.
    results.Write("ctest.xml",
        ctestReport({ { "unit_tests", "fail" }, { "crashed_tests", "fail" }, { "managed_tests", "fail" },
            { "leaky_tests", "fail" }, { "guide_script", "run" }, { "broken_script", "fail" } }));
    results.Write("cases/unit_tests.xml", GoogleTestReport);
    results.Write("cases/managed_tests.trx", TrxReport);
    // The one case in this file passed although ctest reports the binary as failed, as happens
    // when a process fails on its way out.
    results.Write("cases/leaky_tests.xml",
        "<testsuites><testsuite name=\"L\"><testcase name=\"Ok\" status=\"run\" result=\"completed\" "
        "classname=\"L\"/></testsuite></testsuites>");

    // The totals add up by line: 2+0+1+1+1+0 gives 5 passed and 2+1+1+1+0+1 gives 6 failed. The
    // two skipped cases are left out of the last line. The hint about the output appears where a
    // test stands under its own name, not where a case is named.
    EXPECT_EQ(results.Summary(),
        "Test cases:\n"
        "  unit_tests                   2 passed, 2 failed, 1 skipped: A.Fail Nums/P.Even/1\n"
        "  crashed_tests                0 passed, 1 failed: crashed_tests (see its output above)\n"
        "  managed_tests                1 passed, 1 failed, 1 skipped: Tests.Table.Row(text: \"a < bCD&#x2713;&#;\", "
        "code: 1)\n"
        "  leaky_tests                  1 passed, 1 failed: leaky_tests (see its output above)\n"
        "  guide_script                 1 passed, 0 failed\n"
        "  broken_script                0 passed, 1 failed: broken_script (see its output above)\n"
        "5 passed, 6 failed\n");
}

TEST(Summary, AllPassed)
{
    const ResultsDirectory results;
    results.Write("ctest.xml", ctestReport({ { "one_tests", "run" } }));
    // The two cases use both forms of an element without children, self-closed and with a closing
    // tag, and each counts once.
    results.Write("cases/one_tests.xml",
        "<testsuites><testsuite name=\"S\"><testcase name=\"A\" status=\"run\" result=\"completed\" classname=\"S\"/>"
        "<testcase name=\"B\" status=\"run\" result=\"completed\" "
        "classname=\"S\"></testcase></testsuite></testsuites>");

    EXPECT_EQ(
        results.Summary(), "Test cases:\n  one_tests                    2 passed, 0 failed\n2 passed, 0 failed\n");
}

TEST(Summary, WithoutCtestsReportOrWithACutOffFileItSaysWhich)
{
    const ResultsDirectory results;
    // Returns the message instead of letting the exception out, so that one check can look at the
    // text; "no error" makes a missing exception fail the search.
    const auto error = [&] {
        try {
            results.Summary();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // Has to come before ctest.xml is written below, while the directory still holds no report.
    EXPECT_NE(error().find("ctest.xml is missing"), std::string::npos) << error();

    results.Write("ctest.xml", ctestReport({ { "cut_tests", "fail" } }));
    // Ends in the middle of a quoted value, as when a process dies while writing. ctest already
    // says the test failed, yet the damaged file must be reported and not treated like an absent
    // one.
    results.Write("cases/cut_tests.xml", "<testsuites><testsuite name=\"S\"><testcase name=\"A\" status=\"ru");
    // The colon after the file name is the prefix that the summary code puts before the parser's
    // message, so the check shows that the error names the damaged file and not ctest.xml.
    EXPECT_NE(error().find("cut_tests.xml: "), std::string::npos) << error();
}
