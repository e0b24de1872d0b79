#pragma once
// A guard of the tests that change the project: saves every global record of the main program
// (main/model/GlobalRecords.h) and clears them to the state a fresh program starts with; puts the
// saved ones back when it goes. So a test starts from a clean state whatever ran before it, and
// leaves none of its own behind. Its constructor is compiled once, in tests/support/guards (the
// library test_record_guard, for the tests that link main_model): taking every record makes a saver
// of each record type, seconds of compile time in every source that made a guard.
#include "main/model/GlobalRecords.h"
#include "tests/support/GlobalsGuard.h"

namespace testsupport {

class RecordGuard {
public:
    RecordGuard();

private:
    GlobalsGuard m_globals;
};

} // namespace testsupport
