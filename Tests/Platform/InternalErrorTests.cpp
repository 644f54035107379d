/*
 * Checks the process-wide handlers for internal errors and warnings, the checked cast that reports
 * through them, and the recording of errors during a static part. Setting a handler returns the
 * one it replaces, which the tests put back when they are done, since a handler left behind would
 * affect later tests. Handlers are plain functions, so they exchange data with the tests through
 * variables of the file.
 */
#include "InternalErrorRecorder.h"
#include "UnicodeStringPrinter.h"

#include <Kovra/Exception.h>
#include <Kovra/InternalError.h>
#include <Kovra/Module.h>

#include <gtest/gtest.h>

#include <cstring>

using Kovra::CException;
using Kovra::CUnicodeString;

namespace {

// The virtual destructor makes the type polymorphic, which a cast needs to recognise the dynamic
// type of an object.
struct CBase {
    virtual ~CBase() = default;
};
struct CDerived : CBase { };
struct COther : CBase { };

// Set by the test before the error is raised; the handler throws this very pointer, so the test
// can compare identities.
CException* exceptionFromHandler = nullptr;

int throwingHandler(const Kovra::CInternalErrorReport&)
{
    throw exceptionFromHandler;
}

int answeringHandler(const Kovra::CInternalErrorReport& report)
{
    // Adding 100 makes the result differ from the 0 the recorder gives: kind 7 must come back as
    // 107.
    return report.kind + 100;
}

CUnicodeString lastWarning;

void recordWarning(const CUnicodeString& text)
{
    lastWarning = text;
}

} // namespace

TEST(InternalErrorTests, HandlerGetsTheReportAndItsResultIsReturned)
{
    CInternalErrorRecorder recorder;
    EXPECT_EQ(0, Kovra::GenerateInternalError(3, u"first", u"second", "file.cpp", 42, 5));
    ASSERT_EQ(1u, CInternalErrorRecorder::Reports().size());
    const Kovra::CInternalErrorReport& report = CInternalErrorRecorder::Reports()[0];
    EXPECT_EQ(3, report.kind);
    EXPECT_EQ(CUnicodeString(u"first"), report.text1);
    EXPECT_EQ(CUnicodeString(u"second"), report.text2);
    EXPECT_STREQ("file.cpp", report.file);
    EXPECT_EQ(42, report.line);
    EXPECT_EQ(5, report.flags);

    // The recorder's handler is put back by the second call, whose return value proves that the
    // other one was installed until then.
    const Kovra::TInternalErrorHandler recording = Kovra::SetInternalErrorHandler(answeringHandler);
    EXPECT_EQ(107, Kovra::GenerateInternalError(7, CUnicodeString(), CUnicodeString(), __FILE__, __LINE__, 0));
    EXPECT_EQ(answeringHandler, Kovra::SetInternalErrorHandler(recording));
}

TEST(InternalErrorTests, NullHandlerRestoresTheDefaultWhichWritesOneLine)
{
    // Null selects the built-in handler, which writes to stderr and returns 0. The empty second
    // text adds nothing to the line.
    const Kovra::TInternalErrorHandler previous = Kovra::SetInternalErrorHandler(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, Kovra::GenerateInternalError(0, u"text", CUnicodeString(), "where.cpp", 12, 0));
    EXPECT_EQ("internal error: where.cpp:12 text\n", testing::internal::GetCapturedStderr());
    Kovra::SetInternalErrorHandler(previous);
}

TEST(InternalErrorTests, ExceptionFromHandlerPassesThrough)
{
    exceptionFromHandler = new CException(u"from handler");
    const Kovra::TInternalErrorHandler previous = Kovra::SetInternalErrorHandler(throwingHandler);
    CException* caught = nullptr;
    try {
        KOVRA_INTERNAL_ERROR();
    } catch (CException* e) {
        caught = e;
    }
    // Restored before the checks, so the throwing handler is gone whatever they find.
    Kovra::SetInternalErrorHandler(previous);
    EXPECT_EQ(exceptionFromHandler, caught);
    if (caught != nullptr) {
        // Exceptions travel as pointers, and whoever catches one has to delete it.
        caught->Delete();
    }
}

TEST(InternalErrorTests, CheckCastReportsWrongTypeAndNull)
{
    CInternalErrorRecorder recorder;
    CDerived derived;
    COther other;
    CBase* derivedAsBase = &derived;
    const CBase* constBase = &derived;

    EXPECT_EQ(&derived, Kovra::CheckCast<CDerived>(derivedAsBase));
    EXPECT_EQ(&derived, Kovra::CheckCast<const CDerived>(constBase));
    EXPECT_TRUE(CInternalErrorRecorder::Reports().empty());

    // The cast has to stay on the line directly below, because the report is compared with this
    // number.
    const int wrongTypeLine = __LINE__ + 1;
    EXPECT_EQ(nullptr, KOVRA_CHECK_CAST(CDerived, static_cast<CBase*>(&other)));
    // A null pointer is reported as well, unlike with a plain dynamic_cast. Called without the
    // macro, the cast still names this file in its report.
    EXPECT_EQ(nullptr, Kovra::CheckCast<CDerived>(static_cast<CBase*>(nullptr)));
    ASSERT_EQ(2u, CInternalErrorRecorder::Reports().size());
    const Kovra::CInternalErrorReport& report = CInternalErrorRecorder::Reports()[0];
    EXPECT_NE(nullptr, std::strstr(report.file, "InternalErrorTests.cpp"));
    EXPECT_EQ(wrongTypeLine, report.line);
    EXPECT_NE(-1, report.text2.Find(u"CDerived"));
    EXPECT_NE(nullptr, std::strstr(CInternalErrorRecorder::Reports()[1].file, "InternalErrorTests.cpp"));
}

TEST(InternalErrorTests, StaticPartRecordsErrorsWhileOpen)
{
    CInternalErrorRecorder recorder;
    Kovra::BeginStaticPart();
    EXPECT_FALSE(Kovra::HasStaticPartError());
    KOVRA_INTERNAL_ERROR();
    Kovra::EndStaticPart();
    EXPECT_TRUE(Kovra::HasStaticPartError());

    // Opening a new part clears the error of the previous one, and an error raised after the part
    // is closed is not recorded.
    Kovra::BeginStaticPart();
    Kovra::EndStaticPart();
    KOVRA_INTERNAL_ERROR();
    EXPECT_FALSE(Kovra::HasStaticPartError());
}

TEST(ExceptionTests, MessageWarningAndDelete)
{
    const Kovra::TWarningHandler previous = Kovra::SetWarningHandler(recordWarning);
    EXPECT_TRUE(Kovra::HasWarningHandler());
    CException* exception = new CException(u"Something broke.");
    EXPECT_EQ(CUnicodeString(u"Something broke."), exception->MessageText());
    // Warning passes on the text but leaves the exception to the caller, which deletes it below.
    Kovra::Warning(exception);
    EXPECT_EQ(CUnicodeString(u"Something broke."), lastWarning);
    exception->Delete();
    EXPECT_EQ(recordWarning, Kovra::SetWarningHandler(previous));
}

TEST(ExceptionTests, DefaultWarningHandlerWritesOneLine)
{
    const Kovra::TWarningHandler previous = Kovra::SetWarningHandler(nullptr);
    // Null means the default handler, which does not count as an installed one although it still
    // writes the warning.
    EXPECT_FALSE(Kovra::HasWarningHandler());
    testing::internal::CaptureStderr();
    Kovra::CMemoryException().Warning();
    EXPECT_EQ("warning: Out of memory.\n", testing::internal::GetCapturedStderr());
    Kovra::SetWarningHandler(previous);
}
