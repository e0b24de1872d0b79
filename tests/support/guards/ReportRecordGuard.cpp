/*
 * Hands each record KD4_REPORT_GLOBAL_RECORDS lists to m_globals as the guard is constructed.
 */
#include "tests/support/ReportRecordGuard.h"

namespace testsupport {

ReportRecordGuard::ReportRecordGuard()
{
#define KD4_TEST_TAKE(name) m_globals.Take(::name);
    KD4_REPORT_GLOBAL_RECORDS(KD4_TEST_TAKE)
#undef KD4_TEST_TAKE
}

} // namespace testsupport
