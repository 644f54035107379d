/*
 * Installs a handler that appends reports to one static list and returns 0 to the code that raised
 * the error.
 */
#pragma once

#include <Kovra/InternalError.h>

#include <vector>

// Records internal error reports while alive, instead of printing them.
class CInternalErrorRecorder {
public:
    CInternalErrorRecorder()
        : previous(Kovra::SetInternalErrorHandler(record))
    {
        // The list outlives the recorder, so reports left by an earlier test are dropped here.
        Reports().clear();
    }
    ~CInternalErrorRecorder() { Kovra::SetInternalErrorHandler(previous); }
    // A copy would put the previous handler back a second time.
    CInternalErrorRecorder(const CInternalErrorRecorder&) = delete;
    CInternalErrorRecorder& operator=(const CInternalErrorRecorder&) = delete;

    static std::vector<Kovra::CInternalErrorReport>& Reports()
    {
        static std::vector<Kovra::CInternalErrorReport> reports;
        return reports;
    }

private:
    Kovra::TInternalErrorHandler previous;

    static int record(const Kovra::CInternalErrorReport& report)
    {
        Reports().push_back(report);
        return 0;
    }
};
