#pragma once
// The largest projects the records allow, shared by the benchmarks and the tests that hold their
// results: a ground project (51 positions, 200 strip loads, 21 soil layers, 20 embankment layers
// with every surcharge, all three consolidation methods and the time calculation) and a 20-span
// longitudinal project.
#include <algorithm>

#include "main/model/ConditionRecords.h"
#include "tests/support/SampleProjects.h"

namespace largest {

// Curve 1 in the three tables, 7 points each; the other slots default.
inline void SetCurves()
{
    for (int i = 0; i < kMaxCurves; ++i)
        g_ElogP[i] = g_LogMv[i] = g_LogCv[i] = DefaultCurve();
    const double p[] = {10, 20, 40, 80, 160, 320, 640};
    for (int k = 0; k < 7; ++k) {
        g_ElogP[0].curveP[k] = g_LogMv[0].curveP[k] = g_LogCv[0].curveP[k] = p[k];
        g_ElogP[0].curveValue[k] = 2.0 - 0.25 * k;
        g_LogMv[0].curveValue[k] = 0.005 / (k + 1);
        g_LogCv[0].curveValue[k] = 0.05 + 0.01 * k;
    }
    g_ElogP[0].curveId = g_LogMv[0].curveId = g_LogCv[0].curveId = 1;
    g_ElogP[0].interp = 2;
}

// layers soil layers of 1.5 m, clay below the first, methods in turn.
inline void SetSoil(int layers)
{
    g_Soil = DefaultSoil();
    g_Soil.layerCount = layers;
    for (int i = 0; i < layers; ++i) {
        g_Soil.depth[i] = 1.5 * (i + 1);
        g_Soil.soilKind[i] = i == 0 ? 1 : 2;
        g_Soil.unitWeightWet[i] = 17;
        g_Soil.unitWeightSat[i] = 19;
        g_Soil.eSokuji[i] = 2000 + 100 * i;
        g_Soil.chinkaMethod[i] = i == 0 ? 0 : 1 + i % 3;
        g_Soil.drainage[i] = 1 + (i / 4) % 2;
        g_Soil.elogpNo[i] = g_Soil.logMvNo[i] = g_Soil.logCvNo[i] = 1;
        g_Soil.cc[i] = 0.4;
        g_Soil.qo[i] = 5;
    }
    g_Soil.foundationDepth = g_Soil.depth[0];
    g_Soil.depthSokuji = g_Soil.depthChinka = g_Soil.depth[layers - 1];
    g_Soil.waterDepth = 2.2; // splits layer 2
}

inline void SetPositions(int n, double from, double to)
{
    g_Kentou = DefaultKentou();
    g_Kentou.posCount = n;
    for (int i = 0; i < n; ++i)
        g_Kentou.position[i] = from + (to - from) * i / std::max(n - 1, 1);
}

// Free-setting embankment of 20 stacked layers, each a 21-point outline with a berm and 20
// surcharges; 200 entered strip loads.
inline void SetLargestGroundProject()
{
    SetCurves();
    g_Kihon = DefaultKihon(true);
    SetSoil(kMaxSoilLayers);
    SetPositions(kMaxKentouPositions, -10, 90);
    g_Load = DefaultLoad();
    g_Load.widthB = 40;
    g_Load.depthL = 60;
    g_Load.depth2b = 10;
    g_Load.loadCount = kMaxStripLoads;
    for (int i = 0; i < kMaxStripLoads; ++i) {
        g_Load.loadStart[i] = 0.4 * i;
        g_Load.loadEnd[i] = 0.4 * i + 5;
        g_Load.loadIntensity[i] = 10 + i % 7;
    }
    g_Morido = DefaultMorido();
    g_Morido.settingMode = 0;
    g_Morido.layerCount = kMaxMoridoLayers;
    g_Morido.timeCalc = 1;
    g_Morido.loadDays = 60;
    for (int i = 0; i < kMaxMoridoLayers; ++i) {
        MoridoLayer& l = g_Morido.layer[i];
        const double base = 0.5 * i, top = base + 0.5, x0 = i, x1 = 80 - i;
        // Left slope in 9 steps, a berm half way, the crest, the right slope, back along the base.
        int k = 0;
        for (int s = 0; s <= 9; ++s, ++k) {
            l.x[k] = x0 + 0.3 * s + (s >= 5 ? 1.0 : 0.0);
            l.y[k] = base + (top - base) * s / 9.0;
        }
        for (int s = 1; s <= 9; ++s, ++k) {
            l.x[k] = x1 - 0.3 * (9 - s);
            l.y[k] = top - (top - base) * s / 9.0;
        }
        l.x[k] = x1 + 0.01;
        l.y[k] = base;
        ++k;
        l.x[k] = x0;
        l.y[k] = base;
        for (int q = 0; q < kMoridoSegments; ++q)
            l.surcharge[q] = 1.0 + q % 3;
        l.unitWeight = 18;
        l.chinkaFlag = 1;
    }
}

// 20 spans, 12 cases (three combinations in both states, with and without camber), 20 divisions
// per span.
inline void SetLargestTateProject()
{
    samples::TateProject(kMaxSpans, 20);
}

} // namespace largest
