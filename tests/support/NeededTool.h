#pragma once
// A program a test runs that the test set-up installs (build.sh's test packages). Where it is
// missing, a test skips on a developer's machine but fails in CI (CI=true), so that CI never
// passes a check it did not make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testsupport {

inline bool InCi()
{
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

} // namespace testsupport

// Returns from the test (skipped, or failed in CI) when `found` is false.
#define KD4_NEED_TOOL(found, name)                                                                                     \
    do {                                                                                                               \
        if (!(found)) {                                                                                                \
            if (testsupport::InCi())                                                                                   \
                FAIL() << name << " is not installed (build.sh installs it)";                                          \
            GTEST_SKIP() << name << " is not installed";                                                               \
        }                                                                                                              \
    } while (false)
