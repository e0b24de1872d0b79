#pragma once
// The sample projects the tests share, one builder per project. TateProject and GroundProject set
// the records their project needs and leave the others as they are; CompleteProject starts from a new
// document. Header-only: test_support has no main/model dependency, and only the tests that link
// main_model include it.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/main/engine/SampleSections.h"

namespace samples {

// A complete longitudinal project of `spans` spans of 8 m (two blocks of 4 m each, `divisions`
// divisions each) with entered settlements and subgrade coefficients, joint springs (one joint
// bent), two piles, camber, three single load cases and three combinations (combination 2
// superposes in the earthquake state).
inline void TateProject(int spans, int divisions = 10)
{
    g_Kihon = DefaultKihon(true);
    g_Kihon.camber = 1;
    g_Kihon.inputChinka = 1;
    g_Kihon.inputTateVal = 1;
    g_Kihon.rigidResidual = 5.0;
    g_Load = DefaultLoad();
    g_Load.widthB = 0.0;
    g_Morido = DefaultMorido();
    g_Morido.offset = -4.0;
    const double span = 8.0;
    const double total = span * spans;

    g_Kentou = DefaultKentou();
    const int positions = std::min(2 * spans + 3, kMaxKentouPositions);
    g_Kentou.posCount = positions;
    for (int k = 0; k < positions; ++k) {
        const double x = total * k / (positions - 1);
        const double shape = std::sin(3.141592653589793 * x / total);
        g_Kentou.position[k] = x + 4.0;
        g_Kentou.sokujiChinka[k] = 0.01 + 0.02 * shape;
        g_Kentou.chinka[k] = 0.15 * shape * shape;
        g_Kentou.sokuhouHeni[k] = 0.004 * (x / total - 0.5);
    }

    g_TateModel = DefaultTateModel();
    g_TateModel.spanCount = spans;
    g_KeijyoTate = DefaultKeijyoTate();
    g_KeijyoTate.spanCount = spans;
    g_TateVal = DefaultTateVal();
    g_Kukei = DefaultKukei();
    g_TateOption = DefaultTateOption();
    g_TateOption.axialMode = 1;
    for (int i = 0; i < spans; ++i) {
        g_TateModel.spanLength[i] = span;
        g_KeijyoTate.blockCount[i] = 2;
        g_KeijyoTate.blockLength[i][0] = g_KeijyoTate.blockLength[i][1] = span / 2;
        g_TateVal.blockCount[i] = 2;
        for (int b = 0; b < 2; ++b) {
            for (TateValSpan* side : {&g_TateVal.normal[i], &g_TateVal.seismic[i]}) {
                const double factor = side == &g_TateVal.normal[i] ? 1.0 : 1.6;
                side->blockStart[b] = b * span / 2;
                side->blockEnd[b] = (b + 1) * span / 2;
                side->vertical[b] = factor * (3000.0 + 500.0 * ((i + b) % 3));
                side->axial[b] = factor * 1000.0;
            }
        }
        KukeiSection& sec = g_Kukei.section[i];
        sec.memberWidth = 3.0;
        sec.memberHeight = 2.5;
        sec.flangeThickness1 = 0.4;
        sec.flangeThickness2 = 0.45;
        sec.webWidth1 = sec.webWidth2 = 0.8;
        sec.barTop1 = {19, 20, 80.0};
        sec.barTop2 = {13, 10, 150.0};
        sec.barBottom1 = {22, 20, 80.0};
        g_TateOption.divisionCount[i] = divisions;
        g_TateOption.forcePoint[i][1] = 2.5;
    }

    g_Tugite = DefaultTugite(g_Kihon);
    for (int j = 0; j + 1 < spans; ++j) {
        g_Tugite.spring[0][j] = 5e4;
        g_Tugite.spring[1][j] = 1e5;
        g_Tugite.spring[2][j] = 2e5;
    }
    if (spans > 2)
        g_Tugite.spring[3][1] = 0.2;

    g_Yaita = DefaultYaita();
    g_Yaita.pileCount = 2;
    for (YaitaSide* side : {&g_Yaita.normal, &g_Yaita.seismic}) {
        side->pileSpan[0] = 1;
        side->pilePos[0] = 2.0;
        side->pileSpan[1] = spans;
        side->pilePos[1] = 6.0;
        for (int p = 0; p < 2; ++p) {
            side->pileKh[p] = 1e4;
            side->pileKv[p] = 3e4;
            side->pileKr[p] = 500.0;
        }
    }

    g_TateHeni = DefaultTateHeni();
    g_TateHeni.camberCount = 2;
    g_TateHeni.camberPos[1] = total;
    g_TateHeni.camberValue[0] = 0.03;
    g_TateHeni.camberValue[1] = 0.01;

    g_TateLoad = DefaultTateLoad();
    for (TateLoadList* lists : {g_TateLoad.listN, g_TateLoad.listE}) {
        const double factor = lists == g_TateLoad.listN ? 1.0 : 0.4;
        for (int i = 0; i < spans; ++i) {
            TateLoadSpan& self = lists[0].span[i];
            lists[0].loadCount[i] = 1;
            self.loadType[0] = 4;
            self.loadValue[4][0] = span;
            self.loadValue[5][0] = self.loadValue[6][0] = 150.0 * factor;
        }
        lists[1].loadCount[0] = 2;
        lists[1].span[0].loadType[0] = 2;
        lists[1].span[0].loadValue[1][0] = 200.0 * factor;
        lists[1].span[0].loadValue[3][0] = 3.0;
        lists[1].span[0].loadType[1] = 1;
        lists[1].span[0].loadValue[0][1] = 80.0 * factor;
        lists[1].span[0].loadValue[3][1] = 3.0;
        const int last = spans - 1;
        lists[2].loadCount[last] = 1;
        lists[2].span[last].loadType[0] = 3;
        lists[2].span[last].loadValue[2][0] = 120.0 * factor;
        lists[2].span[last].loadValue[3][0] = 4.0;
    }
    for (int c = 0; c < kLoadCases; ++c) {
        for (int l = 0; l <= c; ++l) {
            g_TateLoad.includeN[c][l] = 1;
            g_TateLoad.includeE[c][l] = 1;
        }
        g_TateLoad.caseModeN[c] = 1;
        g_TateLoad.caseModeE[c] = c == 1 ? 2 : 1;
    }
}

// TateProject(spans) with the subgrade reaction computed over four soil layers below a foundation in
// the first one, the blocks alternating between two section definitions (base slabs 0.5 and 0.7 m)
// and steel-bellows joints, whose springs the caller computes (CalcTugiteSpring).
inline void ComputedTateProject(int spans)
{
    TateProject(spans);
    g_Kihon.inputTateVal = 0;
    g_Kihon.inputTugite = 0;
    g_Kihon.jointType = g_Tugite.jointType = 1;
    g_Soil.layerCount = 4;
    const double depth[] = {1.2, 3.5, 6.0, 11.0};
    const double e[] = {2800, 1400, 2100, 5600};
    for (int i = 0; i < 4; ++i) {
        g_Soil.depth[i] = depth[i];
        g_Soil.eTate[i] = e[i];
    }
    g_Soil.foundationDepth = 1.2;
    g_Soil.depthTate = 9.75;
    g_KeijyoYoko = DefaultKeijyoYoko();
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 4; ++p) {
            g_KeijyoYoko.page[s][p] = sectiontest::SampleSection(1, 0.5);
            g_KeijyoYoko.page[s][p].bottomThickness = s == 0 ? 0.5 : 0.7;
            g_KeijyoYoko.page[s][p].autoCalc = 1;
        }
    for (int i = 0; i < spans; ++i)
        for (int b = 0; b < 2; ++b)
            g_KeijyoTate.blockSection[i][b] = (i + b) % 2;
    for (int j = 0; j + 1 < spans; ++j)
        g_Tugite.bellows[j] = {200000, 0.8 + 0.1 * j, 0.006, 4, 0.05, 0.04, 0.3};
}

// Two model spans of 10 m and 12 m under the default longitudinal loads, SI units.
inline void TwoModelSpans()
{
    g_Kihon = DefaultKihon(true);
    g_TateLoad = DefaultTateLoad();
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[0] = 10.0;
    g_TateModel.spanLength[1] = 12.0;
}

// One embankment layer of 3 m (γ 18) with 5 m slopes, from -15 to 45 m, set by its points.
inline void ThreeMetreEmbankment()
{
    MoridoData& m = g_Morido;
    m.settingMode = 1;
    m.moridoType = 0;
    m.layerCount = 1;
    const double xs[] = {-15, -10, 40, 45}, ys[] = {0, 3, 3, 0};
    std::copy(std::begin(xs), std::end(xs), m.layer[0].x);
    std::copy(std::begin(ys), std::end(ys), m.layer[0].y);
    m.layer[0].unitWeight = 18.0;
}

// A small ground project: the foundation at 1 m on a clay layer (mv method) to 6 m, the groundwater
// below both layers, an embankment trapezoid 3 m high over x 0 .. 10 and check positions at 0, 5 and
// 12; no loading width, so no strip loads are made.
inline void GroundProject()
{
    g_Kihon = DefaultKihon(true);
    g_Soil = DefaultSoil();
    g_Kentou = DefaultKentou();
    g_Load = DefaultLoad();
    g_Morido = DefaultMorido();
    for (CurveData& c : g_LogMv)
        c = DefaultCurve();
    g_LogMv[0].curveId = 1;
    g_LogMv[0].curveP[0] = 10;
    g_LogMv[0].curveValue[0] = 0.001;
    g_Soil.layerCount = 2;
    g_Soil.depth[0] = 1;
    g_Soil.depth[1] = 6;
    g_Soil.unitWeightWet[0] = g_Soil.unitWeightWet[1] = 18;
    g_Soil.eSokuji[1] = 2000;
    g_Soil.foundationDepth = 1;
    g_Soil.depthSokuji = 6;
    g_Soil.depthChinka = 6;
    g_Soil.waterDepth = 10;
    g_Soil.chinkaMethod[1] = 2;
    g_Soil.logMvNo[1] = 1;
    conditiontest::SetTrapezoidEmbankment(g_Morido, {0, 2, 8, 10}, {0, 3, 3, 0}, 18);
    g_Kentou.posCount = 3;
    const double pos[] = {0, 5, 12};
    std::copy(pos, pos + 3, g_Kentou.position);
}

// A new project completed so that every calculation accepts it: an embankment over a sand layer and
// a clay layer (mv method), three check positions, and a culvert of two 8 m spans (two blocks each)
// on entered subgrade reaction with joint springs and one load combination of a uniform load.
inline void CompleteProject()
{
    CKd4Doc().OnNewDocument();
    g_Kihon.culvertType = 1;
    g_Kihon.jointType = 1;
    g_Kihon.inputTateVal = 1;
    theApp.m_danmenCount = 1;

    g_LogMv[0].curveId = 1;
    g_LogMv[0].curveP[0] = 10;
    g_LogMv[0].curveValue[0] = 0.001;
    g_Soil.layerCount = 2;
    g_Soil.soilKind[0] = 1;
    g_Soil.soilKind[1] = 2;
    g_Soil.depth[0] = 1;
    g_Soil.depth[1] = 6;
    g_Soil.unitWeightWet[0] = g_Soil.unitWeightWet[1] = 18;
    g_Soil.unitWeightSat[0] = g_Soil.unitWeightSat[1] = 19;
    g_Soil.eSokuji[0] = g_Soil.eSokuji[1] = 2000;
    g_Soil.foundationDepth = 1;
    g_Soil.depthSokuji = g_Soil.depthChinka = 6;
    g_Soil.waterDepth = 10;
    g_Soil.chinkaMethod[1] = 2;
    g_Soil.logMvNo[1] = 1;
    g_Morido.layerCount = 1;
    MoridoLayer& l = g_Morido.layer[0];
    const double xs[] = {0, 2, 14, 16, 0}, ys[] = {0, 3, 3, 0, 0};
    std::copy(std::begin(xs), std::end(xs), l.x);
    std::copy(std::begin(ys), std::end(ys), l.y);
    l.unitWeight = 18;
    l.chinkaFlag = 1;
    g_Load.widthB = 16;
    g_Load.depth2b = 10;
    g_Load.depthL = 20;
    g_Kentou.posCount = 3;
    const double pos[] = {0, 8, 16};
    std::copy(std::begin(pos), std::end(pos), g_Kentou.position);

    const int spans = 2;
    g_TateModel.spanCount = spans;
    g_KeijyoTate.spanCount = spans;
    for (int i = 0; i < spans; ++i) {
        g_TateModel.spanLength[i] = 8.0;
        g_KeijyoTate.blockCount[i] = 2;
        g_KeijyoTate.blockLength[i][0] = g_KeijyoTate.blockLength[i][1] = 4.0;
        g_TateVal.blockCount[i] = 2;
        for (int b = 0; b < 2; ++b) {
            for (TateValSpan* side : {&g_TateVal.normal[i], &g_TateVal.seismic[i]}) {
                side->blockStart[b] = 4.0 * b;
                side->blockEnd[b] = 4.0 * (b + 1);
                side->vertical[b] = 3000.0;
                side->axial[b] = 1000.0;
            }
        }
        g_TateOption.divisionCount[i] = 10;
        g_TateLoad.listN[0].loadCount[i] = 1;
        g_TateLoad.listN[0].span[i].loadType[0] = 4;
        g_TateLoad.listN[0].span[i].loadValue[4][0] = 8.0;
        g_TateLoad.listN[0].span[i].loadValue[5][0] = g_TateLoad.listN[0].span[i].loadValue[6][0] = 150.0;
    }
    g_Tugite.spring[0][0] = 5e4;
    g_Tugite.spring[1][0] = 1e5;
    g_Tugite.spring[2][0] = 2e5;
    g_TateLoad.includeN[0][0] = 1;
    g_TateLoad.caseModeN[0] = 1;
}

} // namespace samples
