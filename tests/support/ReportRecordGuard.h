#pragma once
// The report program's record guard: saves every global record of the report program
// (report/core/GlobalRecords.h) and clears them to the state the program starts with (zeros, empty
// texts and folders); puts the saved ones back when it goes. Header-only, for the tests that link
// report_core.
#include "report/core/GlobalRecords.h"
#include "tests/support/GlobalsGuard.h"

namespace testsupport {

class ReportRecordGuard {
public:
    ReportRecordGuard()
    {
#define KD4_TEST_TAKE(name) m_globals.Take(::name);
        KD4_REPORT_GLOBAL_RECORDS(KD4_TEST_TAKE)
#undef KD4_TEST_TAKE
    }

    // The records cleared again, for a test that starts over.
    void Clear() const { m_globals.Clear(); }

private:
    GlobalsGuard m_globals;
};

} // namespace testsupport
