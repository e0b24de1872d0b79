#pragma once
// Helpers of the tests that change the condition records: a setter of two-point consolidation
// curves and a one-layer embankment.
#include <algorithm>

#include "main/model/ConditionRecords.h"

namespace conditiontest {

// Curve id in table slot `slot`, a default curve through the points (p1, v1) and (p2, v2).
inline void SetCurve(CurveData (&table)[kMaxCurves], int slot, int id, double p1, double v1, double p2, double v2)
{
    table[slot] = DefaultCurve();
    table[slot].curveId = id;
    table[slot].curveP[0] = p1;
    table[slot].curveValue[0] = v1;
    table[slot].curveP[1] = p2;
    table[slot].curveValue[1] = v2;
}

// One embankment layer that settles: the outline through the four points (x[k], y[k]).
inline void SetTrapezoidEmbankment(MoridoData& m, const double (&x)[4], const double (&y)[4], double unitWeight)
{
    m.layerCount = 1;
    MoridoLayer& l = m.layer[0];
    std::copy(x, x + 4, l.x);
    std::copy(y, y + 4, l.y);
    l.unitWeight = unitWeight;
    l.chinkaFlag = 1;
}

} // namespace conditiontest
