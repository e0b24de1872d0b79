#pragma once
// Generated realistic projects: each one entered through the records the dialogs fill (a new
// project of its unit system, axis, sections, ground, embankment, check positions, loads, piles,
// joints), completed by the automatic longitudinal data as the user asks for it, and calculated as
// the calculation commands do. The matrix crosses a few parameters: every culvert type with its
// haunches (0, 150, 300 mm), plain and encased pipes; span counts, joint types, unit systems,
// consolidation groups and the rest cycle along it so that each of their values meets several
// shapes. Header-only (test_support has no main/model dependency): include it in tests that link
// main_engine.
//
//   for (const matrix::Project& p : matrix::Projects()) {
//       matrix::Build(p);
//       ASSERT_TRUE(matrix::Calculate()) << p.name;
//       ... g_Kentou, g_ChinkaResult, g_TateResultN ... hold the engine's values
//   }
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "main/engine/CalcMain.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SpanChange.h"
#include "main/engine/TateLoadAuto.h"
#include "main/engine/TateVal.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/CalcInputChecks.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultRecords.h"
#include "main/model/ZeroRecord.h"
#include "platform/text/Cp932.h"

namespace matrix {

struct Project {
    std::string name;        // for test names and report folders: ASCII, unique
    int culvertType = 1;     // culvert::Type
    int haunchMm = 0;        // box haunches (width and height), the encased pipe's haunch
    bool encased = false;    // a pipe in its concrete encasement (the concrete pipe always)
    bool open = false;       // a box culvert of open (U) sections: walls on a bottom slab, no top slab
    int jointType = 1;       // joint::Type
    int spans = 1;
    bool unitSI = true;
    bool pilesOutOfOrder = false;
    int piles = 3;           // 0: none; 3: under the first, the middle and the last span; more: that many in a
                             // row 1.07 m apart from the culvert's start
    bool pileSpacingsDiffer = false; // the row's spacings all differ: 1.01 m, 1.02 m and on
    std::vector<double> pilesAtM; // piles at these metres from the culvert's start, in place of the above
    int clayGroups = 1;      // clay layers of their own drainage, 1 to 6
    bool superposition = false; // combination 2 superposes on combination 1
    bool timeCalc = false;   // consolidation in time
    bool instantLoading = false; // the embankment placed at once (no loading period)
    bool longNames = false;  // every name as long as its record holds
    bool snow = false;
    bool camber = false;
    bool widening = false;   // the levee as an old one inside a widening around it (a typed embankment)

    // Pipe diameters to the 0.1 mm their fields take; a ductile pipe then has a mortar lining, also
    // to 0.1 mm (the first round adds these projects, a lined ductile and a steel pipe in both unit
    // systems).
    bool tenthMmDiameters = false;
    // A pipe of these diameters (mm) in place of the usual ones (0: the usual): a thin steel pipe
    // whose second moment of area has few significant digits at the usual decimals.
    double outerMm = 0, innerMm = 0;
    // Culverts of their own axis (long, short or crowded ones for the side view): each span's
    // block lengths in metres (empty: as Blocks gives them for `spans`), and blocks on ten section
    // definitions whose slabs differ in thickness.
    std::vector<std::vector<double>> axis;
    bool slabsDiffer = false;
    // Crowded figures: many thin soil layers whose settlement curves end together, a long culvert.
    int soilLayers = 0;      // 0: the ground of clayGroups; else that many layers, thin clay among sand
    double blockM = 0;       // 0: the usual blocks; else every block this long (m)
    double soilLayerM = 0;   // with soilLayers: every layer this thick (m) but the base
    bool thinClay = false;   // with soilLayerM: the layers between the top and the base are clay,
                             // each of its own drainage
    // Strip loads entered by hand in place of those made from the embankment: this many strips of
    // 1 m side by side, the last ending at the embankment's right toe.
    int rightStrips = 0;
    // Figures split into parts: the widening's old levee this high (m; 0: 3 m near the toe), its
    // base 17 times as wide; a levee of free shape under a cover layer this thick (m).
    double oldLeveeM = 0;
    double coverM = 0;
    bool longLayerNames = false; // the widening's layers named as long as their record holds
    int wideningLayers = 0;      // the widening around the old levee in this many layers (0: one)
};

// gtest prints a project by its name.
inline void PrintTo(const Project& p, std::ostream* os) { *os << p.name; }

// The span counts the matrix cycles through.
inline constexpr int kSpanCounts[] = {1, 5, 20};
inline constexpr int kHaunchesMm[] = {0, 150, 300};
inline constexpr int kClayGroups[] = {1, 3, 6};

// The rounds of the matrix a run takes: KD4_MATRIX_ROUNDS=<n> (a run looking for faults beyond the
// suite's, not the suite), else 1.
inline int Rounds()
{
    const char* roundsText = std::getenv("KD4_MATRIX_ROUNDS");
    return std::clamp(roundsText ? std::atoi(roundsText) : 1, 1, 50);
}

// The whole matrix: each culvert shape (type, plain or encased) with each haunch it has, the
// other parameters turning at their own strides. Each round after the first turns the parameters
// on further: 6 rounds give 102 projects.
inline std::vector<Project> Projects(int rounds = Rounds())
{
    struct Shape {
        int type;
        bool encased;
        const char* tag;
    };
    const Shape shapes[] = {{culvert::kBox1, false, "box1"},        {culvert::kBox2, false, "box2"},
                            {culvert::kConcretePipe, true, "rc"},    {culvert::kSteelPipe, true, "steelenc"},
                            {culvert::kSteelPipe, false, "steel"},   {culvert::kDuctilePipe, true, "ductenc"},
                            {culvert::kDuctilePipe, false, "duct"}};
    std::vector<Project> all;
    for (int round = 0; round < rounds; ++round) {
        int k = 5 * round;
        for (const Shape& s : shapes) {
            const bool hasHaunch = culvert::IsBox(s.type) || s.encased;
            for (const int haunch : kHaunchesMm) {
                if (!hasHaunch && haunch != 0)
                    continue;
                Project p;
                p.culvertType = s.type;
                p.encased = s.encased;
                p.haunchMm = haunch;
                p.spans = kSpanCounts[(k + haunch / 150) % 3];
                p.jointType = 1 + k % 6;
                p.unitSI = k % 4 != 1;
                p.pilesOutOfOrder = k % 2 == 1;
                p.clayGroups = kClayGroups[(k + 1) % 3];
                p.superposition = k % 3 != 2;
                p.timeCalc = k % 4 != 3;
                p.instantLoading = k % 4 == 1;
                p.longNames = p.spans == 20 || k % 3 == 0;
                p.snow = k % 5 == 2;
                p.camber = k % 2 == 0;
                p.name = std::string(s.tag) + "_h" + std::to_string(haunch) + "_s" + std::to_string(p.spans) + "_j" +
                         std::to_string(p.jointType) + (p.unitSI ? "_si" : "_td") +
                         (round > 0 ? "_r" + std::to_string(round) : "");
                all.push_back(p);
                ++k;
            }
        }
    }
    // Diameters to 0.1 mm: a lined ductile and a bare steel pipe, each in both unit systems.
    for (int i = 0; i < 4; ++i) {
        Project p;
        p.culvertType = i < 2 ? culvert::kDuctilePipe : culvert::kSteelPipe;
        p.tenthMmDiameters = true;
        p.unitSI = i % 2 == 0;
        p.spans = i == 0 || i == 3 ? 5 : 1;
        p.jointType = i == 0 ? joint::kDuctile : i == 3 ? joint::kRubberBellows : joint::kSteelBellows;
        p.clayGroups = 1;
        p.camber = i == 1;
        p.name = std::string(i < 2 ? "ductlined" : "steel") + "_tenth_s" + std::to_string(p.spans) + "_j" +
                 std::to_string(p.jointType) + (p.unitSI ? "_si" : "_td");
        all.push_back(p);
    }
    // A thin steel pipe of 914.5 / 893.7 mm: I of 0.0030186 m⁴, in both unit systems.
    for (int i = 0; i < 2; ++i) {
        Project p;
        p.culvertType = culvert::kSteelPipe;
        p.tenthMmDiameters = true;
        p.outerMm = 914.5;
        p.innerMm = 893.7;
        p.unitSI = i == 1;
        p.spans = i == 0 ? 5 : 1;
        p.jointType = i == 0 ? joint::kSteelBellows : joint::kRubberBellows;
        p.clayGroups = 1;
        p.name = std::string("steelthin_s") + std::to_string(p.spans) + "_j" + std::to_string(p.jointType) +
                 (p.unitSI ? "_si" : "_td");
        all.push_back(p);
    }
    return all;
}

// A few projects of the matrix that together still hold every culvert type, both unit systems,
// 1, 5 and 20 spans: for runs that cannot afford the whole.
inline std::vector<Project> Sample()
{
    std::vector<Project> some;
    std::vector<bool> typeSeen(6, false), spansSeen(3, false), unitSeen(2, false);
    for (const Project& p : Projects()) {
        const int s = int(std::find(std::begin(kSpanCounts), std::end(kSpanCounts), p.spans) - std::begin(kSpanCounts));
        if (typeSeen[std::size_t(p.culvertType)] && spansSeen[std::size_t(s)] && unitSeen[p.unitSI])
            continue;
        typeSeen[std::size_t(p.culvertType)] = spansSeen[std::size_t(s)] = unitSeen[p.unitSI] = true;
        some.push_back(p);
    }
    return some;
}

// Projects whose figures crowd: twenty soil layers, thin clay among them, whose settlement curves
// end together; a widening with its old levee over a culvert of 188 m, with the usual ground and
// with the twenty layers (in both unit systems), and with twenty clay layers of 0.1 m, whose
// settlement-time curves end on one another and on the time axis; the widening with strip loads of
// 1 m at the embankment's right toe, narrower at the figure's scale than the arrowheads.
inline std::vector<Project> CrowdedFigures()
{
    std::vector<Project> crowded;
    for (const Project& base : Projects(1)) {
        if (base.culvertType != culvert::kBox1 || base.haunchMm != 0)
            continue;
        Project p = base;
        p.timeCalc = true;
        p.spans = 5;
        p.soilLayers = 20;
        p.name = "crowded_layers20_s5";
        crowded.push_back(p);
        p.spans = 20;
        p.blockM = 4.7;
        p.widening = true;
        p.soilLayers = 0;
        p.name = "crowded_widening188";
        crowded.push_back(p);
        Project strips = p;
        p.soilLayers = 20;
        p.instantLoading = true;
        p.name = "crowded_widening188_layers20";
        crowded.push_back(p);
        // In traditional units the old levee is drawn smaller than its name.
        p.unitSI = false;
        p.name += "_td";
        crowded.push_back(p);
        p.unitSI = true;
        p.instantLoading = false;
        p.soilLayerM = 0.1;
        p.thinClay = true;
        p.name = "crowded_widening188_clay20x01";
        crowded.push_back(p);

        strips.rightStrips = 3;
        strips.name = "crowded_widening188_strips1m";
        crowded.push_back(strips);
        break;
    }
    return crowded;
}

// Project `base` as `spans` spans alternating between a short one of `shortM` metres in
// `shortBlocks` blocks (first) and a long one of `longM` in three, of culvert `type` (a concrete
// pipe encased), over `piles` piles (as Project::piles has them), in traditional units with long
// names or in SI units with short ones.
inline Project ShortAmongLong(const Project& base, int type, double shortM, int shortBlocks, double longM, int spans,
                              bool si, int piles)
{
    Project q = base;
    q.culvertType = type;
    q.encased = type == culvert::kConcretePipe;
    q.spans = spans;
    q.unitSI = si;
    q.longNames = !si;
    q.piles = piles;
    q.axis.clear();
    // blocks to the millimetre, the last taking what is left
    auto blocks = [](double span, int n) {
        std::vector<double> b(std::size_t(n), std::round(span / n * 1000) / 1000);
        b.back() = std::round((span - b.front() * (n - 1)) * 1000) / 1000;
        return b;
    };
    for (int i = 0; i < spans; ++i)
        q.axis.push_back(i % 2 == 0 ? blocks(shortM, shortBlocks) : blocks(longM, 3));
    return q;
}

// Figures split along the culvert into parts: a widening whose old levee is 0.4, 0.8, 1.1 and 2 m
// high over 188 m of 20 spans, 20 spans of 10 m (also with piles under every joint, without the
// widening) and 3 of 60 m (also over twenty soil layers, its layers' names as long as they hold);
// 2 spans of 90 m and a short span of 1.31 m among longer ones, in traditional units with long
// names, with two piles 19 mm apart and with fifty 1.07 m apart; spans of 0.5 and 30 m
// alternating (and of 0.5 and 10 m over fifty piles spread along them); 20 soil layers of 0.1 m
// under the widening; a levee of free shape 240 m long under a cover layer of 0.5 m, with short
// and with long names.
inline std::vector<Project> SplitFigures()
{
    std::vector<Project> split;
    for (const Project& base : Projects(1)) {
        if (base.culvertType != culvert::kBox1 || base.haunchMm != 0)
            continue;
        Project w = base;
        w.spans = 20;
        w.blockM = 4.7;
        w.widening = true;
        w.unitSI = true;
        for (const double h : {0.4, 0.8, 1.1, 2.0}) {
            w.oldLeveeM = h;
            w.name = "split_widening188_old" + std::to_string(int(h * 10));
            split.push_back(w);
        }
        w.blockM = 0;
        w.oldLeveeM = 0.4;
        w.axis.assign(20, {5.0, 5.0});
        w.name = "split_widening_s20x10_old4";
        split.push_back(w);
        w.spans = 3;
        w.oldLeveeM = 0.8;
        w.axis.assign(3, std::vector<double>(5, 12.0));
        w.name = "split_widening_s3x60_old8";
        split.push_back(w);
        // the old levee a fifth of the levee's height, under twenty soil layers
        w.soilLayers = 20;
        w.name = "split_widening_s3x60_old8_layers20";
        split.push_back(w);
        w.longLayerNames = true;
        w.name += "_long";
        split.push_back(w);
        // the widening in two layers around the small old levee
        w.wideningLayers = 2;
        w.name = "split_widening_s3x60_old8_layers20_wide2";
        split.push_back(w);
        // the same around 2 spans of 90 m, 4 of 45 m and 6 of 30 m, with short layer names, and in
        // traditional units with every name long over 2 spans of 80, 90 and 100 m and 3 of 60 m
        {
            struct Neighbour {
                const char* name;
                int spans;
                std::vector<double> blocks;
                bool si, longNames;
            };
            const Neighbour neighbours[] = {
                {"split_widening_s2x90_old8_layers20_wide2", 2, std::vector<double>(5, 18.0), true, true},
                {"split_widening_s2x80_old8_layers20_wide2_td", 2, std::vector<double>(5, 16.0), false, true},
                {"split_widening_s4x45_old8_layers20_wide2", 4, std::vector<double>(5, 9.0), true, true},
                {"split_widening_s6x30_old8_layers20_wide2", 6, std::vector<double>(3, 10.0), true, true},
                {"split_widening_s3x60_old8_layers20_wide2_short", 3, std::vector<double>(5, 12.0), true, false},
                {"split_widening_s2x90_old8_layers20_wide2_td", 2, std::vector<double>(5, 18.0), false, true},
                {"split_widening_s2x100_old8_layers20_wide2_td", 2, std::vector<double>(5, 20.0), false, true},
                {"split_widening_s3x60_old8_layers20_wide2_td", 3, std::vector<double>(5, 12.0), false, true},
            };
            for (const Neighbour& n : neighbours) {
                Project v = w;
                v.spans = n.spans;
                v.axis.assign(n.spans, n.blocks);
                v.unitSI = n.si;
                v.longLayerNames = n.longNames;
                v.longNames = !n.si;
                v.name = n.name;
                split.push_back(v);
            }
        }
        w.wideningLayers = 0;
        w.longLayerNames = false;
        w.soilLayers = 0;
        // piles under every joint of 20 spans of 10 m; fifty piles 1.07 m apart there
        Project joints = w;
        joints.spans = 20;
        joints.oldLeveeM = 0.4;
        joints.axis.assign(20, {5.0, 5.0});
        for (int j = 1; j < 20; ++j)
            joints.pilesAtM.push_back(10.0 * j);
        joints.widening = false;
        joints.name = "split_s20x10_piles_at_joints";
        split.push_back(joints);
        w.spans = 20;
        w.axis.clear();
        w.blockM = 4.7;
        w.soilLayers = 20;
        w.soilLayerM = 0.1;
        w.name = "split_widening188_layers20x01";
        split.push_back(w);

        Project td = base;
        td.unitSI = false;
        td.longNames = true;
        td.spans = 2;
        td.axis.assign(2, std::vector<double>(5, 18.0));
        td.name = "split_s2x90_td";
        split.push_back(td);
        td.coverM = 0.5;
        td.name = "split_s2x90_cover_td";
        split.push_back(td);
        td.coverM = 0;
        td.spans = 12;
        td.axis = {{2.7}, {7.5, 6.8}, {1.31}, {9.4}, {4.2, 4.0}, {3.35}, {14.3}, {5.5}, {2.9}, {7.7}, {6.15}, {3.8}};
        td.name = "split_short_span_td";
        split.push_back(td);
        // two piles 19 mm apart in a span of 9.4 m among them
        td.pilesAtM = {1.0, 25.0, 25.019, 60.0};
        td.name = "split_short_span_piles19mm_td";
        split.push_back(td);
        td.pilesAtM.clear();
        // fifty piles 1.07 m apart, their row cut at the parts' ends
        td.piles = 50;
        td.name = "split_short_span_piles50_td";
        split.push_back(td);
        td.piles = 3;
        td.spans = 6;
        td.axis.assign(6, {13.0, 13.0, 13.0});
        td.longNames = false;
        td.coverM = 0.5;
        td.name = "split_free240_cover_td";
        split.push_back(td);
        td.longNames = true;
        td.name = "split_free240_cover_long_td";
        split.push_back(td);

        Project mixed = base;
        mixed.spans = 20;
        for (int i = 0; i < 20; ++i)
            mixed.axis.push_back(i % 2 == 0 ? std::vector<double>{0.5} : std::vector<double>{10.0, 10.0, 10.0});
        mixed.name = "split_alternating_0p5_30";
        split.push_back(mixed);
        // short spans of several blocks among long ones: each shares its neighbours' part and scale
        struct Alternating {
            const char* name;
            int type;
            double shortM, longM;
            int shortBlocks, spans;
            bool si;
            int piles;
            bool open = false;
        };
        const Alternating alternating[] = {
            {"split_alternating_rc_0p5x3_30", culvert::kConcretePipe, 0.5, 30, 3, 20, true, 3},
            {"split_alternating_steel_0p3x5_30_td", culvert::kSteelPipe, 0.3, 30, 5, 20, false, 3},
            {"split_alternating_box_1x3_20_td_piles50", culvert::kBox1, 1, 20, 3, 12, false, 50},
            {"split_alternating_steel_1x3_20_piles50", culvert::kSteelPipe, 1, 20, 3, 12, true, 50},
            {"split_alternating_steel_2x3_40", culvert::kSteelPipe, 2, 40, 3, 12, true, 3},
            {"split_alternating_box_0p5x2_30", culvert::kBox1, 0.5, 30, 2, 20, true, 3},
            {"split_alternating_rc_1x2_20_td", culvert::kConcretePipe, 1, 20, 2, 12, false, 3},
            // (and over piles, the reactions' extremes at the culvert's end by a short span's)
            {"split_alternating_steel_2x3_40_piles20", culvert::kSteelPipe, 2, 40, 3, 12, true, 20},
            {"split_alternating_duct_2x2_40_td_piles50", culvert::kDuctilePipe, 2, 40, 2, 12, false, 50},
            // (fifty piles 1.07 m apart under the first spans: the last parts are no remnant)
            {"split_alternating_rc_2x2_20_piles50", culvert::kConcretePipe, 2, 20, 2, 20, true, 50},
            // (open culverts over piles closer than a thickness text is wide: no text stands on one)
            {"split_alternating_u_0p8x5_15_td_piles50", culvert::kBox1, 0.8, 15, 5, 12, false, 50, true},
            {"split_alternating_u2_0p8x5_20_piles20", culvert::kBox2, 0.8, 20, 5, 6, true, 20, true},
        };
        for (const Alternating& a : alternating) {
            Project q = ShortAmongLong(base, a.type, a.shortM, a.shortBlocks, a.longM, a.spans, a.si, a.piles);
            q.open = a.open;
            q.name = a.name;
            split.push_back(q);
        }
        // a box whose first blocks are too short for their thickness texts, over a row of piles 1.07 m
        // apart to its end: the texts of the last block, which has the first's slabs, stand on none
        Project toEnd = ShortAmongLong(base, culvert::kBox1, 0.5, 2, 15, 6, true, 0);
        for (double at = 1.0; at < 46.5; at += 1.07)
            toEnd.pilesAtM.push_back(at);
        toEnd.name = "split_alternating_box_0p5x2_15_piles_to_end";
        split.push_back(toEnd);
        // an open culvert of 2 m spans of five blocks and 20 m ones over fifty piles spread along it, each
        // spacing 1 % longer than the one before: a bottom slab's text set beyond it would lie on a
        // spacing's text
        Project spreadU = ShortAmongLong(base, culvert::kBox1, 2, 5, 20, 12, true, 0);
        spreadU.open = true;
        for (double at = 0.5, step = (132.0 - 1) / (49 + 0.01 * 49 * 48 / 2); spreadU.pilesAtM.size() < 50;
             at += step * (1 + 0.01 * double(spreadU.pilesAtM.size() - 1)))
            spreadU.pilesAtM.push_back(std::round(at * 1000) / 1000);
        spreadU.name = "split_alternating_u_2x5_20_piles_spread";
        split.push_back(spreadU);
        // twenty ductile spans of 4.9 m over fifty piles whose spacings all differ, cut at the parts' ends
        Project ductile = base;
        ductile.culvertType = culvert::kDuctilePipe;
        ductile.spans = 20;
        ductile.unitSI = false;
        ductile.longNames = true;
        ductile.piles = 50;
        ductile.pileSpacingsDiffer = true;
        ductile.axis.assign(20, {4.9});
        ductile.name = "split_ductile_s20x4p9_piles50_differ_td";
        split.push_back(ductile);
        // spans of 0.5 m (five blocks) and 10 m in turn over fifty piles spread along all of them,
        // a spacing cut at every part's end
        Project spread = base;
        spread.spans = 12;
        spread.axis.clear();
        for (int i = 0; i < 12; ++i)
            spread.axis.push_back(i % 2 == 0 ? std::vector<double>(5, 0.1) : std::vector<double>(3, 3.333));
        for (int k = 0; k < 50; ++k)
            spread.pilesAtM.push_back(0.5 + 61.994 * k / 49);
        spread.name = "split_alternating_0p5x5_10_piles50_spread";
        split.push_back(spread);
        break;
    }
    return split;
}

namespace detail {

template <std::size_t N>
inline void Name(char (&buffer)[N], const std::string& utf8)
{
    text::SetText(buffer, text::Cp932(utf8));
}

// `n` full-width digits.
inline std::string Wide(int n)
{
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    const std::string ascii = std::to_string(n);
    std::string wide;
    for (const char c : ascii)
        wide += digits[c - '0'];
    return wide;
}

// A name of the project: the short one, or one that fills a record of `bytes` (CP932, the
// terminator included) with full-width characters.
inline std::string Label(const Project& p, const std::string& shortName, const std::string& filler, int bytes)
{
    if (!p.longNames)
        return shortName;
    std::string s = shortName;
    const int room = (bytes - 1) / 2; // full-width characters that fit
    int chars = int(text::Cp932(s).size()) / 2;
    for (std::size_t i = 0; chars < room; ++chars) {
        // one UTF-8 character of the filler at a time (each three bytes: full-width text)
        s += filler.substr(i, 3);
        i = (i + 3) % filler.size();
    }
    return s;
}

// Block lengths of one span: 1 span of three blocks of 5 m, 5 spans of 6 + 4 m, 20 spans of 3 + 3 m.
inline std::vector<double> Blocks(int spans)
{
    if (spans == 1)
        return {5.0, 5.0, 5.0};
    if (spans <= 5)
        return {6.0, 4.0};
    return {3.0, 3.0};
}

// The blocks of one span of project `p`: the usual ones, or as many of its own length.
inline std::vector<double> BlocksOf(const Project& p)
{
    std::vector<double> blocks = Blocks(p.spans);
    if (p.blockM > 0)
        std::fill(blocks.begin(), blocks.end(), p.blockM);
    return blocks;
}

// The section pages of definition `s` as the section dialog stores them: the stiffness section, the
// coefficient widths, the weight settings and the self-weight section; `end` the thicker end blocks.
inline void Section(const Project& p, int s, bool end, double thicker = 0.0)
{
    const double h = p.haunchMm / 1000.0;
    const KeijyoTateData& a = g_KeijyoTate;
    SectionPage sec{};
    const double more = (end ? 0.1 : 0.0) + thicker;
    if (culvert::IsBox(p.culvertType)) {
        sec.typeCode = p.culvertType == culvert::kBox1 ? sectionpage::stiffness::kBox1 : sectionpage::stiffness::kBox2;
        sec.topThickness = 0.4 + more;
        sec.bottomThickness = 0.45 + more;
        sec.wallThickness = 0.4 + more;
        sec.footingThickness = 0.45 + more;
        sec.middleWallThickness = p.culvertType == culvert::kBox2 ? 0.3 : 0.0;
        double w = 2 * sec.wallThickness + a.innerWidth;
        if (p.culvertType == culvert::kBox2)
            w += sec.middleWallThickness + a.innerWidth2;
        sec.footingWidth = w + 2 * 0.5;
        if (p.open) {
            sec.typeCode =
                p.culvertType == culvert::kBox1 ? sectionpage::stiffness::kU1 : sectionpage::stiffness::kU2;
            sec.topThickness = 0;
            sec.innerWidth1 = a.innerWidth;
            sec.innerWidth2 = p.culvertType == culvert::kBox2 ? a.innerWidth2 : 0.0;
            sec.wallHeight = sec.bottomThickness + a.innerHeight;
            sec.waterLevel = a.innerHeight / 2;
        }
    } else if (p.encased) {
        sec.typeCode = sectionpage::stiffness::kEncasedPipe;
        sec.topThickness = 0.3 + more;
        sec.bottomThickness = 0.35 + more;
        sec.wallThickness = 0.3 + more;
        sec.footingThickness = 0.35 + more;
        sec.haunch = h;
        sec.footingWidth = 2 * sec.wallThickness + a.outerDiameter + 2 * 0.1;
    } else {
        sec.typeCode = sectionpage::stiffness::kPipe;
        sec.footingWidth = a.outerDiameter;
    }
    Name(sec.name, Label(p, end ? "端部" : "標準部", "断面定義", kRecordNameSize));
    SectionPage (&pages)[kSectionPages] = g_KeijyoYoko.page[s];
    pages[sectionpage::kStiffness] = sec;
    SectionPage& coeff = pages[sectionpage::kCoefficient];
    coeff = SectionPage{};
    coeff.autoCalc = 1;
    coeff.typeCode = sec.typeCode;
    coeff.footingWidth = sec.footingWidth;
    coeff.spanLength = Blocks(p.spans)[0];
    coeff.bottomThickness = culvert::IsBox(p.culvertType) ? sec.bottomThickness : 0.0;
    SectionPage& weight = pages[sectionpage::kWeight];
    weight = SectionPage{};
    weight.autoCalc = 1;
    weight.typeCode = sec.typeCode;
    weight.footingWidth = sec.footingWidth;
    SectionPage& self = pages[sectionpage::kSelfWeight];
    self = sec;
    self.autoCalc = 1; // inner haunches counted
    if (p.encased && p.culvertType != culvert::kConcretePipe)
        self.typeCode = s % 2 == 0 ? sectionpage::weight::kEncasedWithPipe : sectionpage::weight::kEncasedInner;
    for (SectionPage& page : pages)
        std::copy(std::begin(sec.name), std::end(sec.name), page.name);
}

// The ground: a sand layer down to the foundation, then `clayGroups` clay layers, each of another
// drainage than the one above or parted from it by sand, thinner the deeper they lie, on a sand
// base; the curves every method needs.
inline void Ground(const Project& p, double f)
{
    SoilData& s = g_Soil;
    int n = 0;
    double depth = 0.0;
    auto layer = [&](int kind, double thickness, int method, int drainage) {
        depth += thickness;
        s.soilKind[n] = kind;
        s.depth[n] = depth;
        s.unitWeightWet[n] = (kind == 1 ? 18.0 : 16.5) * f;
        s.unitWeightSat[n] = (kind == 1 ? 19.0 : 17.0) * f;
        s.eMethodSokuji[n] = s.eMethodTate[n] = 1;
        s.nSokuji[n] = s.nTate[n] = kind == 1 ? 12 : 3;
        s.eSokuji[n] = (kind == 1 ? 8400.0 : 2100.0) * f;
        s.eTate[n] = (kind == 1 ? 16800.0 : 4200.0) * f;
        if (kind == 2) {
            s.chinkaMethod[n] = method;
            s.drainage[n] = drainage;
            s.elogpNo[n] = 1 + n % 2;
            s.logMvNo[n] = 1;
            s.logCvNo[n] = 1 + n % 2;
            s.cc[n] = 0.35 + 0.05 * n;
        }
        ++n;
    };
    layer(1, 1.5, 0, 0);
    for (int g = 0; g < p.clayGroups; ++g) {
        if (g == 2)
            layer(1, 1.0, 0, 0);
        layer(2, 3.0 - 0.4 * g, 1 + g % 3, 1 + g % 2);
    }
    layer(1, 4.0, 0, 0);
    if (p.soilLayers > 0) {
        // In place of the groups: thin clay layers, each of its own drainage between thinner sand.
        for (int i = 0; i < n; ++i)
            s.chinkaMethod[i] = s.drainage[i] = s.elogpNo[i] = s.logMvNo[i] = s.logCvNo[i] = 0;
        n = 0;
        depth = 0.0;
        layer(1, p.soilLayerM > 0 ? p.soilLayerM : 1.5, 0, 0);
        for (int i = 1; i + 1 < std::min(p.soilLayers, kMaxSoilLayers - 1); ++i)
            if (p.soilLayerM > 0)
                layer(p.thinClay ? 2 : 1, p.soilLayerM, 1, 1 + i % 2);
            else if (i % 2 == 1)
                layer(2, 0.3 + 0.1 * (i % 3), 1, 1 + (i / 2) % 2);
            else
                layer(1, 0.2, 0, 0);
        layer(1, 4.0, 0, 0);
    }
    s.layerCount = n;
    s.foundationDepth = p.soilLayerM > 0 ? 15 * p.soilLayerM : 1.5;
    s.depthSokuji = s.depthChinka = s.depthTate = depth;
    s.waterDepth = 1.0;

    const std::string clay = Label(p, "粘土", "沖積粘性土層", kCurveNameSize);
    const double e1[] = {1.85, 1.78, 1.66, 1.52, 1.38, 1.25}, e2[] = {2.4, 2.28, 2.1, 1.9, 1.7, 1.52};
    const double mv[] = {3.2e-3, 2.1e-3, 1.2e-3, 6.5e-4, 3.3e-4, 1.6e-4};
    const double cv[] = {180.0, 140.0, 100.0, 75.0, 60.0, 50.0};
    const double soft = 1.0 + 0.08 * (p.jointType - 1); // the curves differ from project to project
    for (int c = 0; c < 2; ++c) {
        for (CurveData* table : {g_ElogP, g_LogMv, g_LogCv}) {
            CurveData& curve = table[c];
            curve = DefaultCurve();
            curve.curveId = c + 1;
            curve.interp = c == 0 ? 1 : 2;
            Name(curve.curveName, clay + Wide(c + 1));
            for (int k = 0; k < 6; ++k) {
                curve.curveP[k] = 10.0 * std::pow(2.0, k) * f;
                if (table == g_ElogP)
                    curve.curveValue[k] = (c == 0 ? e1[k] : e2[k]) * (0.9 + 0.1 * soft);
                else if (table == g_LogMv)
                    curve.curveValue[k] = mv[k] * (1.0 + c) * soft / f;
                else
                    curve.curveValue[k] = cv[k] * (1.0 - 0.3 * c) / soft;
            }
        }
    }
}

// The project's basic data and title.
inline void BasicData(const Project& p)
{
    KihonData& k = g_Kihon;
    k.culvertType = p.culvertType;
    k.jointType = g_Tugite.jointType = p.jointType;
    k.dakuInputMode = 1;
    k.camber = p.camber ? 1 : 0;
    k.snowDepth = p.snow ? 0.8 : 0.0;
    Name(k.title, Label(p, "樋門 " + p.name, "柔構造樋門詳細設計", kTitleSize));
}

// The axis and its blocks: the end blocks of the culvert on the second section.
inline void Axis(const Project& p)
{
    KeijyoTateData& a = g_KeijyoTate;
    a.innerWidth = 2.0;
    a.innerWidth2 = 1.5;
    a.innerHeight = 2.0;
    a.outerDiameter = p.culvertType == culvert::kDuctilePipe ? 0.842 : 1.2;
    a.innerDiameter = p.culvertType == culvert::kDuctilePipe ? 0.8 : p.culvertType == culvert::kSteelPipe ? 1.176 : 1.0;
    if (p.tenthMmDiameters) {
        // as the axis dialog stores 1048.7 mm and the like
        const bool ductile = p.culvertType == culvert::kDuctilePipe;
        a.outerDiameter = (ductile ? 1048.7 : 1219.3) / 1000.0;
        a.innerDiameter = (ductile ? 1000.3 : 1195.5) / 1000.0;
        a.mortarThickness = ductile ? 12.3 / 1000.0 : 0.0;
    }
    if (p.outerMm > 0) {
        a.outerDiameter = p.outerMm / 1000.0;
        a.innerDiameter = p.innerMm / 1000.0;
    }
    if (culvert::IsBox(p.culvertType))
        a.topHaunchWidth = a.topHaunchHeight = a.bottomHaunchWidth = a.bottomHaunchHeight = p.haunchMm / 1000.0;
    a.waterLevelNormal = culvert::IsBox(p.culvertType) ? 0.6 : 0.3;
    a.waterLevelSeismic = culvert::IsBox(p.culvertType) ? 1.2 : 0.5;
    a.spanCount = p.spans;
    for (int i = 0; i < p.spans; ++i) {
        const std::vector<double> blocks = p.axis.empty() ? BlocksOf(p) : p.axis[std::size_t(i)];
        const int nb = int(blocks.size());
        a.blockCount[i] = nb;
        for (int b = 0; b < nb; ++b) {
            a.blockLength[i][b] = blocks[std::size_t(b)];
            a.blockSection[i][b] = (i == 0 && b == 0) || (i == p.spans - 1 && b == nb - 1) ? 1
                                   : p.slabsDiffer                                       ? 2 + (i + b) % 8
                                                                                         : 0;
        }
        Name(a.spanName[i], Label(p, "第" + std::to_string(i + 1) + "径間", "函渠部", kRecordNameSize));
    }
}

// The span setting as the axis dialog leaves it, and the culvert's whole length.
inline SpanLayout SpanSetting(double& length)
{
    const SpanLayout layout = SpansOf(g_KeijyoTate);
    g_TateModel.spanCount = layout.count;
    std::copy(std::begin(layout.length), std::end(layout.length), g_TateModel.spanLength);
    length = 0.0;
    for (int i = 0; i < layout.count; ++i)
        length += layout.length[i];
    return layout;
}

inline void Sections(const Project& p)
{
    theApp.m_danmenCount = p.slabsDiffer ? kMaxSections : 2;
    Section(p, 0, false);
    Section(p, 1, true);
    for (int s = 2; s < theApp.m_danmenCount; ++s)
        Section(p, s, false, 0.02 * (s - 1));
}

// A levee over the culvert, 4 m high with slopes of 2:1 and a raised crest of 1.5 m carrying
// traffic; the culvert starts `start` inside its toe, the levee `base` long.
inline void Levee(const Project& p, double f, double start, double base)
{
    MoridoData& m = g_Morido;
    m.settingMode = 0;
    m.timeCalc = p.timeCalc ? 1 : 0;
    m.loadDays = p.timeCalc && !p.instantLoading ? 60.0 : 0.0;
    m.offset = -start;
    m.layerCount = 2;
    const double xs0[] = {0, 8, base - 8, base, 0}, ys0[] = {0, 4, 4, 0, 0};
    const double xs1[] = {8, 9.5, base - 9.5, base - 8, 8}, ys1[] = {4, 5.5, 5.5, 4, 4};
    for (int l = 0; l < 2; ++l) {
        MoridoLayer& layer = m.layer[l];
        std::copy_n(l == 0 ? xs0 : xs1, 5, layer.x);
        std::copy_n(l == 0 ? ys0 : ys1, 5, layer.y);
        layer.unitWeight = (l == 0 ? 18.0 : 19.0) * f;
        layer.chinkaFlag = 1;
        Name(layer.layerName, Label(p, l == 0 ? "盛土" : "嵩上げ盛土", "築堤土", kMoridoLayerNameSize));
    }
    m.layer[1].surcharge[1] = 10.0 * f;
    if (p.widening) {
        // A small old levee 3 m high near the widening's toe, its crest narrower than its name.
        m.settingMode = 1;
        m.moridoType = 2;
        const double h = p.oldLeveeM > 0 ? p.oldLeveeM : 3, w = p.oldLeveeM > 0 ? 17 * h : 10;
        const double old[] = {6, 6 + w * 0.4, 6 + w * 0.6, 6 + w, 0}, oldY[] = {0, h, h, 0, 0};
        std::copy_n(old, 5, m.layer[0].x);
        std::copy_n(oldY, 5, m.layer[0].y);
        std::copy_n(xs0, 5, m.layer[1].x);
        std::copy_n(ys0, 5, m.layer[1].y);
        std::fill(std::begin(m.layer[1].surcharge), std::end(m.layer[1].surcharge), 0.0);
        Name(m.layer[0].layerName, p.longLayerNames ? "築堤盛土第１層（砂質" : "旧堤");
        Name(m.layer[1].layerName, p.longLayerNames ? "築堤盛土第２層（砂質" : "拡幅盛土");
        // the widening in thin level layers, one over the other, each named as long as it holds
        const int n = std::clamp(p.wideningLayers, 0, kMaxMoridoLayers - 1);
        for (int k = 0; k < n; ++k) {
            MoridoLayer& layer = m.layer[1 + k];
            const double y0 = 4.0 * k / n, y1 = 4.0 * (k + 1) / n;
            const double xs[] = {2 * y0, 2 * y1, base - 2 * y1, base - 2 * y0, 2 * y0}, ys[] = {y0, y1, y1, y0, y0};
            std::fill(std::begin(layer.x), std::end(layer.x), 0.0);
            std::fill(std::begin(layer.y), std::end(layer.y), 0.0);
            std::copy_n(xs, 5, layer.x);
            std::copy_n(ys, 5, layer.y);
            std::fill(std::begin(layer.surcharge), std::end(layer.surcharge), 0.0);
            layer.unitWeight = 19.0 * f;
            layer.chinkaFlag = 1;
            Name(layer.layerName, "築堤盛土第" + Wide(k + 2) + "層（砂質土）");
        }
        if (n > 0)
            m.layerCount = 1 + n;
    }
    if (p.coverM > 0) {
        // A free shape: the levee's body, and a cover layer over its crest.
        m.layerCount = 2;
        const double c = p.coverM;
        const double body[] = {0, 8, base - 8, base, 0}, bodyY[] = {0, 4, 4, 0, 0};
        const double cover[] = {8, base - 8, base - 8 - 2 * c, 8 + 2 * c, 8, 0, 0, 0, 0};
        const double coverY[] = {4, 4, 4 - c, 4 - c, 4, 0, 0, 0, 0};
        for (MoridoLayer& layer : m.layer) {
            std::fill(std::begin(layer.x), std::end(layer.x), 0.0);
            std::fill(std::begin(layer.y), std::end(layer.y), 0.0);
            std::fill(std::begin(layer.surcharge), std::end(layer.surcharge), 0.0);
        }
        std::copy_n(body, 5, m.layer[0].x);
        std::copy_n(bodyY, 5, m.layer[0].y);
        std::copy_n(cover, 9, m.layer[1].x);
        std::copy_n(coverY, 9, m.layer[1].y);
        Name(m.layer[0].layerName, "築堤盛土第１層（砂質"); // all its record holds
        Name(m.layer[1].layerName, "第２層");
    }
}

// Strip loads made from the embankment by the calculation, unless entered by hand.
inline void StripLoads(const Project& p, double f, double base)
{
    g_Load.widthB = 10.0;
    g_Load.depth2b = 20.0;
    g_Load.depthL = 30.0;
    g_Load.loadCount = 0;
    for (int i = 0; i < p.rightStrips; ++i) {
        const int n = g_Load.loadCount++;
        g_Load.loadStart[n] = base - p.rightStrips + i;
        g_Load.loadEnd[n] = g_Load.loadStart[n] + 1.0;
        g_Load.loadIntensity[n] = (10.0 + 5.0 * i) * f;
        Name(g_Load.loadName[n], Label(p, "帯状荷重" + Wide(i + 1), "載荷", kLoadNameSize));
    }
}

// Check positions: the embankment's toes, the culvert's ends and joints, the single span's
// quarters.
inline void CheckPositions(const Project& p, const SpanLayout& layout, double start, double base)
{
    KentouData& kt = g_Kentou;
    std::vector<double> xs = {0.0};
    double x = start;
    xs.push_back(x);
    for (int i = 0; i < layout.count; ++i) {
        if (layout.count == 1)
            for (int q = 1; q < 4; ++q)
                xs.push_back(x + layout.length[i] * q / 4);
        x += layout.length[i];
        xs.push_back(x);
    }
    xs.push_back(base);
    kt.posCount = int(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        kt.position[i] = xs[i];
        Name(kt.posName[i], Label(p, "No." + std::to_string(i + 1), "検討位置（継手部）", kKentouNameSize));
    }
}

// Pile i of a row of many: 1 m from the culvert's start, then 1.07 m apart, or 1.01 m, 1.02 m and on.
inline double RowPileAtM(const Project& p, int i)
{
    return 1.0 + (p.pileSpacingsDiffer ? i + 0.005 * i * (i + 1) : 1.07 * i);
}

// Piles under the first, the middle and the last span (the last one by the end), or a row of
// them in short spacings, each in the span it falls in; entered in that order or not.
inline void Piles(const Project& p, const SpanLayout& layout, double f)
{
    YaitaData& y = g_Yaita;
    const int middle = (p.spans + 1) / 2;
    std::vector<std::pair<int, double>> piles = {
        {1, 1.0}, {middle, layout.length[middle - 1] / 2}, {p.spans, layout.length[p.spans - 1] - 0.3}};
    if (p.piles == 0)
        piles.clear();
    if (p.piles > 3) {
        piles.clear();
        int span = 0;
        double spanStart = 0.0;
        for (int i = 0; i < std::min(p.piles, kMaxPiles); ++i) {
            const double at = RowPileAtM(p, i);
            while (span + 1 < layout.count && at >= spanStart + layout.length[span])
                spanStart += layout.length[span++];
            piles.push_back({span + 1, at - spanStart});
        }
    }
    if (!p.pilesAtM.empty()) {
        piles.clear();
        for (const double at : p.pilesAtM) {
            int span = 0;
            double spanStart = 0.0;
            while (span + 1 < layout.count && at >= spanStart + layout.length[span])
                spanStart += layout.length[span++];
            piles.push_back({span + 1, at - spanStart});
        }
    }
    if (p.pilesOutOfOrder)
        std::reverse(piles.begin(), piles.end());
    y.pileCount = int(piles.size());
    for (YaitaSide* side : {&y.normal, &y.seismic}) {
        const double e = side == &y.normal ? 1.0 : 1.5;
        for (int i = 0; i < y.pileCount; ++i) {
            side->pileSpan[i] = piles[std::size_t(i)].first;
            side->pilePos[i] = piles[std::size_t(i)].second;
            side->pileKh[i] = 2.0e4 * e * f;
            side->pileKv[i] = 6.0e4 * e * f;
            side->pileKr[i] = 800.0 * e * f;
        }
    }
}

// Joints: the auxiliary input of their type, or the springs where the type has none.
inline void Joints(const Project& p, double f)
{
    const KihonData& k = g_Kihon;
    TugiteData& t = g_Tugite;
    for (int j = 0; j + 1 < p.spans; ++j) {
        t.bellows[j] = {k.youngSteel, 1.35 + 0.01 * j, 0.006, 3, 0.05, 0.045, 0.35};
        // (the later projects with a bellows of 1.2 m, whose bending spring is below 1)
        t.rubber[j] = {p.tenthMmDiameters ? 1.2 : 1200.0, 2 + j % 2};
        t.prestrained[j] = {1.2, 0.9, 1.0, 0.7, 150.0 * f, 60.0 * f, 0.08, 0.05};
        t.ductile[j] = {0.8, 0.15, k.youngDuctile, 0.03};
        if (!joint::HasSpringInput(p.jointType)) {
            t.spring[joint::kAxial][j] = 5.0e4 * f;
            t.spring[joint::kShear][j] = 1.0e5 * f;
            t.spring[joint::kBending][j] = 2.0e5 * f;
        }
    }
    if (p.spans > 2)
        t.spring[joint::kBendAngle][1] = 0.2;
}

// Camber raising the middle.
inline void Camber(const Project& p, double length)
{
    if (p.camber) {
        g_TateHeni.camberCount = 3;
        const double pos[] = {0.0, length / 2, length}, value[] = {0.02, 0.06, 0.02};
        std::copy_n(pos, 3, g_TateHeni.camberPos);
        std::copy_n(value, 3, g_TateHeni.camberValue);
    }
}

// Options: ten divisions per span, the extremes of each span marked on every other project.
inline void Options(const Project& p, const SpanLayout& layout)
{
    TateOptionData& o = g_TateOption;
    for (int i = 0; i < p.spans; ++i) {
        o.divisionCount[i] = 10;
        o.forcePoint[i][0] = layout.length[i] / 2;
    }
    o.spanMaxDisp = o.spanMaxMoment = o.spanMaxAxial = o.spanMaxShear = o.spanMaxReaction = p.camber ? 1 : 0;
    o.axialMode = 1;
}

// The stress check of the box spans: the section of the standard blocks.
inline void BoxStressSections(const Project& p)
{
    const KeijyoTateData& a = g_KeijyoTate;
    if (culvert::IsBox(p.culvertType))
        for (int i = 0; i < p.spans; ++i) {
            KukeiSection& c = g_Kukei.section[i];
            const SectionPage& sec = g_KeijyoYoko.page[0][0];
            c.memberWidth = sec.footingWidth;
            c.memberHeight = a.innerHeight + sec.topThickness + sec.bottomThickness;
            c.flangeThickness1 = sec.topThickness;
            c.flangeThickness2 = sec.bottomThickness;
            c.webWidth1 = c.webWidth2 = 2 * sec.wallThickness;
            c.barTop1 = {19, 20, 80.0};
            c.barBottom1 = {22, 20, 80.0};
        }
}

// 縦方向データ自動作成: self weight, water and snow as case 1, the subgrade reaction, the joint
// springs.
inline void AutomaticLongitudinalData(const Project& p)
{
    const KihonData& k = g_Kihon;
    const KeijyoTateData& a = g_KeijyoTate;
    TateOptionData& o = g_TateOption;
    TugiteData& t = g_Tugite;
    MakeTateLoadAuto(k, a, g_KeijyoYoko, g_TateLoad);
    AddBlockEndPoints(a, o);
    CalcTateVal(k, g_Soil, a, g_KeijyoYoko, g_TateVal, o.kvSpanMode, g_TateValResult);
    if (JointsComputed(k, p.spans))
        MakeJointSprings(k, a, g_KeijyoYoko, p.spans, t);
}

// Case 2: the embankment's load on every span; case 3: the gate house on the first span and a
// moment at the last one. Combination 2 takes cases 1 and 2, combination 3 all three.
inline void LoadCases(const Project& p, const SpanLayout& layout, double f)
{
    TateLoadData& tl = g_TateLoad;
    for (const bool seismic : {false, true}) {
        TateLoadList* lists = seismic ? tl.listE : tl.listN;
        const double e = seismic ? 1.3 : 1.0;
        for (int i = 0; i < p.spans; ++i) {
            TateLoadSpan& span = lists[1].span[i];
            lists[1].loadCount[i] = 1;
            span.loadType[0] = 4;
            span.loadValue[3][0] = 0.0;
            span.loadValue[4][0] = layout.length[i];
            span.loadValue[5][0] = (60.0 + 4.0 * (i % 3)) * e * f;
            span.loadValue[6][0] = (64.0 + 4.0 * ((i + 1) % 3)) * e * f;
            Name(span.loadName[0], Label(p, "土被り荷重", "鉛直土圧", kRecordNameSize));
        }
        TateLoadSpan& first = lists[2].span[0];
        lists[2].loadCount[0] = 1;
        first.loadType[0] = 2;
        first.loadValue[1][0] = 180.0 * e * f;
        first.loadValue[3][0] = std::min(2.5, layout.length[0]);
        Name(first.loadName[0], Label(p, "操作台", "機側操作台", kRecordNameSize));
        const int last = p.spans - 1;
        TateLoadSpan& end = lists[2].span[last];
        const int n = lists[2].loadCount[last]++;
        end.loadType[n] = 3;
        end.loadValue[2][n] = 120.0 * e * f;
        end.loadValue[3][n] = layout.length[last] / 2;
        Name(end.loadName[n], Label(p, "端部モーメント", "門柱", kRecordNameSize));
    }
    for (int c = 1; c < kLoadCases; ++c)
        for (int l = 0; l <= c; ++l)
            tl.includeN[c][l] = tl.includeE[c][l] = 1;
    tl.caseModeN[1] = tl.caseModeE[1] = p.superposition ? 2 : 1;
    tl.caseModeN[2] = tl.caseModeE[2] = 1;
    const char* names[] = {"完成時", "供用時", "施工時"};
    for (int c = 0; c < kLoadCases; ++c) {
        Name(tl.nameN[c], Label(p, std::string(names[c]) + "常時", "ケース", kRecordNameSize));
        Name(tl.nameE[c], Label(p, std::string(names[c]) + "地震時", "ケース", kRecordNameSize));
    }
}

} // namespace detail

// The records of project `p`, from a new project on, completed by the automatic longitudinal data.
inline void Build(const Project& p)
{
    using namespace detail;
    CKd4Doc().OnNewDocument();
    g_Kihon.unitSI = p.unitSI ? 1 : 0;
    theApp.ResetInputRecords(); // the defaults of the unit system
    const double f = p.unitSI ? 1.0 : 0.1; // kN to tf, for the forces the user enters
    BasicData(p);
    Axis(p);
    double length = 0.0;
    const SpanLayout layout = SpanSetting(length);
    Sections(p);
    Ground(p, f);
    const double start = 3.0, base = length + 2 * start;
    Levee(p, f, start, base);
    StripLoads(p, f, base);
    CheckPositions(p, layout, start, base);
    Piles(p, layout, f);
    Joints(p, f);
    Camber(p, length);
    Options(p, layout);
    BoxStressSections(p);
    AutomaticLongitudinalData(p);
    LoadCases(p, layout, f);
}

// Project `p` as its dialogs take it: its rubber bellows' diameters in metres, the joint springs
// the automatic longitudinal data make.
inline void BuildAsDialogsTake(const Project& p)
{
    Build(p);
    for (RubberBellowsInput& r : g_Tugite.rubber)
        if (r.nominalDiameter > 10.0)
            r.nominalDiameter /= 1000.0;
    if (JointsComputed(g_Kihon, p.spans))
        MakeJointSprings(g_Kihon, g_KeijyoTate, g_KeijyoYoko, p.spans, g_Tugite);
}

// Calculates the project built, as the calculation command of everything does: the input checks
// pass without a question, the sections' weights are taken again, the engine runs. False when a
// check stops it or a combination fails.
inline bool Calculate()
{
    if (CheckCalcInput(1).kind != InputVerdict::Kind::kOk)
        return false;
    theApp.ClearResults();
    ZeroRecord(g_TateCaseStatus);
    RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
    CalcMain(1);
    for (const auto& state : g_TateCaseStatus)
        for (const auto& combination : state)
            for (const int failed : combination)
                if (failed != 0)
                    return false;
    return true;
}

} // namespace matrix
