// The single load cases' figures of the design model (LoadUnitLoadDisp-<case>-<state>.dxf) of the
// generated projects, with the earth load of 盛土荷重追加, handed over through the exchange files:
// each distributed load is drawn at its own value on each side of every breakpoint, summed only
// where loads overlap, to the one scale of its sign (the largest value at the figure's load height).
#include "main/engine/EmbankmentLoads.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "platform/dxf/DxfRecorder.h"
#include "platform/messages/MessageService.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "tests/report/chapters/HandedProject.h"
#include "tests/support/ProjectMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kHeight = 29, kWidth = 160, kMargin = 4;
constexpr double kAxis = kHeight * 0.5, kLoadHeight = (kHeight - 6) * 0.5;
constexpr double kNear = 1e-5; // m: positions closer than this are one point

struct Load {
    double xs, xe, qs, qe; // from the culvert's left end, xs < xe
    double At(double x) const { return qs + (qe - qs) * (x - xs) / (xe - xs); }
};

// The trapezoids of one case as the project holds them, of one sign.
std::vector<Load> CaseLoads(const TateLoadList& list, bool positive)
{
    std::vector<Load> loads;
    double start = 0;
    for (int s = 0; s < ModelSpans(g_TateModel); ++s) {
        const TateLoadSpan& span = list.span[s];
        for (int k = 0; k < Bounded(list.loadCount[s], kMaxSpanLoads); ++k) {
            const double q1 = span.loadValue[5][k], q2 = span.loadValue[6][k];
            if (span.loadType[k] != 4 || !(positive ? q1 > 0 || q2 > 0 : q1 < 0 || q2 < 0))
                continue;
            Load l{start + span.loadValue[3][k], start + span.loadValue[4][k], q1, q2};
            if (l.xe < l.xs)
                l = {l.xe, l.xs, l.qe, l.qs};
            loads.push_back(l);
        }
        start += g_TateModel.spanLength[s];
    }
    return loads;
}

// The load just right (after) or just left (before) of x: the sum of the loads that go on there.
double Side(const std::vector<Load>& loads, double x, bool after)
{
    double q = 0;
    for (const Load& l : loads)
        if (after ? l.xs - kNear <= x && x < l.xe - kNear : l.xs + kNear < x && x <= l.xe + kNear)
            q += l.At(x);
    return q;
}

struct Piece {
    double x1, x2; // m
    double q1, q2; // the load drawn at its ends, in the figure's height
};

// The distributed loads' pieces in the order drawn: a base on the axis, then its top over the same
// ends (the axis itself comes first and is no piece).
std::vector<Piece> DrawnPieces(const DxfLog& log, double sx)
{
    const std::vector<DxfCall> lines = log.Calls("DrawLine");
    std::vector<Piece> pieces;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<double>& b = lines[i].args;
        const std::vector<double>& t = lines[i + 1].args;
        if (b[1] != kAxis || b[3] != kAxis || !(b[2] > b[0]) || t[0] != b[0] || t[2] != b[2])
            continue;
        pieces.push_back({(b[0] - kMargin) / sx, (b[2] - kMargin) / sx, t[1] - kAxis, t[3] - kAxis});
        ++i;
    }
    return pieces;
}

// The pieces the loads of one sign make, between their merged ends, at the figure's height.
std::vector<Piece> ExpectedPieces(const std::vector<Load>& loads)
{
    std::vector<double> ends;
    for (const Load& l : loads) {
        ends.push_back(l.xs);
        ends.push_back(l.xe);
    }
    std::sort(ends.begin(), ends.end());
    std::vector<double> breaks;
    for (const double x : ends)
        if (breaks.empty() || x - breaks.back() >= kNear)
            breaks.push_back(x);
    std::vector<Piece> pieces;
    double largest = 0;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        pieces.push_back({breaks[i], breaks[i + 1], Side(loads, breaks[i], true), Side(loads, breaks[i + 1], false)});
        largest = std::max({largest, std::fabs(pieces.back().q1), std::fabs(pieces.back().q2)});
    }
    for (Piece& p : pieces) {
        p.q1 *= kLoadHeight / largest;
        p.q2 *= kLoadHeight / largest;
    }
    return pieces;
}

TEST(CaseLoadFigureMatrix, EachLoadIsDrawnAtItsOwnValueAtEveryBreakpoint)
{
    int figures = 0, breakpoints = 0;
    for (const matrix::Project& p : matrix::Projects()) {
        SCOPED_TRACE(p.name);
        handed::HandedProject project;
        msg::Recorder messages;
        matrix::Build(p);
        // Case 2 of the earthquake state holds the earth load as 盛土荷重追加 makes it: trapezoids
        // that meet where the embankment's slopes change and at the span ends.
        MoridoData embankment = g_Morido;
        for (int i = 0; i < Bounded(embankment.layerCount, kMaxMoridoLayers); ++i)
            embankment.layer[i].chinkaFlag = 1;
        g_TateLoad.listE[1] =
            embload::MakeEmbankmentLoads(embankment, embload::kAlphaOne, g_TateModel, g_KeijyoTate, g_KeijyoYoko).list;
        ASSERT_TRUE(project.ReadInput());
        const double sx = (kWidth - 2 * kMargin) / out1::GetTotalLength();

        for (int state = 1; state <= 2; ++state)
            for (int c = 1; c <= kLoadCases; ++c) {
                const TateLoadList& list = state == 1 ? g_TateLoad.listN[c - 1] : g_TateLoad.listE[c - 1];
                std::vector<Piece> expected = ExpectedPieces(CaseLoads(list, true));
                for (const Piece& q : ExpectedPieces(CaseLoads(list, false)))
                    expected.push_back(q);
                DxfRecording recording;
                Vertical_Chart::DrawCaseLoadFigure(c, state, kHeight, kWidth);
                ASSERT_EQ(recording.Count(), 1u);
                const std::vector<Piece> drawn = DrawnPieces(recording.Last(), sx);
                ++figures;
                const std::string what = "case " + std::to_string(c) + " state " + std::to_string(state);
                ASSERT_EQ(drawn.size(), expected.size()) << what;
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    const Piece &d = drawn[i], &e = expected[i];
                    EXPECT_NEAR(d.x1, e.x1, 1e-6) << what << " piece " << i;
                    EXPECT_NEAR(d.x2, e.x2, 1e-6) << what << " piece " << i;
                    EXPECT_NEAR(d.q1, e.q1, 1e-6) << what << " after " << e.x1 << " m";
                    EXPECT_NEAR(d.q2, e.q2, 1e-6) << what << " before " << e.x2 << " m";
                    breakpoints += 2;
                }
            }
    }
    EXPECT_GT(figures, 0);
    EXPECT_GT(breakpoints, 100);
}

// 盛土荷重追加 on the generated projects: where a span ends inside the embankment and the section is
// the same on both sides, the soil load ending there and the one starting the next span are one load
// at one point, and print as one value (at the load table's 3 decimals), whichever slope the joint
// falls on.
TEST(CaseLoadFigureMatrix, ALoadAtASpanJointPrintsOneValueOnBothSides)
{
    int joints = 0;
    for (const matrix::Project& p : matrix::Projects()) {
        SCOPED_TRACE(p.name);
        handed::HandedProject project;
        matrix::Build(p);
        // Joints all along the slopes: the culvert's start moved from the embankment's toe inwards in
        // steps, over more than a span.
        for (int shift = 0; shift < 100; ++shift) {
            MoridoData embankment = g_Morido;
            embankment.offset = -0.0737 * shift;
            const TateLoadList list = embload::MakeEmbankmentLoads(embankment, embload::kAlphaOne, g_TateModel,
                                                                   g_KeijyoTate, g_KeijyoYoko)
                                          .list;
            double x = 0;
            for (int s = 0; s + 1 < ModelSpans(g_TateModel); ++s) {
                x += g_TateModel.spanLength[s];
                if (embload::WidthAt(x, false, g_KeijyoTate, g_KeijyoYoko) !=
                    embload::WidthAt(x, true, g_KeijyoTate, g_KeijyoYoko))
                    continue;
                const TateLoadSpan &left = list.span[s], &right = list.span[s + 1];
                const int last = list.loadCount[s] - 1;
                if (last < 0 || list.loadCount[s + 1] == 0)
                    continue;
                // the soil loads (the first pass) ending at the joint and starting from it
                int l = -1, r = -1;
                for (int k = 0; k <= last; ++k)
                    if (std::fabs(left.loadValue[4][k] - g_TateModel.spanLength[s]) < 1e-9 && l < 0)
                        l = k;
                for (int k = 0; k < list.loadCount[s + 1]; ++k)
                    if (right.loadValue[3][k] == 0.0 && r < 0)
                        r = k;
                if (l < 0 || r < 0)
                    continue;
                ++joints;
                EXPECT_EQ(UnitKeta::FormatFixed(left.loadValue[6][l], 5, 3), UnitKeta::FormatFixed(right.loadValue[5][r], 5, 3))
                    << "joint " << s + 1 << "～" << s + 2 << " shifted " << shift;
            }
        }
    }
    EXPECT_GT(joints, 1000);
}

} // namespace
