// The strip-load figure and the settlement diagrams under the embankment section.
#include "report/figures/Danmenzu.h"

#include "report/core/CalcCommon.h"
#include "report/core/CommonHari.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "report/figures/EmbankmentSection.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"
#include "report/figures/dispDanmen.h"

#include <algorithm>
#include <cmath>

namespace Danmenzu {

namespace {

constexpr int kMaxDiagramSteps = 10000;
// Samples of the yield displacement per span (a span of 200 m at 1 mm).
constexpr long kMaxSamples = 200000;

std::unique_ptr<DxfDrawing> NewGroundDrawing(double height, double width)
{
    auto drawing = dxf::NewDrawing();
    figure::CopySettings(*drawing);
    drawing->SetExtent(0, 0);
    drawing->SetExtent(width, height);
    drawing->PrintBox(width, height); // printed as drawn, or as the figure says
    return drawing;
}

void Text(DxfDrawing& d, double x, double y, const std::string& text, int vAlign, int hAlign)
{
    const double h = d.TextHeight();
    Jijyu::DrawTextAligned(d, x, y, text, h, vAlign, hAlign);
}

// The first multiple of step strictly above a, found by adding step as the figures always have
// (so 0.15 stays 0.15 with steps of 0.05); values far beyond any range end in closed form.
double RangeAbove(double a, double step)
{
    double r = step;
    for (int i = 0; a >= r && i < kMaxDiagramSteps; ++i)
        r += step;
    if (a >= r)
        r = step * (std::floor(a / step) + 1);
    return r;
}

// The graph frame under the section, from x 10 to width - 10 and 40 high below gt.
void DrawGraphFrame(DxfDrawing& d, double width, double gt)
{
    d.SetColor(1);
    d.DrawLine(10, gt, width - 10, gt);
    d.DrawLine(10, gt - 40, width - 10, gt - 40);
    d.DrawLine(10, gt, 10, gt - 40);
    d.DrawLine(width - 10, gt, width - 10, gt - 40);
}

// Dashed grid lines at gt - t * q for t = 0, step, ... while t < end + 0.001, labelled.
template <typename Label>
void DrawGrid(DxfDrawing& d, double width, double gt, double q, double step, double end, Label label)
{
    d.SetColor(7);
    d.SetLineType(16);
    int steps = 0;
    for (double t = 0; t < end + 0.001 && steps < kMaxDiagramSteps; t += step, ++steps) {
        const double y = gt - t * q;
        d.DrawLine(10, y, width - 10, y);
        Text(d, 10, y, UnitKeta::FormatFixed(label(t), 5, 0), 3, 5);
        if (!(step > 0))
            break;
    }
    d.SetLineType(0);
}

// What the yield displacement reads of the records, built once per figure.
struct YieldRecords {
    std::vector<SpanBlocks> blocks;
    std::vector<double> lengths;
    std::vector<double> footing;
    Vertical_chart2::YieldInput Input() const
    {
        return {blocks, lengths, Inp01.relativeAllowMm, Inp01.relativeAllowPct, footing};
    }
};

YieldRecords ReadYieldRecords()
{
    YieldRecords r;
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        SpanBlocks b;
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j) {
            b.lengths.push_back(Inp05.blockLength[i][j]);
            b.sections.push_back(Inp05.blockSection[i][j]);
        }
        r.blocks.push_back(std::move(b));
    }
    for (int i = 1; i <= std::clamp(elsInp.spanCount, 0, rpt::kSpans); ++i)
        r.lengths.push_back(elsInp.spanLength[i]);
    for (int s = 1; s <= rpt::kSections; ++s)
        r.footing.push_back(Inp07.page[s][rpt::kPages].footingWidth);
    return r;
}

// Calls f(x) for x = from, from + 0.001, ... while x < length + 1e-14 (adding 0.001 each time).
template <typename F>
void SampleSpan(double from, double length, F f)
{
    long samples = 0;
    for (double x = from; x < length + 1e-14 && samples < kMaxSamples; x += 0.001, ++samples)
        f(x);
}

// The points of a span that all three arrays the diagram reads really hold.
int PointsHeld(const TateOutSpan& span)
{
    std::size_t n = static_cast<std::size_t>(std::max(span.pointCount, 0));
    for (const auto* v : {&span.x, &span.boxVertDisp, &span.groundVertDisp})
        n = std::min(n, v->empty() ? 0 : v->size() - 1);
    return static_cast<int>(n);
}

} // namespace

void DrawMarker(DxfDrawing& d, double x, double y, int style)
{
    const double h = 0.5;
    switch (style) {
    case 1:
        d.DrawLine(x - h, y, x, y + h);
        d.DrawLine(x + h, y, x, y + h);
        d.DrawLine(x - h, y, x, y - h);
        d.DrawLine(x + h, y, x, y - h);
        break;
    case 2:
        d.DrawLine(x - h, y - h, x - h, y + h);
        d.DrawLine(x + h, y - h, x + h, y + h);
        d.DrawLine(x - h, y - h, x + h, y - h);
        d.DrawLine(x - h, y + h, x + h, y + h);
        break;
    case 3:
        d.DrawLine(x - h, y - h, x, y + h);
        d.DrawLine(x + h, y - h, x, y + h);
        d.DrawLine(x - h, y - h, x + h, y - h);
        break;
    default:
        break;
    }
}

namespace {

// A text set once the figure's lines are drawn, at the first of its places (lower-left corners)
// where no line and no text lies; tied to its dimension line from `from` to `to` where it has one.
struct PendingText {
    std::string text;
    double height;
    std::vector<DxfPoint> places;
    bool tied = false;
    DxfPoint from{}, to{};
};

// A horizontal dimension's text, its line from x1 to x2 (x1 < x2) at y: above its line in the
// middle, else slid along it, else under it, else beyond one of its ends (`outward` first: -1
// left, 1 right), else a little further out, past the arrowheads of a line shorter than they are.
PendingText DimensionText(std::string text, double height, double gap, double x1, double x2, double y, int outward)
{
    PendingText t{std::move(text), height, {}, true, {x1, y}, {x2, y}};
    const double w = DxfTextWidth(t.text, height), middle = (x1 + x2 - w) / 2, clear = height / 4;
    t.places.push_back({middle, y + gap});
    for (double shift = w / 8; shift <= (x2 - x1) / 2; shift += w / 8)
        for (const double x : {middle - shift, middle + shift})
            if (x >= x1 && x + w <= x2)
                t.places.push_back({x, y + gap});
    t.places.push_back({middle, y - gap - height});
    const double left = x1 - clear - w, right = x2 + clear;
    for (const double further : {0.0, 0.25, 0.5, 0.75})
        for (const int side : {outward, -outward})
            t.places.push_back({side < 0 ? left - further * height : right + further * height, y + gap});
    return t;
}

void PlaceTexts(DxfDrawing& d, const std::vector<PendingText>& texts, double width)
{
    const double gap = std::fabs(d.DimSizeB());
    for (const PendingText& t : texts) {
        const double w = DxfTextWidth(t.text, t.height), clear = std::min(t.height / 4, gap * 0.9);
        DxfPoint at = t.places.front();
        for (const DxfPoint p : t.places)
            if (p.x >= 0 && p.x + w <= width &&
                figure::IsClear(d, {p.x - clear, p.y - clear, p.x + w + clear, p.y + t.height + clear})) {
                at = p;
                break;
            }
        d.DrawText(at.x, at.y, t.text, t.height);
        if (t.tied)
            d.AnchorLastText(t.from, t.to);
    }
}

} // namespace

std::string DrawSokujiLoad(clsZVOut& /*report*/, int page, double height, double width)
{
    const std::string name = "SokujiLoad" + std::to_string(page) + ".dxf";
    auto drawing = NewGroundDrawing(height, width);
    DxfDrawing& d = *drawing;
    const figure::SectionPart p = figure::DrawSectionPart(d, height, width, 200, true);

    d.DimOffsetA(0);
    d.DimOffsetB(0.1);
    const int loads = std::clamp(Inp04.loadCount, 0, rpt::kStripLoads);
    const int first = 20 * (page - 1) + 1;
    const int last = std::min(first + 19, loads);
    double R = p.yb;
    // The load's dimensions at their own small height, not below the least legible one; the whole
    // width's line stands far enough above the halves' texts that each of those is nearer its own.
    const double dimHeight = std::max(1.2, figure::LeastTextHeight(d));
    const double whole = 1 + std::fabs(d.DimSizeB()) + dimHeight + 1;
    // The intensities and the dimensions' texts are set once every row is drawn, each where nothing
    // lies.
    std::vector<PendingText> texts;
    const double gap = std::fabs(d.DimSizeB()), clear = std::min(dimHeight / 4, gap * 0.9);
    auto meets = [clear](const figure::Box& a, const figure::Box& b) {
        return a.left - clear < b.right + clear && a.right + clear > b.left - clear &&
               a.bottom - clear < b.top + clear && a.top + clear > b.bottom - clear;
    };
    // The box of a text in the middle of a horizontal dimension from x1 to x2, a gap above y.
    auto middleText = [&](const std::string& text, double x1, double x2, double y) {
        const double w = DxfTextWidth(text, dimHeight), x = (x1 + x2 - w) / 2;
        return figure::Box{x, y + gap, x + w, y + gap + dimHeight};
    };
    // The load before's centre dimension, from the top: its line, its text over and under it.
    std::vector<figure::Box> centre;
    for (int i = std::max(first, 1); i <= last; ++i) {
        d.TextHeight(Jijyu::textHeight);
        // A name long enough to reach the line of the load before's centre (1.4 below this row's
        // top) stands under it: its row begins lower, under that line's text too where it reaches
        // the places the text takes over or under the line.
        const std::string legend = "分布荷重" + out1::seqLetters[i] + "：" + figure::TrimRight(Inp04.loadName[i]);
        auto legendBox = [&] { return figure::AlignedTextBox(1, R, legend, d.TextHeight(), 2, 4); };
        if (i > first && 1 + DxfTextWidth(legend, d.TextHeight()) > p.ox)
            R -= 1.4 + gap;
        for (const figure::Box& b : centre)
            if (const figure::Box n = legendBox(); meets(n, b))
                R -= n.top - b.bottom + 2 * clear;
        Text(d, 1, R, legend, 2, 4);
        const double start = Inp04.loadStart[i], end = Inp04.loadEnd[i];
        const double XA = p.ox + start * p.s, XB = p.ox + end * p.s;
        const double lo = std::min(XA, XB), hi = std::max(XA, XB);
        const double w = std::fabs(end - start);
        // The whole width's text stands as high as the name beside it: where the name reaches over
        // it, the load stands lower, its text under the name.
        const std::string wholeText = dispDanmen::FormatMm(w, 0);
        double under = 0;
        if (const figure::Box n = legendBox(), t = middleText(wholeText, lo, hi, R - 7 + whole); meets(n, t))
            under = t.top - n.bottom + 2 * clear;
        const double YT = R - 7 - under, YB = YT - 3;
        // The intensity right of the load, else left of it, else under its right end, else beside
        // it past the arrowheads of a load narrower than they are.
        const std::string intensity = "　" + UnitKeta::FormatFixedWide(Inp04.loadIntensity[i], 1, 3);
        const double iw = DxfTextWidth(intensity, d.TextHeight()), ih = d.TextHeight(), mid = (YT + YB) * 0.5;
        texts.push_back({intensity, ih, {{hi + ih / 3, mid - ih / 2}, {lo - ih / 3 - iw, mid - ih / 2},
                                         {hi - iw, YB - std::fabs(d.DimSizeB()) - ih}}});
        for (const double further : {0.25, 0.5, 0.75})
            for (const double x : {hi + ih / 3 + further * ih, lo - ih / 3 - iw - further * ih})
                texts.back().places.push_back({x, mid - ih / 2});
        d.TextHeight(dimHeight);
        DrawLoadArrows(d, XA, YB, XA, YT, XB, YB, XB, YT);
        const double XM = (XA + XB) * 0.5;
        Jijyu::DrawDimension(d, XA, YT, XB, YT, whole, "", 1);
        Jijyu::DrawDimension(d, XA, YT, XM, YT, 1, "", 1);
        Jijyu::DrawDimension(d, XM, YT, XB, YT, 1, "", 1);
        texts.push_back(DimensionText(wholeText, dimHeight, gap, lo, hi, YT + whole, 1));
        texts.push_back(DimensionText(dispDanmen::FormatMm(w * 0.5, 0), dimHeight, gap, lo, XM, YT + 1, -1));
        texts.push_back(DimensionText(dispDanmen::FormatMm(w * 0.5, 0), dimHeight, gap, XM, hi, YT + 1, 1));
        centre.clear();
        if (std::fabs(start + end) > 1e-6) {
            const double c = (start + end) * 0.5;
            const double XC = p.ox + c * p.s;
            d.SetLineType(7);
            d.DrawLine(XC, YT + 1, XC, YB - 1);
            d.SetLineType(0);
            Jijyu::DrawDimension(d, p.ox, YB, XC, YB, 1.4, "", 2);
            const std::string text = dispDanmen::FormatMm(std::fabs(c), 0);
            const double x1 = std::min(p.ox, XC), x2 = std::max(p.ox, XC);
            texts.push_back(DimensionText(text, dimHeight, gap, x1, x2, YB - 1.4, XC < p.ox ? 1 : -1));
            const double below = YB - 1.4 - 2 * gap - dimHeight; // the middle under the line
            centre = {{x1, YB - 1.4, x2, YB - 1.4}, middleText(text, x1, x2, YB - 1.4),
                      middleText(text, x1, x2, below)};
        }
        R = YB;
    }
    PlaceTexts(d, texts, width);
    d.TextHeight(Jijyu::textHeight);
    d.DimOffsetA(Jijyu::dimOffsetA);
    d.DimOffsetB(Jijyu::dimOffsetB);

    d.SetLineType(7);
    figure::DrawLineClearOfTexts(d, p.ox, height, p.ox, R); // the centre line
    d.SetLineType(0);
    return figure::Save(d, name);
}

// The shift (x, y) of the settlement legend of kind 3 (total) or 4 (ground and camber) from its
// place at the graph's lower left: none while no curve runs through one of its names there (a
// tenth of the text height taken off), else the first place along the grid's rows, from the
// bottom one up (rows `row` apart), where no curve comes near its samples and names.
template <typename FX, typename FC, typename FY>
std::pair<double, double> ChinkaLegendPlace(const DxfDrawing& d, int kind, FX X, FC camberX, FY y, double lb,
                                            double width, double row)
{
    const int positions = std::clamp(Inp03.posCount, 0, rpt::kPositions);
    std::vector<std::vector<DxfPoint>> curves;
    auto series = [&](auto value) {
        std::vector<DxfPoint> c;
        for (int k = 1; k <= positions; ++k)
            c.push_back({X(k), y(value(k))});
        curves.push_back(std::move(c));
    };
    const bool camber = kind == 4 && Inp01.camber;
    std::vector<std::pair<double, const char*>> names; // row and name
    if (kind == 3) {
        series([](int k) { return Inp03.sokujiChinka[k]; });
        series([](int k) { return Inp03.chinka[k]; });
        series([](int k) { return Inp03.sokujiChinka[k] + Inp03.chinka[k]; });
        names = {{lb + 7, "残留沈下量"}, {lb + 5, "即時沈下量"}, {lb + 3, "圧密沈下量"}};
    } else {
        series([](int k) { return Inp03.sokujiChinka[k] + Inp03.chinka[k]; });
        names = {{lb + 5, "地盤沈下量"}};
        if (camber) {
            std::vector<DxfPoint> c;
            for (int j = 1; j <= std::clamp(mInp12.camberCount, 0, rpt::kCamberPoints); ++j)
                c.push_back({camberX(j), y(mInp12.camberValue[j])});
            curves.push_back(std::move(c));
            names.push_back({lb + 3, "キャンバー量"});
        }
    }
    const double h = d.TextHeight();
    auto meets = [&](const figure::Box& b) {
        for (const auto& c : curves)
            for (std::size_t i = 0; i + 1 < c.size(); ++i)
                if (figure::SegmentMeets(c[i], c[i + 1], b))
                    return true;
        return false;
    };
    bool crossed = false;
    double longest = 0;
    for (const auto& [at, name] : names) {
        figure::Box b = figure::AlignedTextBox(15, at, name, h, 3, 4);
        longest = std::max(longest, b.right - 15);
        crossed = crossed || meets({b.left + h / 10, b.bottom + h / 10, b.right - h / 10, b.top - h / 10});
    }
    if (!crossed || !(row > 0))
        return {0, 0};
    const double bottom = names.back().first - h / 2 - 0.5, top = names.front().first + h / 2 + 0.5;
    for (int r = 0; r < 5; ++r)
        for (double dx = 0; 15 + longest + dx <= width - 10; dx += 1) {
            const double dy = r * row;
            if (!meets({10.5 + dx, bottom + dy, 15 + longest + 0.5 + dx, top + dy}))
                return {dx, dy};
        }
    return {0, 0};
}

std::string DrawChinkaDiagram(clsZVOut& /*report*/, int kind, double height, double width)
{
    static const char* const kNames[] = {"", "SokujiChinka.dxf", "SokuhouChinka.dxf", "TotalChinka.dxf",
                                         "TateChinka.dxf"};
    if (kind < 1 || kind > 4)
        return {};
    const std::string name = kNames[kind];
    auto drawing = NewGroundDrawing(height, width);
    drawing->PrintBox(figure::kDiagramFigureWidth * figure::kFigureWidthUnitMm, 0);
    DxfDrawing& d = *drawing;
    const figure::SectionPart p = figure::DrawSectionPart(d, height, width, 50, false);
    const double gt = p.yb - 4;
    const double lb = gt - 41;
    const int positions = std::clamp(Inp03.posCount, 0, rpt::kPositions);
    auto X = [&](int k) { return p.ox + Inp03.position[k] * p.s; };

    DrawGraphFrame(d, width, gt);
    if (kind == 2) {
        double largest = 0, smallest = 0;
        for (int k = 1; k <= positions; ++k) {
            largest = std::max(largest, Inp03.sokuhouHeni[k]);
            smallest = std::min(smallest, Inp03.sokuhouHeni[k]);
        }
        const double r = RangeAbove(CalcCommon::GetMax(largest, std::fabs(smallest)), 0.02);
        const double q = UnitKeta::SafeDivide(40, 2 * r);
        auto y = [&](double v) { return gt - (r + v) * q; };
        DrawGrid(d, width, gt, q, r / 2, 2 * r, [r](double t) { return (t - r) * 1000; });
        Text(d, 10, lb, "(mm)", 2, 5);
        for (int k = 1; k <= positions; ++k) {
            d.SetColor(1);
            DrawMarker(d, X(k), y(Inp03.sokuhouHeni[k]), 1);
            d.SetColor(3);
            if (k > 1) {
                d.SetLineType(16);
                d.DrawLine(X(k), y(Inp03.sokuhouHeni[k]), X(k - 1), y(Inp03.sokuhouHeni[k - 1]));
                d.SetLineType(0);
            }
        }
        d.SetColor(7);
    } else {
        const int cambers = std::clamp(mInp12.camberCount, 0, rpt::kCamberPoints);
        double a = 0;
        for (int k = 1; k <= positions; ++k)
            a = std::max(a, Inp03.sokujiChinka[k] + Inp03.chinka[k]);
        if (kind == 4) {
            for (int j = 1; j <= cambers; ++j)
                a = std::max(a, mInp12.camberValue[j]);
        }
        const double r = RangeAbove(a, 0.05);
        const double q = UnitKeta::SafeDivide(40, r);
        auto y = [&](double v) { return gt - v * q; };
        DrawGrid(d, width, gt, q, r / 5, r, [](double t) { return t * 1000; });
        // The legend stands at the graph's lower left. Where a curve runs through one of its names
        // there, the legend (samples and names) takes the first place, along the bottom row of the
        // grid and then the rows above, where no curve meets it.
        auto camberX = [&](int j) { return p.ox + (mInp12.camberPos[j] - Inp06.offset) * p.s; };
        const auto [lx, ly] = ChinkaLegendPlace(d, kind, X, camberX, y, lb, width, q * r / 5);
        if (kind == 3) {
            d.SetColor(1);
            DrawMarker(d, lx + 13, ly + lb + 7, 3);
            DrawMarker(d, lx + 13, ly + lb + 5, 1);
            DrawMarker(d, lx + 13, ly + lb + 3, 2);
            d.SetLineType(0);
            d.DrawLine(lx + 11, ly + lb + 7, lx + 15, ly + lb + 7);
            d.SetLineType(16);
            d.DrawLine(lx + 11, ly + lb + 5, lx + 15, ly + lb + 5);
            d.SetLineType(7);
            d.DrawLine(lx + 11, ly + lb + 3, lx + 15, ly + lb + 3);
            d.SetLineType(0);
            d.SetColor(7);
            Text(d, lx + 15, ly + lb + 7, "残留沈下量", 3, 4);
            Text(d, lx + 15, ly + lb + 5, "即時沈下量", 3, 4);
            Text(d, lx + 15, ly + lb + 3, "圧密沈下量", 3, 4);
        } else if (kind == 4) {
            d.SetColor(1);
            DrawMarker(d, lx + 13, ly + lb + 5, 1);
            if (Inp01.camber)
                DrawMarker(d, lx + 13, ly + lb + 3, 2);
            d.SetLineType(16);
            d.DrawLine(lx + 11, ly + lb + 5, lx + 15, ly + lb + 5);
            if (Inp01.camber) {
                d.SetLineType(7);
                d.DrawLine(lx + 11, ly + lb + 3, lx + 15, ly + lb + 3);
            }
            d.SetLineType(0);
            d.SetColor(7);
            Text(d, lx + 15, ly + lb + 5, "地盤沈下量", 3, 4);
            if (Inp01.camber)
                Text(d, lx + 15, ly + lb + 3, "キャンバー量", 3, 4);
        }
        Text(d, 10, lb, "(mm)", 2, 5);
        auto join = [&](int k, double v, double before, int lineType) {
            d.SetLineType(static_cast<std::uint8_t>(lineType));
            d.DrawLine(X(k), y(v), X(k - 1), y(before));
        };
        for (int k = 1; k <= positions; ++k) {
            const double im = Inp03.sokujiChinka[k], co = Inp03.chinka[k];
            d.SetColor(1);
            if (kind == 1) {
                DrawMarker(d, X(k), y(im), 1);
            } else if (kind == 3) {
                DrawMarker(d, X(k), y(im), 1);
                DrawMarker(d, X(k), y(co), 2);
                DrawMarker(d, X(k), y(im + co), 3);
            } else {
                DrawMarker(d, X(k), y(im + co), 1);
            }
            d.SetColor(3);
            if (k == 1)
                continue;
            const double im0 = Inp03.sokujiChinka[k - 1], co0 = Inp03.chinka[k - 1];
            if (kind == 1) {
                join(k, im, im0, 16);
            } else if (kind == 3) {
                join(k, im, im0, 16);
                join(k, co, co0, 7);
                join(k, im + co, im0 + co0, 0);
            } else {
                join(k, im + co, im0 + co0, 16);
            }
            d.SetLineType(0); // markers are drawn continuous
        }
        if (kind == 4 && Inp01.camber) {
            for (int j = 1; j <= cambers; ++j) {
                d.SetColor(1);
                DrawMarker(d, camberX(j), y(mInp12.camberValue[j]), 2);
                d.SetColor(3);
                if (j > 1) {
                    // the camber's joining lines take the dash-dot of its legend sample
                    d.SetLineType(7);
                    d.DrawLine(camberX(j), y(mInp12.camberValue[j]), camberX(j - 1), y(mInp12.camberValue[j - 1]));
                    d.SetLineType(0);
                }
            }
        }
        d.SetLineType(0);
        d.SetColor(7);
    }
    d.SetLineType(7);
    figure::DrawLineClearOfTexts(d, p.ox, height, p.ox, gt); // the centre line
    d.SetLineType(0);
    return figure::Save(d, name);
}

std::string DrawSoutaiChinka(clsZVOut& /*report*/, int n, double height, double width)
{
    const std::string name = "SoutaiChinka-" + std::to_string(n) + ".dxf";
    auto drawing = NewGroundDrawing(height, width);
    drawing->PrintBox(figure::kDiagramFigureWidth * figure::kFigureWidthUnitMm, 0);
    DxfDrawing& d = *drawing;
    const figure::SectionPart p = figure::DrawSectionPart(d, height, width, 50, false);
    const double gt = p.yb - 4;
    const bool fileKnown = n >= 1 && n <= CommonHari::kFiles;
    const TateOutExtremes extremes = fileKnown ? CommonHari::fileExtremes[n] : TateOutExtremes{};
    const int spans = std::clamp(elsInp.spanCount, 0, rpt::kSpans);
    const YieldRecords records = ReadYieldRecords();
    const Vertical_chart2::YieldInput yield = records.Input();
    // Blocks that do not add up to their spans give the plain allowance everywhere: nothing to sample.
    const bool sampled = out1::AreBlocksAligned(records.blocks, records.lengths);

    double top = std::max(0.0, extremes.relVertMax);
    const double bottom = std::min({0.0, extremes.relVertMin, -Inp01.relativeAllowMm});
    for (int i = 1; i <= spans && sampled; ++i)
        SampleSpan(0, elsInp.spanLength[i], [&](double x) {
            top = std::max(top, Vertical_chart2::GetYieldDisp(yield, i, x));
        });
    if (!sampled)
        top = std::max(top, Inp01.relativeAllowMm);
    const double R = RangeAbove(CalcCommon::GetMax(top, std::fabs(bottom)), 20);
    const double q = UnitKeta::SafeDivide(40, 2 * R);

    DrawGraphFrame(d, width, gt);
    DrawGrid(d, width, gt, q, R / 2, 2 * R, [R](double t) { return R - t; });
    Text(d, 10, gt - 41, "(mm)", 2, 5);

    const double y0 = gt - R * q;
    // The curve of culvert minus ground; a span without points (its file was missing) is left out
    // and the spans either side of it are not joined across it.
    d.SetColor(1);
    double c = Inp06.offset;
    bool havePrevious = false;
    double prevX = 0, prevY = 0;
    for (int i = 1; i <= spans; ++i) {
        const TateOutSpan* span =
            fileKnown && static_cast<std::size_t>(i) < CommonHari::tateOut.size() ? &CommonHari::tateOut[i][n] : nullptr;
        const int points = span ? PointsHeld(*span) : 0;
        auto X = [&](int k) { return p.ox + (span->x[k] - c) * p.s; };
        auto Y = [&](int k) { return y0 + (span->boxVertDisp[k] - span->groundVertDisp[k]) * q; };
        if (points > 0) {
            if (havePrevious)
                d.DrawLine(X(1), Y(1), prevX, prevY);
            for (int k = 2; k <= points; ++k)
                d.DrawLine(X(k), Y(k), X(k - 1), Y(k - 1));
            prevX = X(points);
            prevY = Y(points);
        }
        havePrevious = points > 0;
        c = c - elsInp.spanLength[i];
    }

    d.SetColor(3);
    // The legends stand by their lines inside the graph, on the side away from zero, clear of the
    // axis labels left of the graph and of the zero line.
    const double left = p.ox - Inp06.offset * p.s;
    const double legendAt = std::max(left, 10.0);
    // Where a grid line or the curve runs through a legend, it takes the other side of its line,
    // or stands further along it, or a little further away from it.
    const double legendEnd = p.ox + (out1::GetTotalLength() - Inp06.offset) * p.s;
    auto legend = [&](double y, const std::string& t, int vAlign) {
        const double h = d.TextHeight();
        const double room = legendEnd - legendAt - DxfTextWidth(t, h);
        for (int away = 0; away < 3; ++away)
            for (double x = legendAt; x <= legendAt + std::max(room, 0.0); x += h)
                for (const int v : {vAlign, 3 - vAlign}) {
                    const double at = y + (v == 1 ? 1 : -1) * away * h / 2;
                    if (at > gt - 40 && at < gt && figure::IsClear(d, figure::AlignedTextBox(x, at, t, h, v, 4))) {
                        Text(d, x, at, t, v, 4);
                        return;
                    }
                }
        Text(d, legendAt, y, t, vAlign, 4);
    };
    const double yv = y0 - Inp01.relativeAllowMm * q;
    legend(yv, "許容空洞量", 2);
    d.DrawLine(left, yv, p.ox + (out1::GetTotalLength() - Inp06.offset) * p.s, yv);

    double g = Vertical_chart2::GetYieldDisp(yield, 1, 0);
    double xs = -Inp06.offset;
    legend(y0 + g * q, "降伏変位量", 1);
    c = Inp06.offset;
    double total = 0;
    for (int i = 1; i <= spans; ++i) {
        SampleSpan(i == 1 ? 0.001 : 0, sampled ? elsInp.spanLength[i] : -1, [&](double x) {
            const double v = Vertical_chart2::GetYieldDisp(yield, i, x);
            if (UnitKeta::IsNearEqual(v, g))
                return;
            const double X = p.ox + (x - c) * p.s;
            d.DrawLine(X, y0 + g * q, p.ox + xs * p.s, y0 + g * q);
            d.DrawLine(X, y0 + v * q, X, y0 + g * q);
            xs = x - c;
            g = v;
        });
        c = c - elsInp.spanLength[i];
        total += elsInp.spanLength[i];
    }
    d.DrawLine(p.ox + (total - Inp06.offset) * p.s, y0 + g * q, p.ox + xs * p.s, y0 + g * q);
    d.SetColor(7);
    d.SetLineType(7);
    figure::DrawLineClearOfTexts(d, p.ox, height, p.ox, gt); // the centre line
    d.SetLineType(0);
    return figure::Save(d, name);
}

} // namespace Danmenzu
