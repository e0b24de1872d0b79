/*
 * Hands each record KD4_GLOBAL_RECORDS lists to m_globals, then sets g_Tolerance to its default.
 */
#include "tests/support/RecordGuard.h"

namespace testsupport {

RecordGuard::RecordGuard()
{
// The leading :: takes the global, even if testsupport has a like name.
#define KD4_TEST_TAKE(name) m_globals.Take(::name);
    KD4_GLOBAL_RECORDS(KD4_TEST_TAKE)
#undef KD4_TEST_TAKE
    g_Tolerance = kDefaultTolerance;
}

} // namespace testsupport
