// Side and plan views of the culvert body.
#include "report/figures/Danmenzu.h"

#include "platform/text/NumberFormat.h"
#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/dispDanmen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Danmenzu {

namespace {

using UnitKeta::IsNearEqual;

// One block of the views, in drawing order (index 0 unused).
struct ViewBlock {
    int span = 0, block = 0, section = 0;
    double length = 0;
    double a = 0, b = 0;    // side view: top, bottom thickness; plan view: inner, side width
    double X = 0;           // left end
    double yTop = 0, yBot = 0;
    bool spanStart = true;
    bool marked = true;
};

std::vector<ViewBlock> Blocks(int firstSpan = 1, int lastSpan = rpt::kSpans)
{
    std::vector<ViewBlock> blocks(1);
    for (int i = std::max(firstSpan, 1); i <= std::min(std::clamp(Inp05.spanCount, 0, rpt::kSpans), lastSpan); ++i) {
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j) {
            ViewBlock b;
            b.span = i;
            b.block = j;
            b.section = Inp05.blockSection[i][j] + 1;
            b.length = Inp05.blockLength[i][j];
            b.spanStart = j == 1;
            blocks.push_back(b);
        }
    }
    return blocks;
}

// Each distinct value pair is dimensioned once, at its first block.
template <typename Same>
void MarkFirstOfEach(std::vector<ViewBlock>& blocks, Same same)
{
    for (std::size_t k = 1; k < blocks.size(); ++k) {
        if (!blocks[k].marked)
            continue;
        for (std::size_t m = 1; m < blocks.size(); ++m) {
            if (m != k && same(blocks[k], blocks[m]))
                blocks[m].marked = false;
        }
    }
}

// Outer edges, ends and the boundaries between blocks, shared by both views. xEnd is X(n + 1).
void DrawOutline(DxfDrawing& d, const std::vector<ViewBlock>& v, double xEnd)
{
    const std::size_t n = v.size() - 1;
    auto X = [&](std::size_t k) { return k <= n ? v[k].X : xEnd; };
    d.SetColor(3);
    for (std::size_t k = 1; k <= n; ++k) {
        d.DrawLine(X(k), v[k].yTop, X(k + 1), v[k].yTop);
        d.DrawLine(X(k), v[k].yBot, X(k + 1), v[k].yBot);
    }
    if (n >= 1) {
        d.DrawLine(X(1), v[1].yTop, X(1), v[1].yBot);
        d.DrawLine(X(n + 1), v[n].yTop, X(n + 1), v[n].yBot);
    }
    d.SetColor(7);
    for (std::size_t k = 2; k <= n; ++k) {
        const std::size_t hi = v[k].yTop >= v[k - 1].yTop ? k : k - 1;
        const std::size_t hiOther = hi == k ? k - 1 : k;
        const std::size_t lo = v[k].yBot <= v[k - 1].yBot ? k : k - 1;
        const std::size_t loOther = lo == k ? k - 1 : k;
        d.SetColor(3);
        if (!v[k].spanStart) {
            d.DrawLine(X(k), v[hiOther].yTop, X(k), v[hi].yTop);
            d.DrawLine(X(k), v[loOther].yBot, X(k), v[lo].yBot);
            d.SetColor(7);
            d.DrawLine(X(k), v[hiOther].yTop, X(k), v[loOther].yBot);
        } else {
            d.DrawLine(X(k), v[lo].yBot, X(k), v[hi].yTop);
            d.SetColor(7);
        }
    }
}

void SetUpView(DxfDrawing& drawing, double height, double width)
{
    figure::CopySettings(drawing);
    drawing.SetExtent(0, 0);
    drawing.SetExtent(width, height);
    drawing.PrintBox(width, height);
}

std::unique_ptr<DxfDrawing> NewViewDrawing(double height, double width)
{
    auto drawing = dxf::NewDrawing();
    SetUpView(*drawing, height, width);
    return drawing;
}

// A part of a view split along the culvert stands in a frame on its sheet's edges: the report sets
// the parts of a page a little apart, each frame on its own, and none of one reads with the next.
void DrawPartFrame(DxfDrawing& d, int firstSpan, int lastSpan, double height, double width)
{
    if (firstSpan <= 1 && lastSpan >= std::clamp(Inp05.spanCount, 0, rpt::kSpans))
        return;
    d.DrawLine(0, 0, width, 0);
    d.DrawLine(width, 0, width, height);
    d.DrawLine(width, height, 0, height);
    d.DrawLine(0, height, 0, 0);
}

} // namespace

bool IsClosedBlock(int span, int block)
{
    if (span < 1 || span > rpt::kSpans || block < 1 || block > rpt::kBlocks)
        return false;
    return figure::SectionPage(Inp05.blockSection[span][block] + 1, 1).typeCode <= 4;
}

double GetSpanStart(int span)
{
    double sum = 0;
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i) {
        if (i == span)
            break;
        for (int j = 1; j <= std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks); ++j)
            sum += Inp05.blockLength[i][j];
    }
    return sum;
}

std::vector<std::pair<int, int>> ShareInParts(const std::vector<double>& ends, int count)
{
    const int units = static_cast<int>(ends.size());
    count = std::clamp(count, 1, std::max(units, 1));
    const double total = ends.empty() ? 0 : ends.back();
    std::vector<std::pair<int, int>> parts;
    int first = 1;
    for (int p = 1; p <= count; ++p) {
        int last = first;
        // the end nearest the part's share of the length, leaving a unit for each part after it
        while (last < units - (count - p) &&
               std::fabs(ends[static_cast<std::size_t>(last)] - total * p / count) <
                   std::fabs(ends[static_cast<std::size_t>(last - 1)] - total * p / count))
            ++last;
        if (p == count)
            last = units;
        parts.push_back({first, last});
        first = last + 1;
    }
    return parts;
}

std::vector<std::pair<int, int>> SpansInParts(int count)
{
    std::vector<double> ends; // metres from the left end to the end of each span
    for (int i = 1; i <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++i)
        ends.push_back(GetSpanStart(i + 1));
    return ShareInParts(ends, count);
}

namespace {

constexpr int kMaxPileRows = 8;

// A row of dimensions along the culvert, from x1 to x2 each, with its texts.
struct DimRow {
    std::vector<double> x1, x2;
    std::vector<std::string> texts;
    void Add(double from, double to, std::string text)
    {
        x1.push_back(from);
        x2.push_back(to);
        texts.push_back(std::move(text));
    }
    figure::LabelFit Fit(const DxfDrawing& d, figure::LabelRoom room) const
    {
        return figure::FitDimensionRow(d, x1, x2, texts, room);
    }
};

// Whether text i of the row stands between the ends of its dimension at height th, a quarter of
// the height clear of each (the lines there are broken that far around a text): a dimension of
// nothing has no ends to stand between.
bool WithinEnds(const DimRow& r, std::size_t i, double th)
{
    return !(r.x2[i] > r.x1[i]) || DxfTextWidth(r.texts[i], th) + th / 2 <= r.x2[i] - r.x1[i];
}

// One part of the side view, whole spans of the culvert (all of them where it fits), laid out on
// its sheet before anything is drawn: how its rows of texts fit is known before it is chosen.
struct SideView {
    bool whole = true;
    std::vector<ViewBlock> v; // index 0 unused
    double h = 0;             // inner height (pipes: the outer diameter)
    double start = 0, total = 0; // metres from the culvert's left end; the part's length
    double sx = 0, sy = 0, base = 25, yFloor = 0, yCeil = 0, xEnd = 0;
    std::vector<double> piles; // x of the piles of the part
    DimRow spacings;           // pile spacings, from the left end or the pile before
    figure::LabelFit spacingFit{0};
    int pileRows = 1;
    double pileRowPitch = 0;
    DimRow blocks, spans;
    std::vector<double> emptySpans; // where a span without blocks stands
    std::vector<double> nameAt;
    std::vector<std::pair<double, double>> nameSpan; // the span each name stands under
    std::vector<std::string> names;
    figure::LabelFit blockFit{0}, spanFit{0}, nameFit{0};
    double thickness = 0;      // height of the slab thickness texts; 0 where they do not fit
    bool extensionsLast = false; // a text reaches across an extension line of the rows
    bool lengthsWithinEnds = true; // every block and span text between the ends of its dimension, or beside them
    // Where a block's or span's text too wide for its dimension starts, set beside it over a leader;
    // NaN (or none): between its ends.
    std::vector<double> blockBeside, spanBeside;
    // Where a text between its ends stands moved along its dimension (its middle), giving its room
    // to the texts set beside a short span next to it; NaN (or none): in the middle.
    std::vector<double> blockMoved, spanMoved;
    std::vector<double> spacingAt; // the middle of each spacing's text on a single pile row; NaN: no place
    std::vector<bool> spacingUnder; // that text under its dimension line, clear of the piles above it
    std::vector<bool> spacingLed;   // that text beside its spacing over the line, led from its middle

    std::size_t n() const { return v.size() - 1; }
    double X(std::size_t k) const { return k <= n() ? v[k].X : xEnd; }
    // Texts too wide for their blocks or spacings stand across the ends of their neighbours: the
    // extension lines of the rows, down through the pile row, are then drawn last, past every text.
    bool Crowded(const DxfDrawing& d) const
    {
        auto crowded = [&](const figure::LabelFit& f) {
            return f.alternate || f.every > 1 || f.height < d.TextHeight();
        };
        return crowded(blockFit) || crowded(spacingFit) || pileRows > 1 || extensionsLast;
    }
    // The pile row is one row of all its texts, each where PlaceSpacingTexts puts it.
    bool PileRowPlaced() const { return pileRows == 1 && spacingFit.every == 1 && !spacingFit.alternate; }
    // Every value and name stands whole, legible and apart, each dimension's text clear of the lines
    // at its ends.
    bool Legible() const
    {
        bool spacingsClear = true;
        for (std::size_t i = 0; i < spacings.texts.size(); ++i)
            spacingsClear = spacingsClear && SpacingClear(i);
        return LegibleButSpacings() && spacingsClear;
    }
    // Spacing i's text stands clear of the lines at its dimension's ends: between them, or where
    // PlaceSpacingTexts put it (a text with no place clear of the block ends still stands between
    // its piles).
    bool SpacingClear(std::size_t i) const
    {
        return !spacingFit.Shown(i) || WithinEnds(spacings, i, spacingFit.height) ||
               (PileRowPlaced() && i < spacingAt.size() && !std::isnan(spacingAt[i]));
    }
    // Every value and name stands whole and apart, all but the spacings' texts clear of their lines.
    bool LegibleButSpacings() const
    {
        return blockFit.every == 1 && spanFit.every == 1 && !spanFit.alternate && nameFit.every == 1 &&
               (spacingFit.every == 1 || pileRows > 1) && thickness > 0 && lengthsWithinEnds;
    }
};

void SetSpacingsOnOneRow(SideView& s, const DxfDrawing& d);
bool SpacingsPlaced(const SideView& s);

// The piles of the part and their spacings, each spacing in the part of the pile it ends at (from
// the part's left end where the pile before stands in a part before). Where they do not all fit
// (many short spacings), each run of equal spacings is one dimension, "n@spacing=length", from its
// first pile to its last; where they still thin out (short ones that all differ), they stand on
// rows of dimensions stacked under the culvert, each text over its own dimension line, as few rows
// as keep the texts of a row apart at a legible height: the culvert gives up the height they take.
// cuts: the metres from the culvert's left end where the view is cut into its parts.
void LayOutPileSpacings(SideView& s, const DxfDrawing& d, double height, bool first, bool last,
                        const std::vector<double>& cuts)
{
    std::vector<double> positions;
    for (int p = 1; p <= std::clamp(Inp10.pileCount, 0, rpt::kPiles); ++p) {
        double pos = GetSpanStart(Inp10.normal.span[p]) + Inp10.normal.pos[p];
        // a pile at a span's end, entered in either span, stands on the part's end there
        for (const double end : {s.start, s.start + s.total})
            if (std::fabs(pos - end) < 1e-6)
                pos = end;
        positions.push_back(pos);
    }
    std::stable_sort(positions.begin(), positions.end(), [](double a, double b) {
        return a < b || (!std::isnan(a) && std::isnan(b)); // a damaged position last
    });
    const double lo = first ? -std::numeric_limits<double>::infinity() : s.start;
    const double hi = last ? std::numeric_limits<double>::infinity() : s.start + s.total;
    auto xOf = [&](double pos) { return 20 + (pos - s.start) * s.sx; };
    for (const double pos : positions)
        if (s.whole || (pos >= lo && pos <= hi))
            s.piles.push_back(xOf(pos));
    // A spacing across an end of the part is cut there: the part dimensions the length it shows,
    // to its end, marked as going on beyond it ("～"); one across the whole part, all of it. Its
    // longest piece (the first of equal ones) gives the whole length beside it too, where it has
    // the most room, so that no spacing is printed in pieces only; a piece of nothing (a pile on
    // the part's end) is no piece.
    const double partEnd = s.start + s.total;
    auto mm = [](double to, double from) { return dispDanmen::FormatMm(text::Difference(to, from), 0); };
    auto piece = [&](double to, double from) { return mm(to, from) != mm(0, 0); };
    auto whole = [&](double from, double to) { // beside the part's piece of the spacing, or nothing
        std::vector<double> ends{from};
        for (const double c : cuts)
            if (c > from + 1e-6 && c < to - 1e-6) // as the piles on the part's ends are taken
                ends.push_back(c);
        ends.push_back(to);
        std::size_t longest = 0, here = 0;
        for (std::size_t j = 1; j + 1 < ends.size(); ++j)
            if (ends[j + 1] - ends[j] > ends[longest + 1] - ends[longest] + 1e-9)
                longest = j;
        while (here + 2 < ends.size() && ends[here + 1] <= std::max(from, s.start) + 1e-6)
            ++here;
        return here == longest ? "(" + mm(to, from) + ")" : std::string();
    };
    auto spacingsOf = [&](bool runs) {
        DimRow out;
        double fromPos = 0;
        std::string previous;
        int count = 0;
        double runFromPos = 0;
        bool inPart = false; // a pile of the part stands before (at fromPos)
        for (const double pos : positions) {
            if (!(pos - fromPos > 0))
                continue;
            const double x = xOf(pos);
            if (!(pos > lo && pos <= hi)) {
                if (inPart && pos > hi && piece(partEnd, fromPos))
                    out.Add(xOf(fromPos), xOf(partEnd), mm(partEnd, fromPos) + "～" + whole(fromPos, pos));
                else if (pos > hi && fromPos <= s.start)
                    out.Add(20, xOf(partEnd), std::string(fromPos < s.start ? "～" : "") + mm(partEnd, s.start) + "～" +
                                                  whole(fromPos, pos));
                inPart = false;
                fromPos = pos;
                count = 0;
                continue;
            }
            inPart = true;
            if (!first && fromPos < s.start) {
                if (piece(pos, s.start))
                    out.Add(20, x, "～" + mm(pos, s.start) + whole(fromPos, pos));
                fromPos = pos;
                count = 0;
                continue;
            }
            const double from = xOf(fromPos);
            const std::string t = dispDanmen::FormatMm(text::Difference(pos, fromPos), 0);
            if (runs && count > 0 && t == previous) {
                ++count;
                out.x2.back() = x;
                out.texts.back() = std::to_string(count) + "@" + t + "=" +
                                   dispDanmen::FormatMm(text::Difference(pos, runFromPos), 0);
            } else {
                out.Add(from, x, t);
                count = 1;
                runFromPos = fromPos;
                previous = t;
            }
            fromPos = pos;
        }
        return out;
    };
    s.spacings = spacingsOf(false);
    s.spacingFit = s.spacings.Fit(d, figure::LabelRoom::alternate);
    // texts wider than their spacings: each would stand across the piles at its ends
    auto acrossEnds = [](const DimRow& r, const figure::LabelFit& fit) {
        int n = 0;
        for (std::size_t i = 0; i < r.texts.size(); ++i)
            n += fit.Shown(i) && !WithinEnds(r, i, fit.height);
        return n;
    };
    if (const int across = acrossEnds(s.spacings, s.spacingFit); s.spacingFit.every > 1 || across > 0) {
        DimRow runs = spacingsOf(true);
        const figure::LabelFit runFit = runs.Fit(d, figure::LabelRoom::alternate);
        if (runFit.every < s.spacingFit.every ||
            (runFit.every == s.spacingFit.every && acrossEnds(runs, runFit) < across)) {
            s.spacings = std::move(runs);
            s.spacingFit = runFit;
        }
    }
    const DimRow& r = s.spacings;
    auto staggeredFit = [&](int rows, double th) { // each text clear of the next on its row
        for (std::size_t i = 0; i + static_cast<std::size_t>(rows) < r.texts.size(); ++i) {
            const std::size_t j = i + static_cast<std::size_t>(rows);
            const double aRight = (r.x1[i] + r.x2[i]) / 2 + DxfTextWidth(r.texts[i], th) / 2;
            const double bLeft = (r.x1[j] + r.x2[j]) / 2 - DxfTextWidth(r.texts[j], th) / 2;
            if (bLeft - aRight < figure::kDimensionTextGap * th)
                return false;
        }
        return true;
    };
    // A row's texts stand nearer their own line than the row's above them; the rows take at most
    // half the culvert's height.
    auto pitch = [&](double th) { return th + 2 * std::fabs(d.DimSizeB()) + th / 3; };
    // Texts on two rows along one line, wider than their spacings where no single row places them,
    // each stand across the piles at its ends: on rows of their own, each over its own line.
    // So do texts thinned out on one line, unless a single row places each of them (beside its
    // spacing where it has no room between its piles: short spacings beside one another, a short
    // span's piles a little inside its ends).
    bool acrossOnTwoRows = s.spacingFit.every == 1 && s.spacingFit.alternate && acrossEnds(r, s.spacingFit) > 0;
    if (acrossOnTwoRows || s.spacingFit.every > 1) {
        SideView one = s;
        SetSpacingsOnOneRow(one, d);
        if (one.PileRowPlaced() && SpacingsPlaced(one)) {
            s.spacingFit = one.spacingFit;
            return;
        }
    }
    if (s.spacingFit.every > 1 || acrossOnTwoRows)
        for (int rows = 2; rows <= kMaxPileRows && s.pileRows == 1; ++rows)
            for (const double th : figure::HeightsDownToFloor(d, d.TextHeight()))
                if ((rows - 1) * pitch(th) <= (height - 10 - 25) / 2 && staggeredFit(rows, th)) {
                    s.pileRows = rows;
                    s.spacingFit = {th};
                    s.pileRowPitch = pitch(th);
                    break;
                }
}

// The block and span rows and the span names under them.
void LayOutLengthRows(SideView& s, const DxfDrawing& d, int firstSpan, int lastSpan)
{
    std::size_t k = 1;
    for (int i = firstSpan; i <= lastSpan; ++i) {
        const std::size_t first = k;
        double spanLength = 0;
        for (; k <= s.n() && s.v[k].span == i; ++k) {
            s.blocks.Add(s.X(k), s.X(k + 1), dispDanmen::FormatMm(s.v[k].length, 0));
            spanLength += s.v[k].length;
        }
        if (k > first)
            s.spans.Add(s.X(first), s.X(k), dispDanmen::FormatMm(spanLength, 0));
        else
            s.emptySpans.push_back(s.X(first));
        s.nameAt.push_back((s.X(first) + s.X(k)) * 0.5);
        s.nameSpan.push_back({s.X(first), s.X(k)});
        s.names.push_back(figure::TrimRight(Inp05.spanName[i]));
    }
    s.blockFit = s.blocks.Fit(d, figure::LabelRoom::alternate);
    s.spanFit = s.spans.Fit(d, figure::LabelRoom::thin);
    std::vector<figure::Label> labels;
    for (std::size_t i = 0; i < s.names.size(); ++i)
        labels.push_back(figure::CentredLabel(s.nameAt[i], s.names[i]));
    s.nameFit = figure::FitLabels(labels, d.TextHeight(), figure::kDimensionTextGap, figure::LabelRoom::alternate,
                                  figure::LeastTextHeight(d));
    // A text wider than its block or span would stand across the extension lines at its ends: the
    // row takes a smaller height where that keeps every text between them, else the part is not
    // legible and the view takes more room.
    auto withinEnds = [&](const DimRow& r, figure::LabelFit& fit) {
        std::vector<double> heights{fit.height};
        for (const double th : figure::HeightsDownToFloor(d, d.TextHeight()))
            if (th < fit.height - 1e-9)
                heights.push_back(th);
        for (const double th : heights) {
            bool all = true;
            for (std::size_t i = 0; i < r.texts.size() && all; ++i)
                all = !fit.Shown(i) || WithinEnds(r, i, th);
            if (all) {
                fit.height = th;
                return true;
            }
        }
        return false;
    };
    s.lengthsWithinEnds = withinEnds(s.blocks, s.blockFit) && withinEnds(s.spans, s.spanFit);
}

// The bottom of a text set beside its dimension over a leader, and the level of the leader's bend
// under it: above the row's line by half the text's height, where the line itself cannot be taken
// for the leader.
double BesideShelf(double line, double th) { return line + th / 2; }
double BesideBottom(double line, double th) { return BesideShelf(line, th) + th / 4; }

// Where each text of a row too wide for its dimension at height th stands beside it (its left end),
// as drawings set the value of a narrow dimension: past an end of the dimension, on the side with
// room, clear of the row's other texts (`taken`: what else stands in the row's band) and of the
// lines running down through the row. A run of such dimensions end to end (a short span of several
// blocks) has its texts in a row on either side of it, each led from its own dimension, nearer ones'
// texts nearer, so that no leader crosses another or runs under a text of another dimension. Where
// they have no place so, the texts of the dimensions beside the run move along their own dimension
// to its far end (`moved`: the middle of each text so moved, NaN for the others). False where one
// has no place.
bool SetBeside(const DimRow& r, double th, const std::vector<double>& lines,
               std::vector<std::pair<double, double>> taken, double lo, double hi, std::vector<double>& beside,
               std::vector<double>& moved)
{
    beside.assign(r.texts.size(), std::numeric_limits<double>::quiet_NaN());
    moved.assign(r.texts.size(), std::numeric_limits<double>::quiet_NaN());
    const double gap = figure::kDimensionTextGap * th;
    auto width = [&](std::size_t i) { return DxfTextWidth(r.texts[i], th); };
    // What stands in the way of a text from `from` to `to`: the right end of the rightmost thing
    // it meets (moving right), the left end of the leftmost (moving left); none: NaN.
    auto blocking = [&](double from, double to, bool right) {
        double edge = std::numeric_limits<double>::quiet_NaN();
        auto take = [&](double e) { edge = std::isnan(edge) ? e : right ? std::max(edge, e) : std::min(edge, e); };
        for (const double x : lines)
            if (x > from - th / 4 && x < to + th / 4)
                take(right ? x + th / 4 : x - th / 4);
        for (const auto& [a, b] : taken)
            if (a < to + gap && b > from - gap)
                take(right ? b + gap : a - gap);
        return edge;
    };
    const std::size_t given = taken.size(); // what stands in the band, not in the row
    std::vector<std::size_t> outside;
    std::vector<std::size_t> within(r.texts.size(), 0); // where a text between its ends is in `taken`
    for (std::size_t i = 0; i < r.texts.size(); ++i) {
        const double middle = (r.x1[i] + r.x2[i]) / 2;
        if (WithinEnds(r, i, th)) {
            within[i] = taken.size();
            taken.push_back({middle - width(i) / 2, middle + width(i) / 2});
        } else {
            outside.push_back(i);
        }
    }
    // The text of dimension i, between its ends, moved to its end away from the run beside it
    // (`toLeft`), clear of what stands in the band; false where it cannot be.
    auto moveAlong = [&](std::size_t i, bool toLeft) {
        if (!WithinEnds(r, i, th) || !(r.x2[i] > r.x1[i]) || !std::isnan(moved[i]))
            return false;
        const double w = width(i), at = toLeft ? r.x1[i] + th / 4 : r.x2[i] - th / 4 - w;
        for (std::size_t t = 0; t < taken.size(); ++t) // texts of the band, and those set beside another run
            if (t != within[i] && taken[t].first < at + w + gap && taken[t].second > at - gap)
                return false;
        taken[within[i]] = {at, at + w};
        moved[i] = at + w / 2;
        return true;
    };
    // A leader runs under the row's texts: none but those of its own run may stand over it.
    std::size_t others = taken.size();
    auto ledClear = [&](double middle, double end) {
        const double a = std::min(middle, end), b = std::max(middle, end);
        return std::none_of(taken.begin() + static_cast<std::ptrdiff_t>(given),
                            taken.begin() + static_cast<std::ptrdiff_t>(others),
                            [&](const auto& t) { return t.first < b && t.second > a; });
    };
    // The texts of a run's dimensions one after another outward from `from`, rightward or leftward,
    // nearer ones' first: each where it stands clear, or (`shift`) moved on past what it meets, no
    // further than the run's own texts and a little more take.
    auto placeRun = [&](const std::vector<std::size_t>& run, double from, bool right, bool shift) {
        double room = 2 * th;
        for (const std::size_t i : run)
            room += width(i) + gap;
        const double limit = right ? from + room : from - room;
        double cursor = from;
        for (const std::size_t i : run) {
            const double w = width(i), middle = (r.x1[i] + r.x2[i]) / 2;
            double at = right ? cursor : cursor - w;
            for (int step = 0;; ++step) {
                if (at < lo || at + w > hi || (right ? at + w > limit : at < limit) || (step > 0 && !shift) ||
                    step > 64)
                    return false;
                const double edge = blocking(at, at + w, right);
                if (std::isnan(edge))
                    break;
                at = right ? edge + 1e-6 : edge - w - 1e-6;
            }
            if (!ledClear(middle, right ? at : at + w))
                return false;
            beside[i] = at;
            taken.push_back({at, at + w});
            cursor = right ? at + w + gap : at - gap;
        }
        return true;
    };
    for (std::size_t o = 0; o < outside.size();) {
        std::size_t end = o + 1; // the run of dimensions end to end
        while (end < outside.size() && outside[end] == outside[end - 1] + 1 &&
               std::fabs(r.x1[outside[end]] - r.x2[outside[end - 1]]) < 1e-9)
            ++end;
        const std::size_t first = outside[o], last = outside[end - 1], m = end - o;
        // the side of the longer neighbour first: the texts keep off the shorter one's
        const bool rightFirst = last + 1 >= r.texts.size() ||
                                (first > 0 && r.x2[last + 1] - r.x1[last + 1] >= r.x2[first - 1] - r.x1[first - 1]);
        // how many go left: as even a share as can be, the side with room taking the odd one
        std::vector<std::size_t> splits;
        for (std::size_t k = 0; k <= m; ++k)
            splits.push_back(k);
        std::stable_sort(splits.begin(), splits.end(), [&](std::size_t a, std::size_t b) {
            const double da = std::fabs(2.0 * a - m), db = std::fabs(2.0 * b - m);
            if (da != db)
                return da < db;
            return rightFirst ? a < b : a > b;
        });
        others = taken.size();
        bool placed = false;
        auto place = [&] {
            const std::vector<std::pair<double, double>> before = taken;
            // each text right beside the run first, as a lone dimension's: moved on only where none so stands
            for (const bool shift : {false, true})
                for (std::size_t s = 0; s < splits.size() && !placed; ++s) {
                    const std::size_t k = splits[s];
                    taken = before;
                    std::vector<std::size_t> left, right;
                    for (std::size_t j = k; j-- > 0;)
                        left.push_back(outside[o + j]);
                    for (std::size_t j = k; j < m; ++j)
                        right.push_back(outside[o + j]);
                    placed = placeRun(left, r.x1[first] - th / 2, false, shift) &&
                             placeRun(right, r.x2[last] + th / 2, true, shift);
                }
            if (!placed)
                taken = before;
        };
        place();
        if (!placed && m > 1) { // the neighbours' texts give the run their room
            const bool left = first > 0 && std::fabs(r.x2[first - 1] - r.x1[first]) < 1e-9 && moveAlong(first - 1, true);
            const bool right = last + 1 < r.texts.size() && std::fabs(r.x1[last + 1] - r.x2[last]) < 1e-9 &&
                               moveAlong(last + 1, false);
            if (left || right)
                place();
        }
        if (!placed)
            return false;
        o = end;
    }
    return true;
}

// A block or span too short for its length's text at every legible height has the text beside it
// over a leader; the rows take the largest height at which every text stands between its ends or
// so beside them. The block row's band holds the pile texts set under their line too.
void SetLengthsBeside(SideView& s, const DxfDrawing& d)
{
    std::vector<double> blockEnds, spanEnds;
    for (std::size_t k = 1; k <= s.n() + 1; ++k)
        blockEnds.push_back(s.X(k));
    for (std::size_t i = 0; i < s.spans.texts.size(); ++i)
        spanEnds.insert(spanEnds.end(), {s.spans.x1[i], s.spans.x2[i]});
    spanEnds.insert(spanEnds.end(), s.emptySpans.begin(), s.emptySpans.end());
    std::vector<double> throughBlocks = blockEnds;
    throughBlocks.insert(throughBlocks.end(), spanEnds.begin(), spanEnds.end());
    // the pile texts under their line: set there on a single row, or the second of two alternating
    // rows, each in its spacing's middle
    std::vector<std::pair<double, double>> pileTexts;
    const DimRow& piles = s.spacings;
    for (std::size_t i = 0; i < piles.texts.size(); ++i) {
        const double half = DxfTextWidth(piles.texts[i], s.spacingFit.height) / 2;
        if (s.PileRowPlaced() && i < s.spacingAt.size() && s.spacingUnder[i] && !std::isnan(s.spacingAt[i]))
            pileTexts.push_back({s.spacingAt[i] - half, s.spacingAt[i] + half});
        else if (!s.PileRowPlaced() && s.pileRows == 1 && s.spacingFit.Shown(i) && s.spacingFit.SecondRow(i))
            pileTexts.push_back({(piles.x1[i] + piles.x2[i]) / 2 - half, (piles.x1[i] + piles.x2[i]) / 2 + half});
    }
    const double lo = 2, hi = s.xEnd + 18;
    auto place = [&](const DimRow& r, const std::vector<double>& lines, const std::vector<std::pair<double, double>>& taken,
                     figure::LabelFit& fit, std::vector<double>& beside, std::vector<double>& moved) {
        bool within = fit.every == 1;
        for (std::size_t i = 0; i < r.texts.size() && within; ++i)
            within = WithinEnds(r, i, fit.height);
        if (within)
            return true;
        for (const double th : figure::HeightsDownToFloor(d, d.TextHeight()))
            if (SetBeside(r, th, lines, taken, lo, hi, beside, moved)) {
                fit = {th};
                return true;
            }
        beside.clear();
        moved.clear();
        return false;
    };
    const bool blocks = place(s.blocks, throughBlocks, pileTexts, s.blockFit, s.blockBeside, s.blockMoved);
    const bool spans = place(s.spans, spanEnds, {}, s.spanFit, s.spanBeside, s.spanMoved);
    s.lengthsWithinEnds = blocks && spans;
}

// A thickness text stands left of its dimension line (1 right of the block's middle), inside its
// block; the extension lines stop short of the block's end.
double ThicknessRoomNeeded(double th) { return std::max({th * 1.25 - 0.7, 0.7 + th / 4, 1.5}); }

// The slab thickness dimensions of block k: from, to (drawing units across the culvert), the text,
// and whether the slab lies outward of the culvert's inside (up) from `from`.
struct ThicknessDim {
    double from, to;
    std::string text;
    bool outward;
};

std::vector<ThicknessDim> ThicknessDims(const SideView& s, std::size_t k)
{
    const ViewBlock& b = s.v[k];
    std::vector<ThicknessDim> dims;
    if (b.a > 0 && IsClosedBlock(b.span, b.block))
        dims.push_back({s.yCeil, b.yTop, dispDanmen::FormatMm(b.a, 0), true});
    else
        dims.push_back({s.yFloor, b.yTop, dispDanmen::FormatMm(s.h + b.a, 0), true});
    if (b.b > 0)
        dims.push_back({s.yFloor, b.yBot, dispDanmen::FormatMm(b.b, 0), false});
    return dims;
}

// The part's first block too short for its thickness texts has them left of the culvert, in the
// sheet's margin: each text beside its slab, or where the slab is drawn thinner than its text, beside
// the culvert's inside next to it (nothing else stands there). Whether they fit there:
bool ThicknessFitsLeftOfCulvert(const SideView& s, double th)
{
    if (s.n() < 1)
        return false;
    double inside = th / 2;
    for (const ThicknessDim& t : ThicknessDims(s, 1))
        inside += DxfTextWidth(t.text, th) + th / 2;
    return inside <= s.yCeil - s.yFloor;
}

// Whether the part's first block is too short for them and they fit there.
bool ThicknessLeftOfCulvert(const SideView& s, double th)
{
    return s.n() >= 1 && (s.X(2) - s.X(1)) / 2 < ThicknessRoomNeeded(th) && ThicknessFitsLeftOfCulvert(s, th);
}

// The middle of a thickness text left of the culvert: its slab's, or beside the inside next to it.
double ThicknessLeftMiddle(const ThicknessDim& t, double th)
{
    const double length = DxfTextWidth(t.text, th);
    if (length + th / 2 <= std::fabs(t.to - t.from))
        return (t.from + t.to) / 2;
    return t.outward ? t.from - th / 4 - length / 2 : t.from + th / 4 + length / 2;
}

// The height of the thickness texts: the largest legible one at which every dimensioned block
// holds its texts between its ends (the part's first one, or left of the culvert); 0 where none does.
double ThicknessHeight(const SideView& s, const DxfDrawing& d)
{
    for (const double th : figure::HeightsDownToFloor(d, d.TextHeight())) {
        bool fits = true;
        for (std::size_t k = 1; k <= s.n() && fits; ++k)
            fits = !s.v[k].marked || (s.X(k + 1) - s.X(k)) / 2 >= ThicknessRoomNeeded(th) ||
                   (k == 1 && ThicknessLeftOfCulvert(s, th));
        if (fits)
            return th;
    }
    return 0;
}

void PlaceSpacingTexts(SideView& s, double th);

// Whether every spacing's text of a single pile row stands between its piles or where
// PlaceSpacingTexts put it.
bool SpacingsPlaced(const SideView& s)
{
    for (std::size_t i = 0; i < s.spacings.texts.size(); ++i)
        if (!WithinEnds(s.spacings, i, s.spacingFit.height) && (i >= s.spacingAt.size() || std::isnan(s.spacingAt[i])))
            return false;
    return true;
}

// A row fitted as two rows of texts, each in the middle of its spacing, because a text wider than
// its spacing (a piece cut at the part's end with the whole beside it) meets its neighbour there,
// is one row where each such text has its place beside its spacing or under its line: the
// two-row fit would leave it across its piles, and the part illegible.
void SetSpacingsOnOneRow(SideView& s, const DxfDrawing& d)
{
    if (s.pileRows > 1 || (s.spacingFit.every == 1 && !s.spacingFit.alternate))
        return;
    bool across = false;
    for (std::size_t i = 0; i < s.spacings.texts.size(); ++i)
        across = across || (s.spacingFit.Shown(i) && !WithinEnds(s.spacings, i, s.spacingFit.height));
    if (!across)
        return;
    const figure::LabelFit fitted = s.spacingFit;
    for (const double th : figure::HeightsDownToFloor(d, d.TextHeight())) {
        if (th > fitted.height + 1e-9)
            continue;
        s.spacingFit = {th};
        PlaceSpacingTexts(s, th);
        if (SpacingsPlaced(s))
            return;
    }
    s.spacingFit = fitted;
    PlaceSpacingTexts(s, fitted.height);
}

// Where a view split into parts of spans is cut: the metres from the culvert's left end to the
// start of each part after the first.
std::vector<double> CutsOf(const std::vector<std::pair<int, int>>& parts)
{
    std::vector<double> cuts;
    for (std::size_t i = 1; i < parts.size(); ++i)
        cuts.push_back(GetSpanStart(parts[i].first));
    return cuts;
}

// Part of the side view from span firstSpan to lastSpan on a sheet of height x width.
// sx, sy: drawing units a metre along the culvert and across it (0: the part's length, its
// height fitted to the sheet).
// cuts: where the view is cut into its parts (metres from the culvert's left end), as CutsOf gives.
SideView LayOutSideView(const DxfDrawing& d, int firstSpan, int lastSpan, double height, double width, double sx = 0,
                        double sy = 0, const std::vector<double>& cuts = {})
{
    SideView s;
    const int spans = std::clamp(Inp05.spanCount, 0, rpt::kSpans);
    s.whole = firstSpan <= 1 && lastSpan >= spans;
    s.h = Inp05.innerHeight;
    double w = 0;
    if (Inp01.culvertType > 2) {
        s.h = Inp05.outerDiameter;
        w = (Inp05.outerDiameter - Inp05.innerDiameter) * 0.5;
    }
    s.v = Blocks(firstSpan, lastSpan);
    double maxTop = 0, maxBottom = 0;
    for (std::size_t k = 1; k <= s.n(); ++k) {
        ViewBlock& b = s.v[k];
        const SectionPageRecord& p1 = figure::SectionPage(b.section, 1);
        const SectionPageRecord& p2 = figure::SectionPage(b.section, 2);
        switch (p1.typeCode) {
        case 1:
        case 2:
        case 4:
            b.a = p1.topSlab;
            b.b = p2.bottomSlab;
            break;
        case 3:
            b.a = w;
            b.b = CalcCommon::GetMax(p2.bottomSlab, w);
            break;
        case 5:
        case 6:
            b.a = p1.wallHeight - s.h - p2.bottomSlab;
            b.b = CalcCommon::GetMax(p2.bottomSlab, w);
            break;
        default:
            break;
        }
        maxTop = CalcCommon::GetMax(maxTop, b.a);
        maxBottom = CalcCommon::GetMax(maxBottom, b.b);
        s.total += b.length;
    }
    s.start = GetSpanStart(firstSpan);
    s.sx = sx > 0 ? sx : UnitKeta::SafeDivide(width - 20 - 20, s.total);
    s.xEnd = 20 + s.total * s.sx;
    double before = 0;
    for (std::size_t k = 1; k <= s.n(); ++k) {
        s.v[k].X = 20 + before * s.sx;
        before += s.v[k].length;
    }
    LayOutPileSpacings(s, d, height, firstSpan <= 1, lastSpan >= spans, cuts);
    // The bottom of the culvert's band: the pile rows under it, then the block and span rows.
    s.base = 25 + (s.pileRows - 1) * s.pileRowPitch;
    s.sy = sy > 0 ? sy : UnitKeta::SafeDivide(height - 10 - s.base, maxTop + s.h + maxBottom);
    s.yFloor = s.base + maxBottom * s.sy;
    s.yCeil = s.base + (maxBottom + s.h) * s.sy;
    for (std::size_t k = 1; k <= s.n(); ++k) {
        s.v[k].yTop = s.yCeil + s.v[k].a * s.sy;
        s.v[k].yBot = s.yFloor - s.v[k].b * s.sy;
    }
    auto sameSlabs = [](const ViewBlock& a, const ViewBlock& b) { return IsNearEqual(a.a, b.a) && IsNearEqual(a.b, b.b); };
    MarkFirstOfEach(s.v, sameSlabs);
    // A first block too short for its thickness texts at every legible height leaves them to the
    // first of its kind that holds them.
    const double room = ThicknessRoomNeeded(figure::HeightsDownToFloor(d, d.TextHeight()).back());
    for (std::size_t k = 1; k <= s.n(); ++k) {
        if (!s.v[k].marked || (s.X(k + 1) - s.X(k)) / 2 >= room)
            continue;
        for (std::size_t m = k + 1; m <= s.n(); ++m)
            if (sameSlabs(s.v[k], s.v[m]) && (s.X(m + 1) - s.X(m)) / 2 >= room) {
                s.v[k].marked = false;
                s.v[m].marked = true;
                break;
            }
    }
    LayOutLengthRows(s, d, firstSpan, std::min(lastSpan, spans));
    s.thickness = ThicknessHeight(s, d);
    // A span name of the first row wider than its span reaches across the span row's extension
    // lines; a spacing text with no place clear of the block row's: those lines are drawn last.
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        const double half = DxfTextWidth(s.names[i], s.nameFit.height) / 2 + s.nameFit.height / 4;
        const auto [from, to] = s.nameSpan[i];
        if (s.nameFit.Shown(i) && !s.nameFit.SecondRow(i) && !s.names[i].empty() &&
            (s.nameAt[i] - half < from || s.nameAt[i] + half > to))
            s.extensionsLast = true;
    }
    PlaceSpacingTexts(s, s.spacingFit.height);
    SetSpacingsOnOneRow(s, d);
    if (std::any_of(s.spacingAt.begin(), s.spacingAt.end(), [](double at) { return std::isnan(at); }))
        s.extensionsLast = true;
    if (!s.lengthsWithinEnds)
        SetLengthsBeside(s, d);
    return s;
}

bool PlanLegible(int firstSpan, int lastSpan, double height, double width, double sx = 0);

// Drawing units a metre along the culvert where spans first to last fill the sheet's width.
double FitAlong(int first, int last, double width)
{
    return UnitKeta::SafeDivide(width - 20 - 20, GetSpanStart(last + 1) - GetSpanStart(first));
}

// The spans of each part of the side and plan views: as few parts as hold every value and name of
// both views legibly, a split view's parts each at the usual scale that fits it to its sheet. The
// parts of about equal length (their scales alike) where no more of them are needed than when
// each part, one after the other, holds as many spans as stay legible in it (spans of unequal
// lengths, which equal shares cut where a short one is crowded), else those.
std::vector<std::pair<int, int>> ViewParts(double height, double width)
{
    const int spans = std::clamp(Inp05.spanCount, 0, rpt::kSpans);
    DxfDrawing probe; // measures only: never saved
    SetUpView(probe, height, width);
    auto legible = [&](const std::vector<std::pair<int, int>>& parts, std::size_t i) {
        const auto [a, b] = parts[i];
        const double sx = parts.size() > 1 ? figure::UsualScale(FitAlong(a, b, width)) : 0;
        return LayOutSideView(probe, a, b, height, width, sx, 0, CutsOf(parts)).Legible() &&
               PlanLegible(a, b, height, width, sx);
    };
    const std::vector<std::pair<int, int>> whole{{1, spans}};
    if (spans < 2 || legible(whole, 0))
        return whole;
    std::vector<std::pair<int, int>> packed;
    for (int first = 1; first <= spans;) {
        int last = first;
        for (int next = first + 1; next <= spans; ++next) {
            std::vector<std::pair<int, int>> tried = packed;
            tried.push_back({first, next});
            if (next < spans)
                tried.push_back({next + 1, spans});
            if (!legible(tried, packed.size()))
                break;
            last = next;
        }
        packed.push_back({first, last});
        first = last + 1;
    }
    // Packing leaves its last part the remnant: from the last part back, a span moves from a part
    // to the shorter one after it while both stay legible and the shorter grows.
    auto length = [](const std::pair<int, int>& p) { return GetSpanStart(p.second + 1) - GetSpanStart(p.first); };
    for (std::size_t i = packed.size() - 1; i-- > 0;)
        while (packed[i].second > packed[i].first) {
            std::vector<std::pair<int, int>> moved = packed;
            --moved[i].second;
            --moved[i + 1].first;
            if (!(length(moved[i]) > length(packed[i + 1]) + 1e-9) || !legible(moved, i) || !legible(moved, i + 1))
                break;
            packed = std::move(moved);
        }
    for (int count = 2; count <= static_cast<int>(packed.size()); ++count) {
        const std::vector<std::pair<int, int>> even = SpansInParts(count);
        bool all = true;
        for (std::size_t i = 0; all && i < even.size(); ++i)
            all = legible(even, i);
        if (all)
            return even;
    }
    return packed;
}

// The scales of the parts of a split view along the culvert, one for the parts where they all stay
// legible at it: the largest usual one that fits the longest part to its sheet (a part of short
// spans drawn as long as one of long spans misleads). A part it leaves illegible (a short span
// among long ones) takes the least usual scale that shows it legibly, one for all such parts where
// one serves them all. All 0 for a view that is not split: fitted to its sheet.
std::vector<double> SharedScales(const std::vector<std::pair<int, int>>& parts, double height, double width)
{
    std::vector<double> along(parts.size(), 0);
    if (parts.size() < 2)
        return along;
    DxfDrawing probe; // measures only: never saved
    SetUpView(probe, height, width);
    auto fit = [&](std::size_t i) { return figure::UsualScale(FitAlong(parts[i].first, parts[i].second, width)); };
    auto legible = [&](std::size_t i, double sx) {
        const auto [a, b] = parts[i];
        return sx <= fit(i) * (1 + 1e-9) && LayOutSideView(probe, a, b, height, width, sx, 0, CutsOf(parts)).Legible() &&
               PlanLegible(a, b, height, width, sx);
    };
    double shared = std::numeric_limits<double>::infinity(), largest = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (fit(i) > 0) {
            shared = std::min(shared, fit(i));
            largest = std::max(largest, fit(i));
        }
    if (!(largest > 0))
        return along;
    std::vector<std::size_t> apart;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (legible(i, shared))
            along[i] = shared;
        else if (fit(i) > 0)
            apart.push_back(i);
    }
    auto servesAll = [&](double sx) {
        return std::all_of(apart.begin(), apart.end(), [&](std::size_t i) { return legible(i, sx); });
    };
    double common = 0;
    for (double sx = figure::UsualScaleAbove(shared); !apart.empty() && sx > 0 && sx <= largest * (1 + 1e-9);
         sx = figure::UsualScaleAbove(sx))
        if (servesAll(sx)) {
            common = sx;
            break;
        }
    for (const std::size_t i : apart) {
        along[i] = common > 0 ? common : fit(i);
        for (double sx = figure::UsualScaleAbove(shared); common == 0 && sx > 0 && sx < fit(i) * (1 - 1e-9);
             sx = figure::UsualScaleAbove(sx))
            if (legible(i, sx)) {
                along[i] = sx;
                break;
            }
    }
    return along;
}

// A split view's parts and their scales along the culvert, as ViewLayout joins them (a view split
// evenly into parts of one scale leaves room beside its shorter ones); two parts at least.
struct SplitView {
    std::vector<std::pair<int, int>> parts;
    std::vector<double> scales;
};

// Whether part p of a split view is legible alone at the scale it has (or at `sx`).
bool LegibleAtItsScale(const DxfDrawing& probe, const SplitView& v, std::size_t p, double height, double width,
                       double sx = 0)
{
    const auto [first, last] = v.parts[p];
    const double at = sx > 0 ? sx : v.scales[p];
    return LayOutSideView(probe, first, last, height, width, at, 0, CutsOf(v.parts)).Legible() &&
           PlanLegible(first, last, height, width, at);
}

// Whether parts i and i + 1 of a split view, joined at scale sx and cut at `cuts`, are one part as
// legible as they are apart: legible, or, where one of them is legible at no scale that fits it (a
// long span over a row of short spacings that all differ), every value and name whole and apart
// and each spacing's text that stands across its lines one that reaches into that part, whose
// pile row stays as crowded however it is cut: the other part's values keep their places and the
// view is spared a part of nothing but a short span. The crowded row runs on through the spacings
// next to it that are narrower than their texts (those of a short span beside it). Part `crowded`
// (of the two) is judged at the joined scale, not its own: legible at its own, crowded at this one.
bool JoinedAsLegible(const DxfDrawing& probe, const SplitView& v, std::size_t i, double sx, double height, double width,
                     const std::vector<double>& cuts, std::size_t crowded = std::numeric_limits<std::size_t>::max())
{
    const int a = v.parts[i].first, b = v.parts[i + 1].second;
    if (!PlanLegible(a, b, height, width, sx))
        return false;
    const SideView joined = LayOutSideView(probe, a, b, height, width, sx, 0, cuts);
    if (joined.Legible())
        return true;
    if (!joined.LegibleButSpacings())
        return false;
    // the drawn stretch of each part that is not legible alone, in the joined part
    std::vector<std::pair<double, double>> illegible;
    for (const std::size_t p : {i, i + 1})
        if (!LegibleAtItsScale(probe, v, p, height, width, p == crowded ? sx : 0)) {
            const auto [first, last] = v.parts[p];
            illegible.push_back({joined.X(1) + (GetSpanStart(first) - joined.start) * sx,
                                 joined.X(1) + (GetSpanStart(last + 1) - joined.start) * sx});
        }
    if (illegible.empty())
        return false;
    const DimRow& row = joined.spacings;
    for (auto& r : illegible)
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t k = 0; k < row.texts.size(); ++k)
                if (!WithinEnds(row, k, joined.spacingFit.height) && row.x1[k] <= r.second + 1e-6 &&
                    row.x2[k] >= r.first - 1e-6 && (row.x1[k] < r.first || row.x2[k] > r.second)) {
                    r = {std::min(r.first, row.x1[k]), std::max(r.second, row.x2[k])};
                    grown = true;
                }
        }
    for (std::size_t k = 0; k < row.texts.size(); ++k) {
        const double x1 = row.x1[k], x2 = row.x2[k];
        if (!joined.SpacingClear(k) &&
            std::none_of(illegible.begin(), illegible.end(), [&](const auto& r) { return x1 < r.second && x2 > r.first; }))
            return false;
    }
    return true;
}

// Neighbours at one scale whose lengths together take no more of the sheet than the widest part
// are one part where it stays legible; so are a part legible at its scale and a neighbour legible
// at none, at the crowded one's scale where both fit the sheet there, else at the usual scale
// below it (a short span beside a crowded pile row takes no part of its own).
SplitView ViewLayout(double height, double width)
{
    SplitView v{ViewParts(height, width), {}};
    v.scales = SharedScales(v.parts, height, width);
    DxfDrawing probe; // measures only: never saved
    SetUpView(probe, height, width);
    auto drawn = [&](int first, int last, double sx) { return (GetSpanStart(last + 1) - GetSpanStart(first)) * sx; };
    double widest = 0;
    for (std::size_t i = 0; i < v.parts.size(); ++i)
        widest = std::max(widest, drawn(v.parts[i].first, v.parts[i].second, v.scales[i]));
    const double sheet = width - 20 - 20;
    for (std::size_t i = 0; i + 1 < v.parts.size() && v.parts.size() > 2;) {
        const int a = v.parts[i].first, b = v.parts[i + 1].second;
        double sx = v.scales[i];
        std::size_t crowded = std::numeric_limits<std::size_t>::max();
        bool fits = false;
        if (sx > 0 && IsNearEqual(sx, v.scales[i + 1])) {
            fits = drawn(a, b, sx) <= widest * (1 + 1e-9);
        } else if (sx > 0 && v.scales[i + 1] > 0) {
            const bool legible = LegibleAtItsScale(probe, v, i, height, width),
                       nextLegible = LegibleAtItsScale(probe, v, i + 1, height, width);
            if (legible != nextLegible) {
                sx = v.scales[legible ? i + 1 : i];
                if (drawn(a, b, sx) > sheet * (1 + 1e-9))
                    sx = figure::UsualScale(sx * (1 - 1e-6));
                fits = sx > 0 && drawn(a, b, sx) <= sheet * (1 + 1e-9);
            } else if (legible) {
                // A strip (a short span alone at a larger scale) beside a part legible at its own
                // scale but crowded at the one that fits both to the sheet is joined to it there,
                // as to a part legible at no scale.
                const std::size_t strip = drawn(v.parts[i].first, v.parts[i].second, v.scales[i]) < width / 4 ? i
                                          : drawn(v.parts[i + 1].first, v.parts[i + 1].second, v.scales[i + 1]) < width / 4
                                              ? i + 1
                                              : v.parts.size();
                sx = figure::UsualScale(FitAlong(a, b, width));
                if (strip < v.parts.size() && sx > 0 &&
                    !LegibleAtItsScale(probe, v, strip == i ? i + 1 : i, height, width, sx)) {
                    fits = true;
                    crowded = strip == i ? i + 1 : i;
                }
            }
        }
        std::vector<std::pair<int, int>> merged = v.parts;
        merged[i].second = b;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        if (fits && JoinedAsLegible(probe, v, i, sx, height, width, CutsOf(merged), crowded)) {
            v.parts = std::move(merged);
            v.scales[i] = sx;
            v.scales.erase(v.scales.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    return v;
}

// Where the texts of the pile spacings stand along a single pile row at height th (their middles):
// each text clear of every line that runs down through the row (the piles, its own included, and
// the block ends' extension lines); the middle of its dimension, or moved along it to where no
// such line meets it. A text too wide for its dimension stands beside it at an end of the part,
// beyond the last pile, over its dimension line drawn on; else under its dimension line, where
// the piles, ending at the line, do not reach it (its dimension and its neighbours' then have no
// extension lines below it). NaN where no place is found (a text between its piles then keeps
// the middle, the block ends' extension lines passing it by).
void PlaceSpacingTexts(SideView& s, double th)
{
    const DimRow& r = s.spacings;
    const double gap = th / 3;
    std::vector<double> lines; // x of the block ends, whose extension lines run down through the row
    for (std::size_t k = 1; k <= s.n() + 1; ++k)
        lines.push_back(s.X(k));
    std::vector<double>& at = s.spacingAt;
    at.assign(r.texts.size(), std::numeric_limits<double>::quiet_NaN());
    s.spacingUnder.assign(r.texts.size(), false);
    s.spacingLed.assign(r.texts.size(), false);
    auto half = [&](std::size_t i) { return DxfTextWidth(r.texts[i], th) / 2; };
    // a line on the text's edge does not meet it: a text set just beside its dimension's end has
    // that end there, whichever way the sums placing it round
    auto meetsAny = [&](const std::vector<double>& xs, double centre, double h) {
        return std::any_of(xs.begin(), xs.end(), [&](double e) { return e > centre - h + 1e-9 && e < centre + h - 1e-9; });
    };
    auto crossed = [&](std::size_t i, double centre) {
        const double h = half(i) + gap;
        // the piles within a run of equal spacings stand in the run's text
        for (const double p : s.piles)
            if (!(p > r.x1[i] && p < r.x2[i]) && p > centre - h + 1e-9 && p < centre + h - 1e-9)
                return true;
        return meetsAny({r.x1[i], r.x2[i]}, centre, h) || meetsAny(lines, centre, h);
    };
    // along the dimension from its middle, both ways, to the first place `clear` accepts
    auto along = [&](std::size_t i, double lo, double hi, auto clear) {
        const double middle = (r.x1[i] + r.x2[i]) / 2;
        for (double shift = 0; shift <= (hi - lo) / 2; shift += gap / 4)
            for (const double centre : {middle + shift, middle - shift})
                if (centre >= lo && centre <= hi && clear(centre))
                    return centre;
        return std::numeric_limits<double>::quiet_NaN();
    };
    for (std::size_t i = 0; i < r.texts.size(); ++i)
        at[i] = along(i, r.x1[i] + half(i), r.x2[i] - half(i), [&](double c) { return !crossed(i, c); });
    auto apart = [&](std::size_t i, double centre, bool under) { // from the other texts of its side of the line
        for (std::size_t j = 0; j < at.size(); ++j)
            if (j != i && !std::isnan(at[j]) && s.spacingUnder[j] == under &&
                std::fabs(at[j] - centre) < half(i) + half(j) + gap)
                return false;
        return true;
    };
    const double left = 2, right = s.xEnd + 18;
    for (std::size_t i = 0; i < r.texts.size(); ++i) {
        if (!std::isnan(at[i]) || WithinEnds(r, i, th))
            continue;
        const double before = r.x1[i] - gap - half(i), after = r.x2[i] + gap + half(i);
        if (r.x1[i] <= s.X(1) + 1e-9 && before - half(i) >= left && !crossed(i, before) && apart(i, before, false)) {
            at[i] = before;
        } else if (r.x2[i] >= s.xEnd - 1e-9 && after + half(i) <= right && !crossed(i, after) && apart(i, after, false)) {
            at[i] = after;
        } else {
            at[i] = along(i, r.x1[i], r.x2[i], [&](double c) {
                return !meetsAny(lines, c, half(i) + gap) && apart(i, c, true);
            });
            s.spacingUnder[i] = !std::isnan(at[i]);
        }
    }
    // A text that still has no place (a short spacing across a joint, its piles a little inside the
    // spans beside it, the joint's line through its middle) stands beside its spacing over the line,
    // led from the spacing's middle by a leader bent level under it: on the nearer side where it
    // stands clear of the piles, the block ends and the row's texts, its leader under none of the
    // texts in their spacings.
    std::vector<double> through = lines;
    through.insert(through.end(), s.piles.begin(), s.piles.end());
    auto ledClear = [&](std::size_t i, double centre) {
        const double middle = (r.x1[i] + r.x2[i]) / 2, end = centre < middle ? centre + half(i) : centre - half(i);
        const double a = std::min(middle, end), b = std::max(middle, end);
        for (std::size_t j = 0; j < at.size(); ++j)
            if (j != i && !std::isnan(at[j]) && !s.spacingUnder[j] && !s.spacingLed[j] &&
                at[j] - half(j) < b && at[j] + half(j) > a)
                return false;
        return true;
    };
    for (std::size_t i = 0; i < r.texts.size(); ++i) {
        if (!std::isnan(at[i]) || WithinEnds(r, i, th))
            continue;
        const double w = 2 * half(i);
        for (double shift = 0; std::isnan(at[i]) && shift <= 4 * w; shift += gap / 4)
            for (const double centre : {r.x2[i] + th / 4 + shift + half(i), r.x1[i] - th / 4 - shift - half(i)})
                if (centre - half(i) >= left && centre + half(i) <= right && !meetsAny(through, centre, half(i) + gap / 2) &&
                    apart(i, centre, false) && ledClear(i, centre)) {
                    at[i] = centre;
                    s.spacingLed[i] = true;
                    break;
                }
    }
}

// Sheet piles and their spacing from the left end or the pile before: on a single row each text
// where PlaceSpacingTexts puts it (beside its dimension, the dimension line drawn on under it, or
// under the line); on stacked rows, or with no place, at the middle, the extension lines passing
// it by.
void DrawPileSpacings(DxfDrawing& d, const SideView& s, bool crowded)
{
    const DimRow& r = s.spacings;
    const double th = s.spacingFit.height, y = 20;
    const bool placed = s.PileRowPlaced() && s.spacingAt.size() == r.texts.size();
    // no extension line reaches down into a text under the line
    std::vector<double> bare;
    for (std::size_t i = 0; placed && i < r.texts.size(); ++i)
        if (s.spacingUnder[i] && !std::isnan(s.spacingAt[i])) {
            bare.push_back(r.x1[i]);
            bare.push_back(r.x2[i]);
        }
    auto isBare = [&](double x) {
        return std::any_of(bare.begin(), bare.end(), [&](double b) { return IsNearEqual(b, x); });
    };
    for (std::size_t spacing = 0; spacing < r.texts.size(); ++spacing) {
        const double prevX = r.x1[spacing], x = r.x2[spacing];
        const std::string& t = r.texts[spacing];
        const double at = placed ? s.spacingAt[spacing] : std::numeric_limits<double>::quiet_NaN();
        const bool under = placed && s.spacingUnder[spacing], led = placed && s.spacingLed[spacing];
        if (std::isnan(at) && crowded) {
            const double row = static_cast<double>(spacing % static_cast<std::size_t>(s.pileRows));
            figure::DrawFittedDimension(d, s.spacingFit, spacing, prevX, x, s.base - 5 - row * s.pileRowPitch, 0, t,
                                        false);
            continue;
        }
        const double height = d.TextHeight(), w = DxfTextWidth(t, th);
        d.TextHeight(th);
        const bool middle = std::isnan(at) || (at == (prevX + x) / 2 && !under);
        if (crowded || isBare(prevX) || isBare(x)) {
            // the line and its arrows; the extension lines where no text stands under the line
            figure::DrawFittedDimension(d, s.spacingFit, spacing, prevX, x, y, 0, middle ? t : "", false);
            for (const double e : {prevX, x})
                if (!crowded && !isBare(e))
                    d.DrawLine(e, y, e, y - std::fabs(d.DimOffsetB()));
        } else {
            Jijyu::DrawDimension(d, prevX, y, x, y, 0, middle ? t : "", 2);
        }
        if (led) { // a leader from the line's middle, bent level under the text
            const double shelf = BesideShelf(y, th), mid = (prevX + x) / 2;
            d.DrawLine(mid, y, at > mid ? at - w / 2 : at + w / 2, shelf);
            d.DrawLine(at - w / 2, shelf, at + w / 2, shelf);
            d.DrawText(at - w / 2, BesideBottom(y, th), t, th);
            d.AnchorLastText({prevX, y}, {x, y});
        } else if (!middle) {
            if (!under && at + w / 2 > x)
                d.DrawLine(x, y, at + w / 2, y);
            else if (!under && at - w / 2 < prevX)
                d.DrawLine(at - w / 2, y, prevX, y);
            const double gap = std::fabs(d.DimSizeB());
            d.DrawText(at - w / 2, under ? y - gap - th : y + gap, t, th);
            d.AnchorLastText({prevX, y}, {x, y});
        }
        d.TextHeight(height);
    }
}

// The slab thicknesses of each block that first shows its pair of them, at the thickness texts'
// height: a text longer than its slab is drawn stands beyond the slab's outer face, or in the bore
// where something lies there, tied to its dimension.
void DrawThicknesses(DxfDrawing& d, const SideView& s)
{
    const double height = d.TextHeight(), extension = std::fabs(d.DimOffsetB());
    const double th = s.thickness > 0 ? s.thickness : height;
    d.TextHeight(th);
    const double m = th / 8;
    // The piles are drawn last, broken around the texts they meet: a text where one runs would hide
    // it and stand in the pile row as if it were a spacing.
    auto onPile = [&](const figure::Box& b) {
        return b.bottom < s.yFloor && b.top > 20 &&
               std::any_of(s.piles.begin(), s.piles.end(), [&](double p) { return p > b.left && p < b.right; });
    };
    // Where the text of a slab's dimension whose line stands 1 right of `mid` goes: between the
    // slab's faces where it fits there, else beyond them (the dimension's arrowheads reach outside
    // the faces of a slab thinner than they are long), or in the bore where something lies beyond.
    struct Place {
        double y;
        figure::Box box;
        bool between;
    };
    // Whether box b is clear of what the block's dimensions placed before but not yet drawn take.
    auto clearOf = [](const std::vector<figure::Box>& taken, const figure::Box& b) {
        return std::none_of(taken.begin(), taken.end(), [&](const figure::Box& o) {
            return o.left < b.right && o.right > b.left && o.bottom < b.top && o.top > b.bottom;
        });
    };
    // `bore`: a text that fits between the faces but stands on a pile there goes in the bore where
    // that is clear.
    auto placeAt = [&](double mid, const ThicknessDim& t, const std::vector<figure::Box>& taken, bool bore = false) {
        const double length = DxfTextWidth(t.text, th), lo = std::min(t.from, t.to), hi = std::max(t.from, t.to);
        const double x = mid + 1 - std::fabs(d.DimSizeB());
        auto box = [&](double y) { return figure::Box{x - th - m, y - length / 2 - m, x + m, y + length / 2 + m}; };
        const bool fits = length + th / 2 <= hi - lo;
        if (fits && !(bore && onPile(box((lo + hi) / 2))))
            return Place{(lo + hi) / 2, box((lo + hi) / 2), true};
        const double head = hi > lo ? std::fabs(d.DimSizeA()) : 0;
        const double below = std::min(lo, hi - head), above = std::max(hi, lo + head);
        const double beyond = t.outward ? above + th / 4 + length / 2 : below - th / 4 - length / 2;
        const double inside = t.outward ? below - th / 4 - length / 2 : above + th / 4 + length / 2; // in the bore
        auto clear = [&](double y) {
            const figure::Box b = box(y);
            return figure::IsClear(d, b) && !onPile(b) && clearOf(taken, b);
        };
        if (fits)
            return clear(inside) ? Place{inside, box(inside), false} : Place{(lo + hi) / 2, box((lo + hi) / 2), true};
        const double y = clear(beyond) || !clear(inside) ? beyond : inside;
        return Place{y, box(y), false};
    };
    // Where the dimension of block k stands whose text would stand on a pile at the block's middle
    // (a bottom slab's, under the floor), or beyond its slab or in the bore on something else (which
    // the saving would move, maybe onto a pile): moved along the block to the nearest place where
    // the text and its line are clear of the piles and the text of all else, the block's ends kept as
    // far off as at its middle. False where no place is clear of the piles.
    const double room = ThicknessRoomNeeded(th);
    auto clearOfPiles = [&](std::size_t k, const ThicknessDim& t, double& mid, Place& place,
                            const std::vector<figure::Box>& taken) {
        auto free = [&](const Place& q, const figure::Box& b) {
            return !onPile(b) && (q.between || (figure::IsClear(d, q.box) && clearOf(taken, q.box)));
        };
        const double middle = (s.X(k) + s.X(k + 1)) * 0.5;
        mid = middle;
        place = placeAt(mid, t, taken);
        for (double shift = m; !free(place, place.box) && shift <= (s.X(k + 1) - s.X(k)) / 2 - room; shift += m)
            for (const double c : {middle - shift, middle + shift}) {
                const Place q = placeAt(c, t, taken);
                figure::Box wide = q.box;
                wide.right = c + 1 + m;
                if (q.box.left >= s.X(k) && free(q, wide)) {
                    mid = c;
                    place = q;
                    break;
                }
            }
        if (onPile(place.box) && place.between)
            place = placeAt(mid, t, taken, true);
        return !onPile(place.box);
    };
    auto allClear = [&](std::size_t k) {
        double mid = 0;
        Place place{};
        std::vector<figure::Box> taken;
        for (const ThicknessDim& t : ThicknessDims(s, k)) {
            if (!clearOfPiles(k, t, mid, place, taken))
                return false;
            // its text, its line and its arrowheads
            const double lo = std::min(t.from, t.to), hi = std::max(t.from, t.to), line = mid + 1;
            const double head = std::fabs(d.DimSizeA());
            taken.insert(taken.end(), {place.box, {line, lo, line, hi}, {line - head / 3, lo, line + head / 3, lo + head},
                                       {line - head / 3, hi - head, line + head / 3, hi}});
        }
        return true;
    };
    for (std::size_t k = 1; k <= s.n(); ++k) {
        if (!s.v[k].marked)
            continue;
        // A block whose texts find no place clear of the piles (a row of them close together) leaves
        // them to the next block of its slabs that has one; the part's first, to the margin left of
        // the culvert where they fit there.
        const bool onPiles = !allClear(k);
        if (k == 1 && (ThicknessLeftOfCulvert(s, th) || (onPiles && ThicknessFitsLeftOfCulvert(s, th)))) {
            d.DimOffsetB(extension);
            const double line = s.X(1) - 2;
            for (const ThicknessDim& t : ThicknessDims(s, k)) {
                Jijyu::DrawDimension(d, s.X(1), t.from, s.X(1), t.to, 2, "", 4);
                d.DrawUprightText(line - std::fabs(d.DimSizeB()), ThicknessLeftMiddle(t, th), t.text, th);
                d.AnchorLastText({line, t.from}, {line, t.to});
            }
            continue;
        }
        std::size_t at = k;
        for (std::size_t next = k + 1; onPiles && next <= s.n(); ++next)
            if (!s.v[next].marked && IsNearEqual(s.v[next].a, s.v[k].a) && IsNearEqual(s.v[next].b, s.v[k].b) &&
                (s.X(next + 1) - s.X(next)) / 2 >= room && allClear(next)) {
                at = next;
                break;
            }
        // An open section's bottom slab whose text has no place clear of the piles has it in the
        // channel over the floor, the height's text moved up along its dimension to make room.
        const std::vector<ThicknessDim> dims = ThicknessDims(s, at);
        if (onPiles && at == k && dims.size() == 2 && dims[0].outward && !dims[1].outward &&
            IsNearEqual(dims[0].from, s.yFloor)) {
            const ThicknessDim &up = dims[0], &down = dims[1];
            const double mid = (s.X(at) + s.X(at + 1)) * 0.5, x = mid + 1 - std::fabs(d.DimSizeB());
            const double lengthUp = DxfTextWidth(up.text, th), lengthDown = DxfTextWidth(down.text, th);
            const double floorUp = std::max(down.from, down.to + std::fabs(d.DimSizeA()));
            const double yDown = floorUp + th / 4 + lengthDown / 2, above = yDown + lengthDown / 2 + th / 4;
            const double yUp = (above + up.to) / 2;
            auto box = [&](double y, double length) {
                return figure::Box{x - th - m, y - length / 2 - m, x + m, y + length / 2 + m};
            };
            if (yUp - lengthUp / 2 - m >= above && yUp + lengthUp / 2 + m <= up.to &&
                figure::IsClear(d, box(yDown, lengthDown)) && figure::IsClear(d, box(yUp, lengthUp))) {
                d.DimOffsetB(std::clamp(s.X(at + 1) - mid - 1.3, 0.2, extension));
                for (const auto& [t, y] : {std::pair{up, yUp}, std::pair{down, yDown}}) {
                    Jijyu::DrawDimension(d, mid, t.from, mid, t.to, 1, "", 3);
                    d.DrawUprightText(x, y, t.text, th);
                    d.AnchorLastText({mid + 1, t.from}, {mid + 1, t.to});
                }
                continue;
            }
        }
        for (const ThicknessDim& t : dims) {
            double mid = 0;
            Place place{};
            clearOfPiles(at, t, mid, place, {});
            d.DimOffsetB(std::clamp(s.X(at + 1) - mid - 1.3, 0.2, extension));
            if (place.between) {
                Jijyu::DrawDimension(d, mid, t.from, mid, t.to, 1, t.text, 3);
                continue;
            }
            Jijyu::DrawDimension(d, mid, t.from, mid, t.to, 1, "", 3);
            d.DrawUprightText(mid + 1 - std::fabs(d.DimSizeB()), place.y, t.text, th);
            d.AnchorLastText({mid + 1, t.from}, {mid + 1, t.to});
        }
    }
    d.DimOffsetB(extension);
    d.TextHeight(height);
}

// The block and span rows with their extension lines (drawn last where the rows are crowded, past
// every text) and the span names under them.
void DrawLengthRows(DxfDrawing& d, const SideView& s, bool crowded, std::vector<figure::Extension>& extensions)
{
    auto extend = [&](double x1, double x2, double offset) {
        for (const double x : {x1, x2})
            extensions.push_back(figure::DimensionExtension(d, x, s.base, offset));
    };
    // A text beside its dimension: a leader from the dimension line's middle, bent level under it.
    auto row = [&](const DimRow& r, const figure::LabelFit& fit, const std::vector<double>& beside,
                   const std::vector<double>& moved, double line) {
        for (std::size_t i = 0; i < r.texts.size(); ++i) {
            const bool set = i < beside.size() && !std::isnan(beside[i]);
            const bool along = i < moved.size() && !std::isnan(moved[i]);
            figure::DrawFittedDimension(d, fit, i, r.x1[i], r.x2[i], s.base, s.base - line,
                                        set || along ? "" : r.texts[i], !crowded);
            if (crowded)
                extend(r.x1[i], r.x2[i], s.base - line);
            if (along) { // over its line as the dimension sets it, moved along it
                d.DrawText(moved[i] - DxfTextWidth(r.texts[i], fit.height) / 2, line + std::fabs(d.DimSizeB()),
                           r.texts[i], fit.height);
                d.AnchorLastText({r.x1[i], line}, {r.x2[i], line});
            }
            if (!set)
                continue;
            const double th = fit.height, at = beside[i], w = DxfTextWidth(r.texts[i], th);
            const double middle = (r.x1[i] + r.x2[i]) / 2, shelf = BesideShelf(line, th);
            d.DrawLine(middle, line, at > middle ? at : at + w, shelf);
            d.DrawLine(at, shelf, at + w, shelf);
            d.DrawText(at, BesideBottom(line, th), r.texts[i], th);
            d.AnchorLastText({r.x1[i], line}, {r.x2[i], line});
        }
    };
    row(s.blocks, s.blockFit, s.blockBeside, s.blockMoved, 15);
    row(s.spans, s.spanFit, s.spanBeside, s.spanMoved, 10);
    for (const double x : s.emptySpans) // a span without blocks: a dimension of nothing
        Jijyu::DrawDimension(d, x, s.base, x, s.base, s.base - 10, dispDanmen::FormatMm(0, 0), 2);
    // The span names under the span row: smaller, then every other one a line lower.
    figure::DrawTextRowBelow(d, s.nameAt, s.names, 10, figure::LabelRoom::alternate);
}

// Part `part` of a view (1 where out of range): its file, stem + ".dxf" for the first, stem +
// part + ".dxf" for the others, its spans and scale along the culvert, and those of every part.
struct ViewPart {
    std::string name;
    int firstSpan, lastSpan;
    double sx; // 0 where the view is not split: fitted to its sheet
    std::vector<std::pair<int, int>> parts;
    std::vector<double> scales;
};

ViewPart PartOf(const std::string& stem, int part, double height, double width)
{
    SplitView split = ViewLayout(height, width);
    std::vector<std::pair<int, int>>& parts = split.parts;
    std::vector<double>& scales = split.scales;
    part = std::clamp(part, 1, std::max<int>(1, static_cast<int>(parts.size())));
    const auto [first, last] = parts.empty() ? std::pair{1, 0} : parts[static_cast<std::size_t>(part - 1)];
    const double sx = scales.empty() ? 0 : scales[static_cast<std::size_t>(part - 1)];
    return {part == 1 ? stem + ".dxf" : stem + std::to_string(part) + ".dxf", first, last, sx, std::move(parts),
            std::move(scales)};
}

// The scale across the culvert of a split view's parts: the largest usual one at which each part's
// height fits its sheet (`across`: the units a metre that fill it, of a part at its scale along);
// 0 where the view is not split.
double SharedAcross(const ViewPart& view, const std::function<double(int, int, double)>& across)
{
    if (!(view.sx > 0))
        return 0;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < view.parts.size(); ++i)
        if (const double sy = across(view.parts[i].first, view.parts[i].second, view.scales[i]); sy > 0)
            least = std::min(least, sy);
    return std::isfinite(least) ? figure::UsualScale(least) : 0;
}

} // namespace

int SokumenzuParts(double height, double width) { return static_cast<int>(ViewLayout(height, width).parts.size()); }

std::string DrawSokumenzu(clsZVOut& report, double height, double width)
{
    return DrawSokumenzuPart(report, 1, height, width);
}

std::string DrawSokumenzuPart(clsZVOut& /*report*/, int part, double height, double width)
{
    const ViewPart view = PartOf("Sokumenzu", part, height, width);
    const auto& [name, firstSpan, lastSpan, sx, parts, scales] = view;
    auto drawing = NewViewDrawing(height, width);
    DxfDrawing& d = *drawing;
    const double sy = SharedAcross(view, [&](int a, int b, double along) {
        return LayOutSideView(d, a, b, height, width, along, 0, CutsOf(view.parts)).sy;
    });
    const SideView s = LayOutSideView(d, firstSpan, lastSpan, height, width, sx, sy, CutsOf(parts));
    const std::size_t n = s.n();
    DrawPartFrame(d, firstSpan, lastSpan, height, width);

    // Ceiling and floor, where the section's haunches were computed.
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(s.v[k].section, 1);
        const SectionPageRecord& p2 = figure::SectionPage(s.v[k].section, 2);
        if (p2.autoCalc && p1.typeCode <= 4)
            d.DrawLine(s.X(k), s.yCeil, s.X(k + 1), s.yCeil);
        if (p2.autoCalc)
            d.DrawLine(s.X(k), s.yFloor, s.X(k + 1), s.yFloor);
    }
    DrawOutline(d, s.v, s.xEnd);
    const bool crowded = s.Crowded(d);
    DrawPileSpacings(d, s, crowded);
    std::vector<figure::Extension> extensions;
    DrawLengthRows(d, s, crowded, extensions);
    DrawThicknesses(d, s);
    // The part's length: the whole culvert's where the part is all of it; of a part, the piece
    // it shows, open at its cuts, with the culvert's whole length in the first part.
    const int spans = std::clamp(Inp05.spanCount, 0, rpt::kSpans);
    const bool openLeft = firstSpan > 1, openRight = lastSpan < spans;
    DrawCutDimension(d, s.X(1), s.X(n + 1), height - 10, height - 5,
                     CutLengthText(s.total, GetSpanStart(spans + 1), openLeft, openRight), openLeft, openRight);
    // A part at another scale along than a part beside it says so beside its length, where the
    // reader looks first, not only in its corner.
    const std::size_t at = static_cast<std::size_t>(std::clamp(part, 1, std::max<int>(1, static_cast<int>(scales.size())))) - 1;
    bool otherScale = false;
    for (const std::size_t beside : {at - 1, at + 1})
        otherScale = otherScale || (beside < scales.size() && !IsNearEqual(scales[beside], sx));
    if (sx > 0 && otherScale && !d.Entities().empty() && d.Entities().back().kind == DxfEntity::Kind::Text) {
        const DxfEntity length = d.Entities().back();
        const double th = length.height, w = DxfTextWidth(figure::ScaleTexts(s.sx, s.sy).front(), th);
        const double right = std::max(length.points[0].x + DxfTextWidth(length.text, th), s.X(n + 1));
        const double x = right + th + w <= width - th / 2 ? right + th : length.points[0].x - th - w;
        if (x >= th / 2)
            d.DrawText(x, length.points[0].y, figure::ScaleTexts(s.sx, s.sy).front(), th);
    }
    Jijyu::DrawDimension(d, s.X(n + 1), s.yCeil, s.X(n + 1), s.yFloor, 15, dispDanmen::FormatMm(s.h, 0), 3);
    // Of the extension lines at one place the longest.
    std::sort(extensions.begin(), extensions.end(), [](const figure::Extension& a, const figure::Extension& b) {
        return a.x < b.x || (a.x == b.x && a.bottom < b.bottom);
    });
    for (std::size_t e = 0; e < extensions.size(); ++e)
        if (e == 0 || !IsNearEqual(extensions[e].x, extensions[e - 1].x))
            figure::DrawLineClearOfTexts(d, extensions[e].x, extensions[e].top, extensions[e].x, extensions[e].bottom);
    // The piles last, past the texts they meet.
    d.SetColor(3);
    d.SetLineType(16);
    for (const double x : s.piles)
        figure::DrawLineClearOfTexts(d, x, s.yFloor, x, 20);
    d.SetLineType(0);
    d.SetColor(7);
    if (sx > 0)
        figure::DrawScale(d, s.sx, s.sy, width, height);
    return figure::Save(d, name);
}

namespace {

// The plan view of spans firstSpan to lastSpan, laid out on its sheet.
struct PlanView {
    std::vector<ViewBlock> v; // a: inner width, b: side width
    struct Inner {
        double yC = 0, yD = 0, yM1 = 0, yM2 = 0;
    };
    std::vector<Inner> in;
    double xEnd = 0;
    double sx = 0, sy = 0; // drawing units a metre along the culvert and across it
    std::size_t n() const { return v.size() - 1; }
    double X(std::size_t k) const { return k <= n() ? v[k].X : xEnd; }
};

double Footing(const ViewBlock& b) { return figure::SectionPage(b.section, 3).footingWidth; }

PlanView LayOutPlanView(int firstSpan, int lastSpan, double height, double width, double scale = 0,
                        double across = 0)
{
    PlanView p;
    double w0 = Inp05.outerDiameter;
    double w = (Inp05.outerDiameter - Inp05.innerDiameter) * 0.5;
    if (Inp01.culvertType == 1 || Inp01.culvertType == 2) {
        w0 = Inp01.culvertType == 1 ? Inp05.innerWidth : Inp05.innerWidth + Inp05.innerWidth2 + Inp05.middleWall;
        w = 0;
    }
    std::vector<ViewBlock>& v = p.v;
    v = Blocks(firstSpan, lastSpan);
    const std::size_t n = v.size() - 1;
    double maxSide = 0, maxInner = 0, total = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        switch (p1.typeCode) {
        case 1:
        case 3:
        case 4: v[k].a = w0; break;
        case 2: v[k].a = Inp05.innerWidth + Inp05.innerWidth2 + p1.midWall; break;
        case 5: v[k].a = p1.innerWidth1; break;
        case 6: v[k].a = p1.innerWidth1 + p1.innerWidth2 + p1.midWall; break;
        default: v[k].a = 0; break;
        }
        v[k].b = CalcCommon::GetMax((Footing(v[k]) - v[k].a) * 0.5, w);
        maxSide = CalcCommon::GetMax(maxSide, v[k].b);
        maxInner = CalcCommon::GetMax(maxInner, v[k].a);
        total += v[k].length;
    }
    const double sx = scale > 0 ? scale : UnitKeta::SafeDivide(width - 20 - 20, total);
    p.sx = sx;
    p.sy = across > 0 ? across : UnitKeta::SafeDivide(height - 10 - 25, maxSide + maxInner + maxSide);
    const double sy = p.sy;
    const double yc = 25 + maxSide * sy;
    p.xEnd = 20 + total * sx;
    p.in.assign(n + 1, {});
    double before = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        const SectionPageRecord& p1 = figure::SectionPage(v[k].section, 1);
        PlanView::Inner& in = p.in[k];
        v[k].X = 20 + before * sx;
        v[k].yTop = yc + (v[k].a / 2 + v[k].b) * sy;
        v[k].yBot = yc - (v[k].a / 2 + v[k].b) * sy;
        in.yC = yc + (v[k].a / 2) * sy;
        in.yD = yc - (v[k].a / 2) * sy;
        if (p1.typeCode == 2) {
            in.yM1 = in.yC - Inp05.innerWidth * sy;
            in.yM2 = in.yD + Inp05.innerWidth2 * sy;
        } else if (p1.typeCode == 6) {
            in.yM1 = in.yC - p1.innerWidth1 * sy;
            in.yM2 = in.yD + p1.innerWidth2 * sy;
        }
        before += v[k].length;
    }
    MarkFirstOfEach(v, [&](const ViewBlock& a, const ViewBlock& b) { return IsNearEqual(Footing(a), Footing(b)); });
    return p;
}

// Where the widths of a footing stand: left of the culvert, right of it (`offset` further out
// for each footing there), or in block `at`; `crowded` where no place holds them.
struct WidthPlace {
    std::size_t k;
    enum { left, right, block } where;
    std::size_t at;
    double offset;
    bool crowded;
};

// The widths of each footing in its first block; where that block is too narrow for the two
// dimensions, the first block's stand left of the culvert, another's in the next block of that
// footing wide enough, else right of the culvert (two footings at most).
std::vector<WidthPlace> PlaceWidths(const PlanView& p)
{
    const std::vector<ViewBlock>& v = p.v;
    const std::size_t n = p.n();
    auto wide = [&](std::size_t k) { return p.X(k + 1) - p.X(k) >= 7; };
    std::vector<WidthPlace> places;
    double right = 0;
    for (std::size_t k = 1; k <= n; ++k) {
        if (!v[k].marked)
            continue;
        if (k == 1 && !wide(1)) {
            places.push_back({k, WidthPlace::left, k, 0, false});
            continue;
        }
        std::size_t at = k;
        while (at <= n && !(wide(at) && IsNearEqual(Footing(v[at]), Footing(v[k])) && IsNearEqual(v[at].a, v[k].a)))
            ++at;
        if (at > n && right < 20) {
            places.push_back({k, WidthPlace::right, k, right, false});
            right += 10;
            continue;
        }
        places.push_back({k, WidthPlace::block, at > n ? k : at, 0, at > n});
    }
    return places;
}

bool PlanLegible(int firstSpan, int lastSpan, double height, double width, double sx)
{
    const std::vector<WidthPlace> places = PlaceWidths(LayOutPlanView(firstSpan, lastSpan, height, width, sx));
    return std::none_of(places.begin(), places.end(), [](const WidthPlace& w) { return w.crowded; });
}

} // namespace

std::string DrawHeimenzu(clsZVOut& report, double height, double width)
{
    return DrawHeimenzuPart(report, 1, height, width);
}

std::string DrawHeimenzuPart(clsZVOut& /*report*/, int part, double height, double width)
{
    const ViewPart view = PartOf("Heimenzu", part, height, width);
    const auto& [name, firstSpan, lastSpan, sx, parts, scales] = view;
    auto drawing = NewViewDrawing(height, width);
    DxfDrawing& d = *drawing;
    const double sy = SharedAcross(view, [&](int a, int b, double along) {
        return LayOutPlanView(a, b, height, width, along).sy;
    });
    const PlanView p = LayOutPlanView(firstSpan, lastSpan, height, width, sx, sy);
    const std::vector<ViewBlock>& v = p.v;
    const std::size_t n = p.n();
    auto X = [&](std::size_t k) { return p.X(k); };

    DrawPartFrame(d, firstSpan, lastSpan, height, width);
    DrawOutline(d, v, p.xEnd);
    for (const WidthPlace& place : PlaceWidths(p)) {
        const std::size_t k = place.k;
        const std::string outer = dispDanmen::FormatMm(Footing(v[k]), 0);
        const std::string inner = "(" + dispDanmen::FormatMm(v[k].a, 0) + ")";
        // The footing's width is dimensioned over the footing: a pipe's band, widened to its walls,
        // can be wider than a narrow footing.
        const double middle = (v[k].yTop + v[k].yBot) * 0.5, half = Footing(v[k]) * 0.5 * p.sy;
        const double top = std::min(v[k].yTop, middle + half), bottom = std::max(v[k].yBot, middle - half);
        if (place.where == WidthPlace::left) {
            Jijyu::DrawDimension(d, X(1), top, X(1), bottom, 3, outer, 4);
            Jijyu::DrawDimension(d, X(1), p.in[k].yC, X(1), p.in[k].yD, 8, inner, 4);
        } else if (place.where == WidthPlace::right) {
            Jijyu::DrawDimension(d, X(n + 1), top, X(n + 1), bottom, place.offset + 5, outer, 3);
            Jijyu::DrawDimension(d, X(n + 1), p.in[k].yC, X(n + 1), p.in[k].yD, place.offset + 10, inner, 3);
        } else {
            const double mid = (X(place.at) + X(place.at + 1)) * 0.5;
            Jijyu::DrawDimension(d, mid - 2, top, mid - 2, bottom, 1, outer, 3);
            Jijyu::DrawDimension(d, mid, p.in[k].yC, mid, p.in[k].yD, 2, inner, 3);
        }
    }
    // The inner walls, past the dimensions' texts.
    d.SetLineType(16);
    for (std::size_t k = 1; k <= n; ++k) {
        if (!figure::SectionPage(v[k].section, 2).autoCalc)
            continue;
        for (const double y : {p.in[k].yC, p.in[k].yD})
            figure::DrawLineClearOfTexts(d, X(k), y, X(k + 1), y);
        if (p.in[k].yM1 > 0) {
            figure::DrawLineClearOfTexts(d, X(k), p.in[k].yM1, X(k + 1), p.in[k].yM1);
            figure::DrawLineClearOfTexts(d, X(k), p.in[k].yM2, X(k + 1), p.in[k].yM2);
        }
    }
    d.SetLineType(0);
    if (sx > 0)
        figure::DrawScale(d, p.sx, p.sy, width, height);
    return figure::Save(d, name);
}

} // namespace Danmenzu
