#pragma once
// The report program's record guard: saves every global record of the report program
// (report/core/GlobalRecords.h) and clears them to the state the program starts with (zeros, empty
// texts and folders); puts the saved ones back when it goes. Its constructor is compiled once, in
// tests/support/guards (the library test_report_record_guard, for the tests that link report_core).
#include "report/core/GlobalRecords.h"
#include "tests/support/GlobalsGuard.h"

namespace testsupport {

class ReportRecordGuard {
public:
    ReportRecordGuard();

    // The records cleared again, for a test that starts over.
    void Clear() const { m_globals.Clear(); }

private:
    GlobalsGuard m_globals;
};

} // namespace testsupport
