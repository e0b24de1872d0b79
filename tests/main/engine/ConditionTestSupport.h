#pragma once
// Helpers of the tests that change the condition records: a guard that puts them back, a setter
// of two-point consolidation curves and a one-layer embankment.
#include <algorithm>
#include <iterator>
#include <memory>

#include "main/model/ConditionRecords.h"

namespace conditiontest {

// Saves the condition records (basic data, soil, check positions, strip loads, embankment and the
// three curve tables) on construction and puts them back when it goes.
class ConditionGuard {
public:
    ConditionGuard() : m_saved(std::make_unique<Saved>())
    {
        m_saved->kihon = g_Kihon;
        m_saved->soil = g_Soil;
        m_saved->kentou = g_Kentou;
        m_saved->load = g_Load;
        m_saved->morido = g_Morido;
        std::copy(std::begin(g_ElogP), std::end(g_ElogP), m_saved->elogP);
        std::copy(std::begin(g_LogMv), std::end(g_LogMv), m_saved->logMv);
        std::copy(std::begin(g_LogCv), std::end(g_LogCv), m_saved->logCv);
    }
    ~ConditionGuard()
    {
        g_Kihon = m_saved->kihon;
        g_Soil = m_saved->soil;
        g_Kentou = m_saved->kentou;
        g_Load = m_saved->load;
        g_Morido = m_saved->morido;
        std::copy(std::begin(m_saved->elogP), std::end(m_saved->elogP), g_ElogP);
        std::copy(std::begin(m_saved->logMv), std::end(m_saved->logMv), g_LogMv);
        std::copy(std::begin(m_saved->logCv), std::end(m_saved->logCv), g_LogCv);
    }
    ConditionGuard(const ConditionGuard&) = delete;
    ConditionGuard& operator=(const ConditionGuard&) = delete;

private:
    struct Saved {
        KihonData kihon;
        SoilData soil;
        KentouData kentou;
        LoadData load;
        MoridoData morido;
        CurveData elogP[kMaxCurves];
        CurveData logMv[kMaxCurves];
        CurveData logCv[kMaxCurves];
    };
    std::unique_ptr<Saved> m_saved;
};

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
