#pragma once
// Widens (or narrows) the global comparison tolerance for one check and restores the previous
// value however the check ends.
#include "main/model/Tolerance.h"

class ToleranceScope {
public:
    explicit ToleranceScope(double t) : previous(g_Tolerance) { SetTolerance(t); }
    ~ToleranceScope() { SetTolerance(previous); }
    ToleranceScope(const ToleranceScope&) = delete;
    ToleranceScope& operator=(const ToleranceScope&) = delete;

private:
    double previous;
};
