// The soil strata figure.
#include "report/figures/Danmenzu.h"

#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/EmbankmentSection.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Danmenzu {

namespace {

// The caption of soil layer i, in full-width characters.
std::string LayerCaption(int i)
{
    const double depth = Inp02.depth[i];
    std::string t;
    if (UnitKeta::IsNearEqual(depth, Inp02.foundationDepth)) {
        t = "床付け面(Ｌ＝" + UnitKeta::FormatFixed(depth, 1, 3) + ")";
    } else {
        t = std::string(Inp02.soilKind[i] == 1 ? "砂質土(Ｌ＝" : "粘性土(Ｌ＝") + UnitKeta::FormatFixed(depth, 1, 3) +
            " γ＝" + UnitKeta::FormatFixed(Inp02.unitWeightWet[i], 1, 2) + " Ｅ＝" +
            UnitKeta::FormatFixed(Inp02.eSokuji[i], 1, 2) + ")";
    }
    return UnitKeta::ToWideChars(t);
}

// The soil column: each layer's caption stands above its bottom line inside its band, in depth
// order. Where the bands at the figure's scale are too thin for their captions, the column is
// drawn deeper than the section (each band at least a caption high, the captions under the axis
// numbers) and each line is joined to its true depth beside the height axis, so that no caption
// leaves its band and no line is dropped.
struct SoilColumn {
    std::vector<std::string> captions;
    double height = 1.5;  // of the captions
    double right = 55;    // where the column's lines end
    std::vector<double> at; // each layer's line in the column

    double Need() const { return height / 3 + height + 0.2; }
    bool Crowded(double y0, double s) const
    {
        double above = y0;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const double Y = y0 - Inp02.depth[i + 1] * s;
            if (above - Y < Need())
                return true;
            above = Y;
        }
        return false;
    }
    // The lines; a crowded column starts with its first caption under `captionsBelow`.
    void Place(double y0, double s, bool crowded, double captionsBelow)
    {
        at.clear();
        double above = y0;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const double Y = y0 - Inp02.depth[i + 1] * s;
            above = crowded ? std::min({Y, above - Need(), i == 0 ? captionsBelow - 0.2 - height * 4 / 3 : Y}) : Y;
            at.push_back(above);
        }
    }
    // Where depth lies in the column: between the lines of the layers around it.
    double Map(double depth, double y0, double s) const
    {
        double d0 = 0, Y0 = y0;
        for (std::size_t i = 0; i < at.size(); ++i) {
            const double d1 = Inp02.depth[i + 1];
            if (depth <= d1 && d1 > d0)
                return Y0 - (depth - d0) / (d1 - d0) * (Y0 - at[i]);
            d0 = d1;
            Y0 = at[i];
        }
        return Y0 - (depth - d0) * s;
    }
};

// The stretch of the embankment a part of the figure shows: the whole, or the culvert from `from`
// to `to` (metres from its left end, at span or block ends; the first part from the figure's left
// edge, the last to its right edge).
struct Stretch {
    bool whole = true;
    bool first = true, last = true;
    double from = 0, to = 0;
    // The drawing's scale at most: the parts of one figure share the least of their own.
    double scaleAtMost = std::numeric_limits<double>::infinity();
};

// A sheet of height x width set up as the figure's.
void SetUpSheet(DxfDrawing& d, double height, double width)
{
    figure::CopySettings(d);
    d.SetExtent(0, 0);
    d.SetExtent(width, height);
    d.PrintBox(width, height);
}

// Where the figure (or its part) stands on its sheet, worked out before anything is drawn.
struct TeitaiLayout {
    int soilLayers = 0;
    figure::Extremes e;
    double fromX = 0, toX = 0; // the metres the drawing shows along the ground
    SoilColumn column;
    double numberHalf = 0; // the half of the leftmost axis number that reaches back over the captions
    double left = 55, s = 0, x0 = 0, y0 = 0;
    bool crowded = false;
    std::optional<CutAlong> cut;
};

// The extremes of what the figure (or its part) shows: the embankment, the culvert and the soil
// column, widened to the grid; a part reaches from the end of the span before it to the end of its
// last span, with the grid steps between.
void TakeExtremes(TeitaiLayout& l, const Stretch& part)
{
    figure::Extremes& e = l.e;
    e.TakeEmbankment();
    e.TakeCulvert();
    if (l.soilLayers > 0) {
        if (std::fabs(e.minY) < Inp02.depth[std::max(l.soilLayers, 1)])
            e.minY = -Inp02.depth[std::max(l.soilLayers, 1)];
        if (std::fabs(e.minY) < Inp02.waterDepth)
            e.minY = -Inp02.waterDepth;
    }
    e.WidenToGrid();
    l.fromX = e.minX;
    l.toX = e.maxX;
    if (!part.whole) {
        if (!part.first)
            l.fromX = part.from - Inp06.offset;
        if (!part.last)
            l.toX = part.to - Inp06.offset;
        e.minX = 2 * std::ceil(l.fromX / 2 - 1e-9);
        e.maxX = 2 * std::floor(l.toX / 2 + 1e-9);
    }
}

// A layer the culvert hides, all but a sliver of it (an old levee lower than the culvert stands
// above the ground), has its name under the culvert, its leader through the culvert only: the
// axis numbers hang a name's row lower. One that shows more has its name where it shows.
double HiddenLayerLane(double x0, double y0, double s)
{
    double cx1 = 0, cx2 = 0, lowest = 0, highest = 0;
    if (!HakotaiBand(x0, y0, s, cx1, cx2, lowest, highest))
        return 0.0;
    const double room = 1.5 * Jijyu::textHeight;
    for (int i = 1; i <= std::clamp(Inp06.layerCount, 0, rpt::kMoridoLayers); ++i) {
        if (!IsMoridoLayerSet(i))
            continue;
        const MoridoLayerRecord& layer = Inp06.layer[i];
        bool hidden = true, based = false; // every point in the culvert's stretch, its base in the culvert
        const int points = Inp06.settingMode ? 4 : rpt::kMoridoPoints; // a typed shape's outline: 1 to 4
        for (int j = 1; j <= points && hidden; ++j) {
            if (j > 1 && layer.x[j] == 0 && layer.y[j] == 0)
                continue;
            const double X = x0 + layer.x[j] * s, Y = y0 + layer.y[j] * s;
            hidden = X >= cx1 && X <= cx2 && Y >= lowest && Y < highest + Jijyu::textHeight / 4;
            based = based || Y <= highest;
        }
        if (hidden && based)
            return room;
    }
    return 0.0;
}

// The lowest of the axis numbers under the ground line, as the grid will draw them.
double NumbersBottom(const TeitaiLayout& l, double height, double width)
{
    DxfDrawing rows;
    SetUpSheet(rows, height, width);
    figure::DrawGridTicks(rows, l.e, l.x0, l.y0, l.s, HiddenLayerLane(l.x0, l.y0, l.s));
    double bottom = l.y0;
    for (const DxfEntity& t : rows.Entities())
        if (t.kind == DxfEntity::Kind::Text && t.points[0].x > 10)
            bottom = std::min(bottom, t.points[0].y);
    return bottom;
}

// The section's origin for its left edge and scale; a part is cut at its ends.
void PlaceSection(TeitaiLayout& l, const Stretch& part, double height)
{
    l.x0 = l.left - l.fromX * l.s;
    l.y0 = (height - 5) - std::fabs(l.e.maxY) * l.s;
    l.cut.reset();
    if (!part.whole)
        l.cut.emplace(l.x0 + l.fromX * l.s, l.x0 + l.toX * l.s);
}

// The soil column's captions, the section's scale and place: right of the captions, and moved
// further right where captions reaching under the axis numbers, or a crowded column reaching the
// culvert, would meet them.
void LayOutTeitai(TeitaiLayout& l, const DxfDrawing& d, double height, double width, double captionHeight,
                  const Stretch& part)
{
    SoilColumn& column = l.column;
    column.height = captionHeight;
    double widest = 0;
    for (int i = 1; i <= l.soilLayers; ++i) {
        column.captions.push_back(LayerCaption(i));
        widest = std::max(widest, static_cast<double>(UnitKeta::CharCount(column.captions.back())) * column.height);
    }
    // The section starts right of the captions and of the half of its leftmost axis number that
    // reaches back over them.
    l.numberHalf = static_cast<double>(UnitKeta::CharCount(Jijyu::FormatDecimals(l.e.minX, 0))) / 2 * d.TextHeight();
    column.right = 10 + column.height / 3 + widest + 0.3;
    const double rangeX = l.toX - l.fromX, rangeY = std::fabs(l.e.minY) + l.e.maxY;
    auto scaleFor = [&](double left) {
        return std::min(CalcCommon::GetMin(UnitKeta::SafeDivide(width - left - 10, rangeX),
                                           UnitKeta::SafeDivide(height - 5 - 10, rangeY)),
                        part.scaleAtMost);
    };
    l.left = 55;
    l.s = scaleFor(l.left);
    PlaceSection(l, part, height);
    l.crowded = column.Crowded(l.y0, l.s);
    double below = NumbersBottom(l, height, width);
    column.Place(l.y0, l.s, l.crowded, below);
    bool meets = false;
    if (column.right > l.left - l.numberHalf - 0.3)
        for (std::size_t k = 0; k < column.captions.size() && !meets; ++k)
            meets = column.at[k] + column.Need() > below - 0.2 &&
                    10 + column.height / 3 + static_cast<double>(UnitKeta::CharCount(column.captions[k])) * column.height >
                        l.left - l.numberHalf - 0.3;
    double cx1 = 0, cx2 = 0, lowest = 0, highest = 0;
    if (l.crowded && !column.at.empty() && HakotaiBand(l.x0, l.y0, l.s, cx1, cx2, lowest, highest))
        meets = meets ||
                (column.right > cx1 - 0.3 && column.at.back() < highest && l.y0 > lowest - 4 * d.TextHeight());
    if (meets) {
        l.left = std::max(55.0, column.right + l.numberHalf + 0.3);
        l.s = scaleFor(l.left);
        PlaceSection(l, part, height);
        below = NumbersBottom(l, height, width);
        column.Place(l.y0, l.s, l.crowded, below);
    }
}

// The soil column: each layer's line (a crowded column's leader from its depth) and caption, and
// the water mark. A crowded column's leaders fan out from the depths to the captions where the
// water mark stands: the mark moves left of them where it is clear there, else the leaders break
// around it, so that none crosses it.
void DrawSoilColumn(DxfDrawing& d, const TeitaiLayout& l, double labelsDownTo, double leftLabel)
{
    const SoilColumn& column = l.column;
    const double s = l.s, y0 = l.y0, h = column.height;
    const bool crowded = l.crowded;
    const double water = crowded ? column.Map(Inp02.waterDepth, y0, s) : y0 - Inp02.waterDepth * s;
    const auto markBox = [&](double x) { return figure::Box{x - 1.5, water - 1.5, x + 1.5, water + 2.3}; };
    double markAt = 8;
    bool breakLeaders = false;
    if (crowded) {
        const auto leadersMeet = [&](const figure::Box& b) {
            for (std::size_t k = 0; k < column.at.size(); ++k)
                if (figure::SegmentMeets({6, y0 - Inp02.depth[k + 1] * s}, {10, column.at[k]}, b))
                    return true;
            return false;
        };
        const double aside = 6 - 1.5 - 0.2;
        if (leadersMeet(markBox(markAt)) && !leadersMeet(markBox(aside)) && figure::IsClear(d, markBox(aside)))
            markAt = aside;
        breakLeaders = leadersMeet(markBox(markAt));
    }
    // A line from a to b but where it runs through the mark.
    const auto leader = [&](DxfPoint a, DxfPoint b) {
        const figure::Box m = markBox(markAt);
        double t0 = 0, t1 = 1;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double p[] = {-dx, dx, -dy, dy}, q[] = {a.x - m.left, m.right - a.x, a.y - m.bottom, m.top - a.y};
        bool inside = breakLeaders;
        for (int i = 0; i < 4 && inside; ++i) {
            if (p[i] == 0) {
                inside = q[i] >= 0;
            } else if (const double r = q[i] / p[i]; p[i] < 0) {
                t0 = std::max(t0, r);
            } else {
                t1 = std::min(t1, r);
            }
        }
        if (!inside || t0 >= t1) {
            d.DrawLine(a.x, a.y, b.x, b.y);
            return;
        }
        if (t0 > 0)
            d.DrawLine(a.x, a.y, a.x + dx * t0, a.y + dy * t0);
        if (t1 < 1)
            d.DrawLine(a.x + dx * t1, a.y + dy * t1, b.x, b.y);
    };
    double above = y0;
    for (int i = 1; i <= l.soilLayers; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const double Y = y0 - Inp02.depth[i] * s, C = column.at[k];
        // A line through the axis numbers stops short of the leftmost one.
        const double lineEnd = Y < y0 && Y > labelsDownTo - 0.5 ? leftLabel - 0.4 : l.left;
        if (crowded) {
            leader({6, Y}, {10, C});
            d.DrawLine(10, C, column.right, C);
        } else {
            d.DrawLine(10, Y, lineEnd, Y);
        }
        Jijyu::DrawTextAligned(d, 10, C, column.captions[k], h, 1, 4);
        d.AnchorLastText({{10, C}, {column.right, C}, {column.right, above}, {10, above}});
        above = C;
    }
    d.DrawWaterMark(markAt, water, 5, 5);
}

// The figure (or its part) with its soil captions `captionHeight` high: where its layers' names
// stand; with `scale`, the scale it is drawn at.
NamePlace DrawTeitaiAt(DxfDrawing& d, double height, double width, double captionHeight, const Stretch& part = {},
                       double* scale = nullptr)
{
    SetUpSheet(d, height, width);
    // The soil column stands left of the section, in the whole figure or its first part: the parts
    // after it show the ground under their stretch only down to the culvert.
    TeitaiLayout l;
    l.soilLayers = part.whole || part.first ? std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers) : 0;
    TakeExtremes(l, part);
    LayOutTeitai(l, d, height, width, captionHeight, part);
    const double s = l.s, x0 = l.x0, y0 = l.y0;
    auto text = [&](double x, double y, const std::string& t, int vAlign, int hAlign) {
        Jijyu::DrawTextAligned(d, x, y, t, d.TextHeight(), vAlign, hAlign);
    };

    d.DrawLine(0, y0 + l.e.minY * s, 0, height);
    text(0, height, "（ｍ）", 2, 4);
    text(width, y0, "（ｍ）", 2, 5);
    const double labelsDownTo = figure::DrawGridTicks(d, l.e, x0, y0, s, HiddenLayerLane(x0, y0, s));
    figure::DrawLineClearOfTexts(d, 0, y0, width, y0); // the ground line, clear of the height axis's "0"
    const double leftLabel = x0 + l.e.minX * s - l.numberHalf;
    DrawMorido(d, x0, y0, s, s, false);

    d.SetColor(1);
    d.TextHeight(1.5);
    if (l.soilLayers > 0)
        DrawSoilColumn(d, l, labelsDownTo, leftLabel);
    d.SetColor(7);
    DrawHakotai(d, x0, y0, s, s, labelsDownTo);
    d.TextHeight(Jijyu::textHeight);
    if (scale)
        *scale = s;
    // The names after the culvert, its dimension and the soil column, to stand clear of them; the
    // scale of a part last, in a corner left free.
    const NamePlace names = DrawMoridoNames(d, x0, y0, s, s);
    if (!part.whole)
        figure::DrawScale(d, s, s, width, height);
    return names;
}

// The parts of the figure: the whole where every layer's name has its place in or beside its band,
// else as few parts of whole spans as hold each name inside its own band, down to a span a part;
// else as few as give each name a place beside its band, of whole spans, then cut at block ends,
// down to a block a part: no name is left where it has none; else the whole, where a name off its
// band with a leader is the best any part gives. The parts share one scale (of the part that takes
// the least), and hold their names at it.
std::vector<Stretch> Parts(double height, double width)
{
    auto names = [&](const Stretch& part) {
        DxfDrawing trial; // measures only: never saved
        return DrawTeitaiAt(trial, height, width, 1.5, part);
    };
    const NamePlace whole = names({});
    if (whole == NamePlace::inside || whole == NamePlace::beside)
        return {{}};
    // Metres from the culvert's left end to the end of each span, then of each block.
    std::vector<double> spanEnds, blockEnds;
    double at = 0;
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j)
            blockEnds.push_back(at += Inp05.blockLength[i][j]);
        spanEnds.push_back(at);
    }
    const auto inside = [&](const Stretch& part) { return names(part) == NamePlace::inside; };
    const auto placed = [&](const Stretch& part) {
        const NamePlace place = names(part);
        return place == NamePlace::inside || place == NamePlace::beside;
    };
    const struct {
        const std::vector<double>* ends;
        std::function<bool(const Stretch&)> holds;
    } tries[] = {{&spanEnds, inside}, {&spanEnds, placed}, {&blockEnds, placed}};
    for (const auto& t : tries)
        for (int count = 2; count <= static_cast<int>(t.ends->size()); ++count) {
            std::vector<Stretch> parts;
            for (const auto& [first, last] : ShareInParts(*t.ends, count))
                parts.push_back({false, first == 1, last == static_cast<int>(t.ends->size()),
                                 first > 1 ? (*t.ends)[static_cast<std::size_t>(first - 2)] : 0,
                                 (*t.ends)[static_cast<std::size_t>(last - 1)]});
            // One scale for all parts: the least of those each would take alone.
            double shared = std::numeric_limits<double>::infinity();
            for (const Stretch& part : parts) {
                DxfDrawing trial; // measures only: never saved
                double own = shared;
                DrawTeitaiAt(trial, height, width, 1.5, part, &own);
                shared = std::min(shared, own);
            }
            if (const double usual = figure::UsualScale(shared); usual > 0)
                shared = usual;
            for (Stretch& part : parts)
                part.scaleAtMost = shared;
            if (std::all_of(parts.begin(), parts.end(), t.holds))
                return parts;
        }
    return {{}};
}

} // namespace

std::string DrawTeitai(clsZVOut& report, double height, double width)
{
    return DrawTeitaiPart(report, 1, height, width);
}

int TeitaiParts(double height, double width) { return static_cast<int>(Parts(height, width).size()); }

namespace {

// The lowest point of anything drawn.
double LowestDrawn(const DxfDrawing& d, double from)
{
    double lowest = from;
    for (const DxfEntity& e : d.Entities()) {
        const bool round = e.kind == DxfEntity::Kind::Arc || e.kind == DxfEntity::Kind::Circle;
        for (const DxfPoint& p : e.points)
            lowest = std::min(lowest, p.y - (round ? e.radius : 0));
    }
    return lowest;
}

// The height a part of a split figure (or a figure in the text's flow) takes on its sheet: what it
// draws at its scale, a little room under it, so that parts share a page; the whole sheet where a
// lower one would change it.
// The part then keeps the scale it is drawn at on the whole sheet.
double PartSheetHeight(double height, double width, double captionHeight, Stretch& part)
{
    DxfDrawing trial; // measures only: never saved
    double s = 0;
    DrawTeitaiAt(trial, height, width, captionHeight, part, &s);
    double fitted = std::min(height, height - LowestDrawn(trial, height) + 2);
    Stretch same = part;
    same.scaleAtMost = s;
    // The figure's height at its scale holds its whole grid, which may reach below what it draws.
    for (int pass = 0;; ++pass) {
        DxfDrawing check; // measures only: never saved
        double at = 0;
        DrawTeitaiAt(check, fitted, width, captionHeight, same, &at);
        if (std::fabs(at - s) <= 1e-9 * s && LowestDrawn(check, fitted) >= 0)
            break;
        if (pass > 0 || !(at > 0) || !(at < s))
            return height;
        fitted = std::min(height, 15 + (fitted - 15) * s / at + 1e-6);
    }
    part.scaleAtMost = s;
    return fitted;
}

} // namespace

std::string DrawTeitaiPart(clsZVOut& /*report*/, int part, double height, double width, double* sheetHeight)
{
    const std::vector<Stretch> parts = Parts(height, width);
    part = std::clamp(part, 1, static_cast<int>(parts.size()));
    Stretch stretch = parts[static_cast<std::size_t>(part - 1)];
    // The captions at the least height the finished figure prints legibly: a figure whose drawing
    // reaches beyond its box prints smaller, so a trial drawing measures it first.
    double captionHeight = 1.5;
    for (int pass = 0; pass < 3; ++pass) {
        DxfDrawing trial;
        DrawTeitaiAt(trial, height, width, captionHeight, stretch);
        const double least = figure::LeastTextHeight(trial);
        if (least <= captionHeight + 1e-9)
            break;
        captionHeight = least;
    }
    double sheet = height;
    if (parts.size() > 1 || sheetHeight)
        sheet = PartSheetHeight(height, width, captionHeight, stretch);
    if (sheetHeight)
        *sheetHeight = sheet;
    const std::unique_ptr<DxfDrawing> drawing = dxf::NewDrawing();
    DrawTeitaiAt(*drawing, sheet, width, captionHeight, stretch);
    return figure::Save(*drawing, part == 1 ? "Teitai.dxf" : "Teitai" + std::to_string(part) + ".dxf");
}

} // namespace Danmenzu
