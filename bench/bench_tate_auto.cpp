// Time of the automatic longitudinal data for the largest model: 20 spans of 5 blocks, 19 joints,
// 50 piles. Prints milliseconds per run (best of several runs) for each part and the whole.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "main/engine/SpringConstants.h"
#include "main/engine/TateLoadAuto.h"
#include "main/engine/TateVal.h"

namespace {

struct Project {
    KihonData kihon;
    SoilData soil;
    KeijyoTateData axis;
    KeijyoYokoData yoko;
    TugiteData tugite;
    YaitaData yaita;
    YaitaInpData yaitaInp;
};

SectionPage Box(double footingWidth)
{
    SectionPage p{};
    p.typeCode = 1;
    p.autoCalc = 1;
    p.topThickness = 0.5;
    p.bottomThickness = 0.6;
    p.wallThickness = 0.5;
    p.footingWidth = footingWidth;
    p.footingThickness = 0.6;
    return p;
}

Project MakeProject()
{
    Project p{};
    p.kihon = DefaultKihon(true);
    p.kihon.culvertType = 1;
    p.kihon.snowDepth = 1.0;

    SoilData& s = p.soil;
    s.layerCount = 8;
    for (int i = 0; i < s.layerCount; ++i) {
        s.depth[i] = 2.5 * i;
        s.eTate[i] = 8000.0 + 4000.0 * i;
    }
    s.depthTate = 14.0;

    KeijyoTateData& a = p.axis;
    a.innerWidth = 2.5;
    a.innerHeight = 2.5;
    a.topHaunchHeight = a.topHaunchWidth = 0.2;
    a.bottomHaunchHeight = a.bottomHaunchWidth = 0.3;
    a.waterLevelNormal = 1.2;
    a.waterLevelSeismic = 0.8;
    a.spanCount = kMaxSpans;
    for (int i = 0; i < kMaxSpans; ++i) {
        a.blockCount[i] = kMaxBlocks;
        for (int j = 0; j < kMaxBlocks; ++j) {
            a.blockLength[i][j] = 6.0 + 0.5 * (j % 2);
            a.blockSection[i][j] = (i + j) % 3;
        }
    }
    for (int sec = 0; sec < 3; ++sec) {
        const double B = 3.5 + 0.2 * sec;
        p.yoko.page[sec][0] = Box(B);
        p.yoko.page[sec][1] = Box(B);
        p.yoko.page[sec][1].bottomThickness = 0.6 + 0.1 * sec;
        p.yoko.page[sec][2] = Box(B);
        p.yoko.page[sec][3] = Box(B);
    }

    p.tugite = DefaultTugite(p.kihon);
    p.tugite.jointType = 1;
    for (int i = 0; i < kMaxJoints; ++i)
        p.tugite.bellows[i] = {200000.0, 3.2, 0.004, 2, 0.05, 0.06, 0.5};

    p.yaita.pileCount = kMaxPiles;
    for (int i = 0; i < kMaxPiles; ++i) {
        p.yaita.normal.pileSpan[i] = 1 + i % kMaxSpans;
        p.yaita.normal.pilePos[i] = 1.0;
        p.yaitaInp.row[i] = {0.0, 0.02, 2.0e8, 12.0, 3, 0.05, 1.5, 60000.0, 120000.0, 5000.0, 1};
    }
    return p;
}

// Best of `runs` timings in milliseconds.
double TimeMs(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

int ElasticBlocks(const TateValResult& res)
{
    int n = 0;
    for (int i = 0; i < kMaxSpans; ++i)
        for (int j = 0; j < kMaxBlocks; ++j)
            n += res.detail[i][j].rigid ? 0 : 1;
    return n;
}

} // namespace

int main()
{
    const Project base = MakeProject();
    Project p = base;
    TateLoadData load{};
    TateValData val{};
    TateValResult res{};
    YaitaOutData out[kMaxPiles] = {};
    const int runs = 5;

    const double tLoads = TimeMs(runs, [&] { MakeTateLoadAuto(p.kihon, p.axis, p.yoko, load); });
    const double tValBlock = TimeMs(runs, [&] { CalcTateVal(p.kihon, p.soil, p.axis, p.yoko, val, 0, res); });
    const double tValSpan = TimeMs(runs, [&] { CalcTateVal(p.kihon, p.soil, p.axis, p.yoko, val, 1, res); });
    const int elastic = ElasticBlocks(res);
    // A slender section (small entered second moment) makes the β walk long.
    Project slender = base;
    for (int sec = 0; sec < 3; ++sec) {
        slender.yoko.page[sec][1].autoCalc = 0;
        slender.yoko.page[sec][1].footingThickness = 0.05;
    }
    const double tValSlender =
        TimeMs(runs, [&] { CalcTateVal(slender.kihon, slender.soil, slender.axis, slender.yoko, val, 1, res); });
    const int elasticSlender = ElasticBlocks(res);
    const double tJoints = TimeMs(runs, [&] { CalcTugiteSpring(p.tugite, kMaxJoints, p.kihon.unitSI); });
    const double tPiles = TimeMs(runs, [&] {
        p.yaita = base.yaita;
        CalcYaitaKv(p.yaita, p.yaitaInp, out, kMaxPiles);
    });
    const double tAll = TimeMs(runs, [&] {
        p.yaita = base.yaita;
        MakeTateLoadAuto(p.kihon, p.axis, p.yoko, load);
        CalcTateVal(p.kihon, p.soil, p.axis, p.yoko, val, 1, res);
        CalcTugiteSpring(p.tugite, kMaxJoints, p.kihon.unitSI);
        CalcYaitaKv(p.yaita, p.yaitaInp, out, kMaxPiles);
    });

    std::printf("automatic longitudinal data, %d spans x %d blocks, %d joints, %d piles (best of %d)\n",
                kMaxSpans, kMaxBlocks, kMaxJoints, kMaxPiles, runs);
    std::printf("  loads of load case 1              %10.3f ms\n", tLoads);
    std::printf("  subgrade reaction, block length   %10.3f ms\n", tValBlock);
    std::printf("  subgrade reaction, span length    %10.3f ms  (%d of 100 blocks elastic)\n", tValSpan, elastic);
    std::printf("  subgrade reaction, slender section%10.3f ms  (%d of 100 blocks elastic)\n", tValSlender,
                elasticSlender);
    std::printf("  joint springs                     %10.3f ms\n", tJoints);
    std::printf("  pile vertical springs             %10.3f ms\n", tPiles);
    std::printf("  all parts (span length)           %10.3f ms\n", tAll);
    return 0;
}
