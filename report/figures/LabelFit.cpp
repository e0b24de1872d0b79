/*
 * Keeps the texts of a figure readable where they crowd each other or the lines. FitLabels looks
 * for a text height, a second row or a thinning that leaves neighbours apart, and the row and
 * dimension functions draw by its result. SpreadLabels and DrawPointLabels move labels instead of
 * shrinking them. The clearance functions turn texts already in the drawing into boxes and test or
 * break lines against them. They see just what has been drawn so far, so texts have to be set
 * before the lines that should avoid them.
 */
#include "report/figures/LabelFit.h"

#include "platform/dxf/DxfDrawing.h"
#include "report/core/UnitKeta.h"
#include "report/figures/Jijyu.h"
#include "report/figures/TextClearance.h"
#include "report/figures/zukei.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace figure {
namespace {

// The largest height at which every two neighbours of one row keep `gap` between them, with every
// `every`-th text shown and the shown ones dealt out to `rows` rows in turn.
double LargestHeight(std::span<const Label> labels, double gap, int every, int rows)
{
    // Stays infinite when no pair limits the height, as with a single text; the caller then takes
    // its own height.
    double h = std::numeric_limits<double>::infinity();
    // Distance in the list between neighbours of one row. With every second text shown on two
    // rows, text 0 has text 4 beside it, while text 2 stands on the other row.
    const std::size_t stride = static_cast<std::size_t>(every) * static_cast<std::size_t>(rows);
    for (std::size_t a = 0; a + stride < labels.size(); a += static_cast<std::size_t>(every)) {
        const Label& l = labels[a];
        const Label& r = labels[a + stride];
        // Two centred texts 4 wide at height 1 cover 2 + 2 = 4 between their positions. At 10
        // apart with a gap of 0.5 the height may reach 9.5 / 4 = 2.375. Positions closer than the
        // gap give a negative height, which no floor accepts.
        const double covered = l.hi - r.lo; // at height 1, beyond the distance of the positions
        if (covered > 0)
            h = std::min(h, (r.position - l.position - gap) / covered);
    }
    return h;
}

// The part of the segment from a to b inside the box, as parameters t0 <= t1 from 0 (a) to 1 (b);
// false when it stays outside (ends on the box's edge count as inside).
bool Clip(DxfPoint a, DxfPoint b, const Box& box, double& t0, double& t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    // One entry per edge: left, right, bottom, top. A negative p means the segment heads inward
    // over that edge, and q is the distance from a to the edge, negative when a lies outside it.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.bottom, box.top - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: there is no crossing to divide for, so the side a lies on
        // decides. A segment of no length passes here four times and is tested as a point.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            // Crossings inward raise t0 and crossings outward lower t1. From (0,0) to (10,0)
            // through a box from x = 2 to 5, t0 becomes 0.2 and t1 0.5. If they pass each other
            // the segment misses the box.
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

bool SegmentEnters(DxfPoint a, DxfPoint b, const Box& box)
{
    double t0 = 0, t1 = 1;
    return Clip(a, b, box, t0, t1);
}

// The box a text entity covers: along x from the start of its baseline, or upward with the glyphs
// left of it; false for other turns.
bool TextEntityBox(const DxfEntity& e, Box& box)
{
    // The turn is compared exactly, so a text at any other angle is passed over by the callers and
    // blocks nothing.
    if (e.kind != DxfEntity::Kind::Text || (e.rotation != 0 && e.rotation != 90) || e.points.empty())
        return false;
    const DxfPoint at = e.points[0];
    const double w = DxfTextWidth(e.text, e.height);
    // Turned by 90 degrees the text runs upward and its height extends to the left of the
    // baseline.
    box = e.rotation == 0 ? Box{at.x, at.y, at.x + w, at.y + e.height} : Box{at.x - e.height, at.y, at.x, at.y + w};
    return true;
}

} // namespace

bool SegmentMeets(DxfPoint a, DxfPoint b, const Box& box) { return SegmentEnters(a, b, box); }

Box AlignedTextBox(double x, double y, std::string_view text, double height, int vAlign, int hAlign)
{
    const double n = static_cast<double>(UnitKeta::CharCount(text));
    const double gap = height / 3;
    // The start must follow Jijyu::DrawTextAligned, which counts one height per character, while
    // the width returned is the drawn one from DxfTextWidth. A change to the alignment there has
    // to be made here too.
    const double left = hAlign == 4 ? x + gap : hAlign == 5 ? x - (n * height + gap) : hAlign == 6 ? x - n * height / 2 : x;
    const double bottom = vAlign == 1 ? y + gap : vAlign == 2 ? y - (height + gap) : vAlign == 3 ? y - height / 2 : y;
    return {left, bottom, left + DxfTextWidth(text, height), bottom + height};
}

bool IsClear(const DxfDrawing& d, const Box& area, bool lines)
{
    // What only touches the box's edge leaves it clear.
    constexpr double kTouch = 1e-6;
    // Clip counts a touch as inside, so the box is drawn in slightly to let a line run along its
    // edge.
    const Box box{area.left + kTouch, area.bottom + kTouch, area.right - kTouch, area.top - kTouch};
    for (const DxfEntity& e : d.Entities()) {
        if (e.kind == DxfEntity::Kind::Line || e.kind == DxfEntity::Kind::Polyline) {
            if (!lines)
                continue;
            for (std::size_t i = 0; i + 1 < e.points.size(); ++i)
                if (SegmentEnters(e.points[i], e.points[i + 1], box))
                    return false;
        } else if (e.kind == DxfEntity::Kind::Circle || e.kind == DxfEntity::Kind::Arc) {
            // an arc in chords of 5 degrees, as the clearing of texts takes it
            if (!lines || e.points.empty())
                continue;
            const double from = e.kind == DxfEntity::Kind::Arc ? e.startAngle : 0;
            double to = e.kind == DxfEntity::Kind::Arc ? e.endAngle : 360;
            // Brings the end past the start: an arc from 350 to 10 runs to 370, which gives 20
            // degrees in 4 chords. Equal angles become a full turn.
            while (to <= from)
                to += 360;
            const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / 5)));
            auto at = [&](int k) {
                const double a = (from + (to - from) * k / steps) * std::numbers::pi / 180;
                return DxfPoint{e.points[0].x + e.radius * std::cos(a), e.points[0].y + e.radius * std::sin(a)};
            };
            for (int k = 0; k < steps; ++k)
                if (SegmentEnters(at(k), at(k + 1), box))
                    return false;
        } else if (Box t{}; TextEntityBox(e, t)) {
            // Strict comparisons, so texts that merely touch the box do not count. Texts are
            // tested even when lines is false.
            if (t.left < box.right && t.right > box.left && t.bottom < box.top && t.top > box.bottom)
                return false;
        }
    }
    return true;
}

bool IsClearOfTexts(const DxfDrawing& d, DxfPoint a, DxfPoint b)
{
    // The box is not drawn in here, so a segment that touches a text's edge counts as meeting it.
    for (const DxfEntity& e : d.Entities())
        if (Box t{}; TextEntityBox(e, t) && SegmentEnters(a, b, t))
            return false;
    return true;
}

void DrawLineClearOfTexts(DxfDrawing& d, double x1, double y1, double x2, double y2)
{
    const DxfPoint a{x1, y1}, b{x2, y2};
    std::vector<std::pair<double, double>> gaps; // parts of the line (0 to 1) left out
    // All gaps are gathered before any piece is drawn, so the entities are not walked while new
    // lines join them.
    for (const DxfEntity& e : d.Entities()) {
        Box t{};
        if (!TextEntityBox(e, t))
            continue;
        const double m = e.height / 4; // less than the gap texts keep from the lines they stand by
        double t0 = 0, t1 = 1;
        if (Clip(a, b, {t.left - m, t.bottom - m, t.right + m, t.top + m}, t0, t1))
            gaps.push_back({t0, t1});
    }
    // Sorted by their start, the gaps can be handled in one pass even where they overlap: 0.2 to
    // 0.5 and 0.4 to 0.6 leave the pieces 0 to 0.2 and 0.6 to 1.
    std::sort(gaps.begin(), gaps.end());
    auto at = [&](double t) { return DxfPoint{x1 + (x2 - x1) * t, y1 + (y2 - y1) * t}; };
    double from = 0;
    for (const auto& [g0, g1] : gaps) {
        if (g0 > from) {
            const DxfPoint p = at(from), q = at(g0);
            d.DrawLine(p.x, p.y, q.x, q.y);
        }
        // The larger end is kept because a gap may lie wholly within an earlier one.
        from = std::max(from, g1);
    }
    // Nothing remains when a text covers the line's end. Without gaps this draws the whole line in
    // one piece.
    if (from < 1) {
        const DxfPoint p = at(from);
        d.DrawLine(p.x, p.y, x2, y2);
    }
}

std::vector<double> SpreadLabels(std::span<const double> wanted, const std::vector<bool>& fixed, double pitch,
                                 double overlap, double lo, double hi)
{
    const std::size_t n = wanted.size();
    std::vector<double> at(wanted.begin(), wanted.end());
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    // Equal wishes keep the order given. Everything below works on this order and goes back to the
    // caller's through order[k].
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    bool crowded = false;
    for (std::size_t k = 1; k < n; ++k)
        crowded = crowded || wanted[order[k]] - wanted[order[k - 1]] < overlap;
    // The wanted places are returned untouched here, even those outside lo .. hi. Once a single
    // pair is crowded, the pitch holds between all neighbours.
    if (!crowded)
        return at;
    // Runs of neighbours at the pitch: each run stands where its members want it on average, or
    // where a fixed member holds it; a run that reaches the one before merges with it.
    struct Run {
        std::size_t first, count;
        double start; // middle of its first text
        bool held;
    };
    std::vector<Run> runs;
    auto place = [&](Run& r) {
        double sum = 0;
        r.held = false;
        for (std::size_t k = r.first; k < r.first + r.count; ++k) {
            // Where the run would start if this member stood at its wish. Wishes 10 and 11 at a
            // pitch of 4 give 10 and 7; their mean 8.5 puts the texts at 8.5 and 12.5, each moved
            // by 1.5.
            const double own = wanted[order[k]] - static_cast<double>(k - r.first) * pitch;
            // The first fixed member found sets the start of the whole run, without regard to lo
            // .. hi. An empty list means that nothing is fixed; otherwise it needs an entry for
            // each text.
            if (!fixed.empty() && fixed[order[k]]) {
                r.start = own;
                r.held = true;
                return;
            }
            sum += own;
        }
        // The upper bound leaves room for the run's last text at hi. The inner max keeps the
        // bounds in order when the run is longer than the range; it then starts at lo and passes
        // hi.
        r.start = std::clamp(sum / static_cast<double>(r.count), lo, std::max(lo, hi - static_cast<double>(r.count - 1) * pitch));
    };
    for (std::size_t k = 0; k < n; ++k) {
        runs.push_back({k, 1, wanted[order[k]], false});
        place(runs.back());
        // A merged run gets a new start and may now reach the run before it, so the check repeats
        // backwards until there is room. The small tolerance leaves runs exactly one pitch apart
        // unmerged.
        while (runs.size() > 1) {
            Run& prev = runs[runs.size() - 2];
            const Run& last = runs.back();
            if (prev.start + static_cast<double>(prev.count) * pitch <= last.start + 1e-9)
                break;
            prev.count += last.count;
            runs.pop_back();
            place(runs.back());
        }
    }
    for (const Run& r : runs)
        for (std::size_t k = r.first; k < r.first + r.count; ++k)
            at[order[k]] = r.start + static_cast<double>(k - r.first) * pitch;
    return at;
}

void DrawPointLabels(DxfDrawing& d, const std::vector<PointLabel>& labels, double height, bool right, double lo,
                     double hi)
{
    // From the top down; points level keep the order given.
    std::vector<std::size_t> order(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Half a height inside the bounds, so that a centred text stays within them. In a range
    // shorter than one text both limits become the lower one.
    const double low = lo + height / 2, high = std::max(low, hi - height / 2);
    auto wanted = [&](std::size_t i) { return std::clamp(labels[i].at.y, low, high); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted(a) > wanted(b); });
    // Points closer than a leader can pass between share one label ("A,B"), at the first one.
    struct Group {
        std::size_t first;
        std::vector<std::size_t> members;
        std::string text;
        double y;
        int column = 0;
        int colour;
    };
    std::vector<Group> groups;
    for (const std::size_t i : order) {
        // Measured from the group's first point, so a chain of close points cannot grow without
        // end. At height 10, points at 100 and 95 join, while one at 91 lies 9 below the first and
        // opens a new group.
        if (!groups.empty() && groups.back().y - wanted(i) < 0.6 * height)
            groups.back().members.push_back(i);
        else
            groups.push_back({i, {i}, "", wanted(i), 0, labels[i].color});
    }
    // A shared text reads in the order given (A,B,…).
    for (Group& g : groups) {
        std::sort(g.members.begin(), g.members.end());
        for (const std::size_t i : g.members)
            g.text += (g.text.empty() ? "" : ",") + labels[i].text;
    }
    // Each label at its point's height, in the first column where it meets no label: a label
    // set further out is joined to its point by a leader that passes between the nearer ones.
    std::vector<double> columnWidth;
    const double pitch = height * 1.15;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        int c = 0;
        // Takes the lowest column free of earlier labels within the pitch. At height 10, labels at
        // 100 and 92 are 8 apart, less than 11.5, so the second moves to column 1. The search ends
        // because earlier groups can block no more columns than there are groups.
        while (std::any_of(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(g), [&](const Group& k) {
            return k.column == c && std::fabs(k.y - groups[g].y) < pitch;
        }))
            ++c;
        groups[g].column = c;
        if (columnWidth.size() <= static_cast<std::size_t>(c))
            columnWidth.resize(static_cast<std::size_t>(c) + 1, 0.0);
        // The widest label sets the column's width, so all labels further out start beyond it.
        columnWidth[static_cast<std::size_t>(c)] =
            std::max(columnWidth[static_cast<std::size_t>(c)], DxfTextWidth(groups[g].text, height));
    }
    const int colour = d.Color();
    for (const Group& g : groups) {
        const PointLabel& l = labels[g.first];
        double offset = 0; // from the point to the column
        for (int c = 0; c < g.column; ++c)
            offset += 0.1 * height + columnWidth[static_cast<std::size_t>(c)] + 0.4 * height;
        const double x = l.at.x + (right ? offset : -offset);
        d.SetColor(static_cast<std::uint8_t>(g.colour >= 0 ? g.colour : colour));
        // A label in the nearest column needs a leader too when the bounds moved it off its
        // point's height.
        if (g.column > 0 || std::fabs(g.y - l.at.y) > 1e-9)
            d.DrawLine(l.at.x, l.at.y, x, g.y);
        zukei::DrawTextAnchored(d, x, g.y, g.text, height, right ? 2 : 0, 1);
        // Applies to the text drawn last, so nothing may be drawn between the two calls.
        d.AnchorLastText(l.at);
    }
    d.SetColor(static_cast<std::uint8_t>(colour));
}

LabelFit FitLabels(std::span<const Label> labels, double height, double gap, LabelRoom room, double least)
{
    height = std::max(height, least);
    // A height of 3 may shrink to 1.8, but with a least height of 2 it stops at 2.
    const double floor = std::max(height * kLabelFloorRatio, least);
    const int rowsAllowed = room == LabelRoom::alternate ? 2 : 1;
    const int n = static_cast<int>(labels.size());
    // Steps through 1, 2, 5, 10, 20 and so on. One row is tried before two at each step, so a
    // second row comes before leaving out more texts. Once one text is left no neighbour limits
    // it, and the search ends.
    for (int every = 1;; every = every == 1 ? 2 : every == 2 ? 5 : every * 2) {
        for (int rows = 1; rows <= rowsAllowed; ++rows) {
            const double h = std::min(height, LargestHeight(labels, gap, every, rows));
            if (h >= height)
                return {height, rows == 2, every};
            // Rounded down so that the texts still fit: 2.5 of 3 becomes 0.8 * 3 = 2.4. The max
            // catches a rounding that would fall below the floor.
            if (h >= floor) // a neat height: tenths of the figure's height
                return {std::max(floor, std::floor(h / height * 10) / 10 * height), rows == 2, every};
        }
        if (room == LabelRoom::shrink || every >= n)
            return {floor, false, 1};
    }
}

std::vector<double> HeightsDownToFloor(const DxfDrawing& d, double height)
{
    const double least = LeastTextHeight(d);
    std::vector<double> heights;
    // With a height of 3 and a least height of 2 this gives 3 and 2.4; 1.8 is dropped. The
    // tolerance keeps a height that equals the least one but for rounding.
    for (const double scale : {1.0, 0.8, kLabelFloorRatio})
        if (height * scale >= least - 1e-9)
            heights.push_back(height * scale);
    if (heights.empty())
        heights.push_back(least);
    return heights;
}

Label CentredLabel(double position, const std::string& text)
{
    // Taken at height 1, so that LargestHeight can scale it; this relies on the width growing in
    // proportion to the height.
    const double w = DxfTextWidth(text, 1.0);
    return {position, -w / 2, w / 2};
}

void DrawTextRowBelow(DxfDrawing& d, std::span<const double> positions, const std::vector<std::string>& texts,
                      double y, LabelRoom room)
{
    std::vector<Label> labels;
    for (std::size_t i = 0; i < texts.size() && i < positions.size(); ++i)
        labels.push_back(CentredLabel(positions[i], texts[i]));
    const LabelFit fit = FitLabels(labels, d.TextHeight(), kDimensionTextGap, room, LeastTextHeight(d));
    const double h = fit.height;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!fit.Shown(i) || texts[i].empty())
            continue;
        // The second row lies a height and a third further down. At height 3 the tops are at y - 1
        // and y - 5, which leaves 1 between the rows.
        const double top = y - h / 3 - (fit.SecondRow(i) ? h * 4 / 3 : 0);
        d.DrawText(positions[i] - DxfTextWidth(texts[i], h) / 2, top - h, texts[i], h);
    }
}

LabelFit FitDimensionText(double from, double to, const std::string& text, double height, double least)
{
    // The ends stand in as texts of no width, so the text keeps the gap to both. Between 0 and 10,
    // a text 4 wide at height 1 may reach (5 - 0.5) / 2 = 2.25.
    const Label labels[] = {{from, 0, 0}, CentredLabel((from + to) / 2, text), {to, 0, 0}};
    return FitLabels(labels, height, kDimensionTextGap, LabelRoom::shrink, least);
}

LabelFit FitDimensionRow(const DxfDrawing& d, std::span<const double> x1, std::span<const double> x2,
                         const std::vector<std::string>& texts, LabelRoom room)
{
    std::vector<Label> labels;
    for (std::size_t i = 0; i < texts.size() && i < x1.size() && i < x2.size(); ++i)
        labels.push_back(CentredLabel((x1[i] + x2[i]) / 2, texts[i]));
    // Just the texts count as neighbours here, so a text may reach beyond the ends of its own
    // dimension.
    return FitLabels(labels, d.TextHeight(), kDimensionTextGap, room, LeastTextHeight(d));
}

void DrawFittedDimension(DxfDrawing& d, const LabelFit& fit, std::size_t i, double x1, double x2, double y,
                         double offset, const std::string& text, bool extensions)
{
    const double height = d.TextHeight();
    // The fitted height is set in the drawing for the dimension drawn below; the caller's height
    // is put back at the end.
    d.TextHeight(fit.height);
    const bool below = fit.SecondRow(i);
    // A text left out or meant for the second row is passed on empty, so that the dimension is
    // drawn without it.
    const std::string above = fit.Shown(i) && !below ? text : std::string();
    const double yd = y - offset;
    if (extensions) {
        Jijyu::DrawDimension(d, x1, y, x2, y, offset, above, 2);
    } else { // the line and its arrows as DrawDimension draws them
        const double head = std::fabs(d.DimSizeA()), lo = std::min(x1, x2), hi = std::max(x1, x2);
        d.DrawLine(x1, yd, x2, yd);
        // A dimension of no length has no direction for its arrows. Otherwise each head is as long
        // as DimSizeA and spreads a third of that to either side.
        if (hi > lo)
            for (const double s : {-1.0, 1.0}) {
                d.DrawLine(lo, yd, lo + head, yd + s * head / 3);
                d.DrawLine(hi, yd, hi - head, yd + s * head / 3);
            }
        if (!above.empty()) {
            d.DrawText((x1 + x2) / 2 - DxfTextWidth(above, fit.height) / 2, yd + std::fabs(d.DimSizeB()), above,
                       fit.height);
            d.AnchorLastText({x1, yd}, {x2, yd});
        }
    }
    if (fit.Shown(i) && below) { // centred as the drawing centres dimension texts, its top a gap below the line
        d.DrawText((x1 + x2) / 2 - DxfTextWidth(text, fit.height) / 2, yd - Jijyu::dimSizeB - fit.height, text,
                   fit.height);
        d.AnchorLastText({x1, yd}, {x2, yd});
    }
    d.TextHeight(height);
}

Extension DimensionExtension(const DxfDrawing& d, double x, double y, double offset)
{
    return {x, y - std::min(std::fabs(d.DimOffsetA()), std::fabs(offset)), y - offset - std::fabs(d.DimOffsetB())};
}

} // namespace figure
