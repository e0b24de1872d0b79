#pragma once
// A guard of the tests that change the project: saves every global record of the main program
// (main/model/GlobalRecords.h) and clears them to the state a fresh program starts with; puts the
// saved ones back when it goes. So a test starts from a clean state whatever ran before it, and
// leaves none of its own behind. Header-only: test_support has no main/model dependency, and only
// the tests that link main_model include it.
#include "main/model/GlobalRecords.h"
#include "tests/support/GlobalsGuard.h"

namespace testsupport {

class RecordGuard {
public:
    RecordGuard()
    {
#define KD4_TEST_TAKE(name) m_globals.Take(::name);
        KD4_GLOBAL_RECORDS(KD4_TEST_TAKE)
#undef KD4_TEST_TAKE
        g_Tolerance = kDefaultTolerance;
    }

private:
    GlobalsGuard m_globals;
};

} // namespace testsupport
