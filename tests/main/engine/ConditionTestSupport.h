#pragma once
// Helpers of the tests that change the condition records: consolidation curves and a one-layer
// embankment.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "main/model/ConditionRecords.h"
#include "platform/text/Cp932.h"

namespace conditiontest {

// A default curve numbered `id` of interpolation kind `interp`, named `name`, through the points
// (pressure, value).
inline CurveData MakeCurve(int id, int interp, std::string_view name, std::initializer_list<std::pair<double, double>> points)
{
    CurveData c = DefaultCurve();
    c.curveId = id;
    c.interp = interp;
    text::SetText(c.curveName, name);
    int j = 0;
    for (const auto& [p, v] : points) {
        c.curveP[j] = p;
        c.curveValue[j] = v;
        ++j;
    }
    return c;
}

inline CurveData MakeCurve(int id, int interp, std::initializer_list<std::pair<double, double>> points)
{
    return MakeCurve(id, interp, {}, points);
}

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
