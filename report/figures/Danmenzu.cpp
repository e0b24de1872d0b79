#include "report/figures/Danmenzu.h"

#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/dispDanmen.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace Danmenzu {

namespace {

using UnitKeta::IsNearEqual;

// Loops whose length comes from the records stop here, so bad data cannot stall a figure (a
// load 5 km wide at one arrow every 5 units).
constexpr int kMaxSteps = 1000;
// Places tried for a layer name along one line: half a text height apart across any figure's
// width, fewer and further apart only on a layer wider than a figure.
constexpr int kNamePlaces = 256;

int Bounded(int count, int limit) { return std::clamp(count, 0, limit); }

// The drawn x between which a part of a figure split along the culvert draws (CutAlong).
double g_cutLeft = -std::numeric_limits<double>::infinity();
double g_cutRight = std::numeric_limits<double>::infinity();

bool IsCut() { return std::isfinite(g_cutLeft) || std::isfinite(g_cutRight); }

// A line of the embankment or its loads, the part of it between the cuts.
void CutLine(DxfDrawing& d, double x1, double y1, double x2, double y2)
{
    if (!IsCut()) {
        d.DrawLine(x1, y1, x2, y2);
        return;
    }
    const double dx = x2 - x1;
    double t0 = 0, t1 = 1;
    if (dx == 0) {
        if (x1 < g_cutLeft - 1e-9 || x1 > g_cutRight + 1e-9)
            return;
    } else {
        double ta = (g_cutLeft - x1) / dx, tb = (g_cutRight - x1) / dx;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t1 > t0))
            return;
    }
    d.DrawLine(x1 + dx * t0, y1 + (y2 - y1) * t0, x1 + dx * t1, y1 + (y2 - y1) * t1);
}

struct Frame {
    double x0, y0, sx, sy;
    double X(double x) const { return x0 + x * sx; }
    double Y(double y) const { return y0 + y * sy; }
};

bool IsZeroPoint(const MoridoLayerRecord& layer, int j)
{
    return IsNearEqual(layer.x[j], 0) && IsNearEqual(layer.y[j], 0);
}

// A layer's band as its outline encloses it, in figure units.
struct Band {
    int layer;
    std::vector<DxfPoint> outline;
};

bool Inside(const std::vector<DxfPoint>& poly, DxfPoint p)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < poly[j].x + (poly[i].x - poly[j].x) * (p.y - poly[j].y) / (poly[i].y - poly[j].y))
            in = !in;
    return poly.size() >= 3 && in;
}

double Area(const std::vector<DxfPoint>& poly)
{
    double a = 0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        a += (poly[j].x - poly[i].x) * (poly[j].y + poly[i].y);
    return std::fabs(a) / 2;
}

double ToOutline(const std::vector<DxfPoint>& poly, DxfPoint p)
{
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double dx = poly[i].x - poly[j].x, dy = poly[i].y - poly[j].y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - poly[j].x) * dx + (p.y - poly[j].y) * dy) / len2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(p.x - (poly[j].x + t * dx), p.y - (poly[j].y + t * dy)));
    }
    return best;
}

// The layer whose band a point stands in: of the outlines around it the smallest (a widening's
// outline runs around the old levee it widens); outside every outline, the nearest.
int BandAt(const std::vector<Band>& bands, DxfPoint p)
{
    int owner = 0;
    double smallest = std::numeric_limits<double>::infinity(), nearest = smallest;
    bool inside = false;
    for (const Band& b : bands) {
        if (Inside(b.outline, p)) {
            if (const double a = Area(b.outline); !inside || a < smallest) {
                owner = b.layer;
                smallest = a;
            }
            inside = true;
        } else if (const double d = ToOutline(b.outline, p); !inside && !b.outline.empty() && d < nearest) {
            owner = b.layer;
            nearest = d;
        }
    }
    return owner;
}

// Closing rule (1 to its own point 1, 2 to point 4 of layer 1, 3 from its point 1 to point 1 of
// layer 1) and last outline point of a typed layer.
std::pair<int, int> ClosingRule(int moridoType, int layer)
{
    if (layer == 2) {
        switch (moridoType) {
        case 3: return {2, 3};
        case 4: return {3, 3};
        case 5: return {3, 3};
        case 6: return {2, 4};
        case 7: return {3, 4};
        case 8: return {2, 4};
        case 9: return {3, 4};
        default: break;
        }
    } else if (layer == 3) {
        switch (moridoType) {
        case 5: return {2, 3};
        case 8: return {3, 3};
        case 9: return {2, 3};
        default: break;
        }
    }
    return {1, 4};
}

// The part of an outline between the cuts (the outline itself where nothing is cut).
std::vector<DxfPoint> CutOutline(std::vector<DxfPoint> poly)
{
    auto side = [](const std::vector<DxfPoint>& in, double at, bool keepRight) {
        std::vector<DxfPoint> out;
        if (!std::isfinite(at))
            return in;
        auto kept = [&](const DxfPoint& p) { return keepRight ? p.x >= at : p.x <= at; };
        for (std::size_t i = 0; i < in.size(); ++i) {
            const DxfPoint& a = in[i];
            const DxfPoint& b = in[(i + 1) % in.size()];
            if (kept(a))
                out.push_back(a);
            if (kept(a) != kept(b) && a.x != b.x) {
                const double t = (at - a.x) / (b.x - a.x);
                out.push_back({at, a.y + (b.y - a.y) * t});
            }
        }
        return out;
    };
    if (!IsCut())
        return poly;
    return side(side(poly, g_cutLeft, true), g_cutRight, false);
}

// How far a point lies from a band: 0 inside its outline.
double ToBand(const std::vector<DxfPoint>& poly, DxfPoint p)
{
    return poly.empty() ? std::numeric_limits<double>::infinity() : Inside(poly, p) ? 0 : ToOutline(poly, p);
}

// The point of an outline nearest p (p itself inside it).
DxfPoint NearestOfBand(const std::vector<DxfPoint>& poly, DxfPoint p)
{
    if (Inside(poly, p))
        return p;
    DxfPoint best = p;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const double dx = poly[i].x - poly[j].x, dy = poly[i].y - poly[j].y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - poly[j].x) * dx + (p.y - poly[j].y) * dy) / len2, 0.0, 1.0) : 0;
        const DxfPoint q{poly[j].x + t * dx, poly[j].y + t * dy};
        if (const double d = std::hypot(p.x - q.x, p.y - q.y); d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

double BoxDistance(const figure::Box& b, DxfPoint p)
{
    return std::hypot(p.x - std::clamp(p.x, b.left, b.right), p.y - std::clamp(p.y, b.bottom, b.top));
}

// The shortest leader from a point of the band's outline to the box that is `clear` (the one from
// the band's nearest point may pass through axis numbers where one beside it does not).
bool ShortestClearLeader(const std::vector<DxfPoint>& outline, const figure::Box& box,
                         const std::function<bool(DxfPoint, DxfPoint)>& clear, DxfPoint& from, DxfPoint& to)
{
    const double step = std::max((box.top - box.bottom) / 4, 1e-6);
    double shortest = std::numeric_limits<double>::infinity();
    int samples = kMaxSteps / 2;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size() && samples > 0; j = i++) {
        const double length = std::hypot(outline[i].x - outline[j].x, outline[i].y - outline[j].y);
        if (!std::isfinite(length))
            continue;   // a bad record's corner
        const int n = std::clamp(static_cast<int>(std::ceil(length / step)), 1, samples);
        for (int k = 0; k <= n && --samples > 0; ++k) {
            const DxfPoint p{outline[j].x + (outline[i].x - outline[j].x) * k / n,
                             outline[j].y + (outline[i].y - outline[j].y) * k / n};
            const DxfPoint e{std::clamp(p.x, box.left, box.right), std::clamp(p.y, box.bottom, box.top)};
            if (const double l = std::hypot(p.x - e.x, p.y - e.y); l < shortest && clear(p, e)) {
                shortest = l;
                from = p;
                to = e;
            }
        }
    }
    return std::isfinite(shortest);
}

// The box of a level text.
bool LevelTextBox(const DxfEntity& e, figure::Box& box)
{
    if (e.kind != DxfEntity::Kind::Text || e.rotation != 0 || e.points.empty() || e.text.empty())
        return false;
    box = {e.points[0].x, e.points[0].y, e.points[0].x + DxfTextWidth(e.text, e.height), e.points[0].y + e.height};
    return true;
}

// The rows of texts drawn so far (three or more level texts of one height on one baseline: the axis
// numbers), each from its first text to its last: a leader runs through none of them.
std::vector<figure::Box> TextRows(const DxfDrawing& d)
{
    struct Row {
        double y, height;
        figure::Box hull;
        int count;
    };
    std::vector<Row> rows;
    for (const DxfEntity& e : d.Entities()) {
        figure::Box b{};
        if (!LevelTextBox(e, b))
            continue;
        const auto same = [&](const Row& r) {
            return std::fabs(r.y - b.bottom) < 1e-6 && std::fabs(r.height - e.height) < 1e-6;
        };
        if (const auto r = std::find_if(rows.begin(), rows.end(), same); r != rows.end()) {
            r->hull = {std::min(r->hull.left, b.left), r->hull.bottom, std::max(r->hull.right, b.right), r->hull.top};
            ++r->count;
        } else {
            rows.push_back({b.bottom, e.height, b, 1});
        }
    }
    std::vector<figure::Box> hulls;
    for (const Row& r : rows)
        if (r.count >= 3)
            hulls.push_back(r.hull);
    return hulls;
}

// True when the segments a-b and c-e cross or touch anywhere but at a.
bool SegmentsMeetPastStart(DxfPoint a, DxfPoint b, DxfPoint c, DxfPoint e)
{
    const double den = (b.x - a.x) * (e.y - c.y) - (b.y - a.y) * (e.x - c.x);
    if (std::fabs(den) < 1e-12)
        return false; // parallel: a line along the leader's start (the ground under a band's base)
    const double t = ((c.x - a.x) * (e.y - c.y) - (c.y - a.y) * (e.x - c.x)) / den;
    const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
    const double reach = std::hypot(b.x - a.x, b.y - a.y);
    return t * reach > 1e-6 && t < 1 + 1e-9 && u > -1e-9 && u < 1 + 1e-9;
}

// A layer with no room for its name inside its band (an old levee drawn smaller than its name):
// the name at its full height beside the band, where no line and no text runs into it (nor
// touches it), off the culvert and within the embankment's width (the soil captions and the
// height axis lie beyond it), nearer its own band than any other band (bands meeting within a
// quarter of its height there count as one place), with no other text on its row nearer than two
// of its heights (one more than its own leading blank), so that it reads alone: of those places
// the nearest its band. Set apart from it, a leader joins it to the band that runs into no text
// and no row of texts, and crosses no line but the embankment's outlines (those drawn before
// `namesFrom`) and, from a band under the culvert, the culvert's own. None where no such place
// lies within a few heights.
NamePlace PlaceBesideBand(DxfDrawing& d, const std::string& name, double height, const std::vector<Band>& bands, int own,
                     const std::function<bool(const figure::Box&)>& offCulvert, const std::optional<figure::Box>& culvert,
                     std::size_t namesFrom)
{
    const Band* mine = nullptr;
    double west = std::numeric_limits<double>::infinity(), east = -west;
    for (const Band& b : bands) {
        if (b.layer == own)
            mine = &b;
        for (const DxfPoint& p : b.outline) {
            west = std::min(west, p.x);
            east = std::max(east, p.x);
        }
    }
    if (!mine || mine->outline.size() < 3 || !(height > 0))
        return NamePlace::none;
    double left = mine->outline[0].x, right = left, bottom = mine->outline[0].y, top = bottom;
    for (const DxfPoint& p : mine->outline) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    // The areas other texts drawn so far name (the soil column's bands): no nearer to one of them.
    std::vector<const std::vector<DxfPoint>*> named;
    for (const DxfEntity& e : d.Entities())
        if (e.kind == DxfEntity::Kind::Text && e.area.size() >= 3)
            named.push_back(&e.area);
    const std::vector<figure::Box> rows = TextRows(d);
    const auto within = [](const figure::Box& b, DxfPoint p) {
        return p.x > b.left && p.x < b.right && p.y > b.bottom && p.y < b.top;
    };
    const auto meets = [](const figure::Box& a, const figure::Box& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    const auto leaderClear = [&](DxfPoint from, DxfPoint to) {
        if (!figure::IsClearOfTexts(d, from, to))
            return false;
        for (const figure::Box& r : rows)
            if (figure::SegmentMeets(from, to, r))
                return false;
        const bool underCulvert = culvert && within(*culvert, from);
        if (culvert && !underCulvert && figure::SegmentMeets(from, to, *culvert))
            return false;
        const std::vector<DxfEntity>& all = d.Entities();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const DxfEntity& e = all[i];
            if (e.kind != DxfEntity::Kind::Line || e.points.size() < 2 || (e.color == 3 && i < namesFrom))
                continue;
            const figure::Box span{std::min(e.points[0].x, e.points[1].x), std::min(e.points[0].y, e.points[1].y),
                                   std::max(e.points[0].x, e.points[1].x), std::max(e.points[0].y, e.points[1].y)};
            const double slack = 1e-6;
            if (underCulvert && span.left >= culvert->left - slack && span.right <= culvert->right + slack &&
                span.bottom >= culvert->bottom - slack && span.top <= culvert->top + slack)
                continue; // the culvert's lines around the band it hides
            if (SegmentsMeetPastStart(from, to, e.points[0], e.points[1]))
                return false;
        }
        return true;
    };
    const figure::Box probe = figure::AlignedTextBox(0, 0, name, height, 1, 4);
    const double reach = 8 * height, step = height / 4, w = probe.right - probe.left;
    struct Place {
        double x, y, distance;
        DxfPoint from, to;
    };
    bool found = false;
    Place best{};
    // `led`: a band lying wholly in another one's area (an old levee inside the widening drawn
    // around it) leaves no place nearer it than that area; there the name stands off it with a
    // leader always drawn, and it names what the leader's end on its band lies nearest.
    const auto search = [&](bool led) {
        int tries = 20 * kMaxSteps; // a crowded figure gives up rather than stall
        for (double bx = std::max(west, left - reach - w); bx <= std::min(east - w, right + reach) && tries > 0;
             bx += step, --tries)
            for (double by = bottom - reach; by <= top + reach && --tries > 0; by += step) {
                const figure::Box b{bx, by, bx + w, by + (probe.top - probe.bottom)};
                const DxfPoint middle{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
                const double mineDistance = ToBand(mine->outline, middle);
                const DxfPoint at = NearestOfBand(mine->outline, middle);
                bool tied = true;
                auto nearerThan = [&](const std::vector<DxfPoint>& outline) {
                    if (ToBand(outline, middle) < mineDistance - 0.01 * height) {
                        const DxfPoint theirs = NearestOfBand(outline, middle),
                                       back = NearestOfBand(mine->outline, theirs);
                        tied = tied && std::hypot(theirs.x - back.x, theirs.y - back.y) <= 0.25 * height;
                    }
                };
                if (!led) {
                    for (const Band& o : bands)
                        if (o.layer != own)
                            nearerThan(o.outline);
                    for (const std::vector<DxfPoint>* area : named)
                        nearerThan(*area);
                }
                const double distance = BoxDistance(b, at);
                if (!tied || (found && distance >= best.distance) || (led && distance < height / 2))
                    continue;
                const double gap = height / 10; // no line touching it either
                if (!offCulvert(b) || !figure::IsClear(d, {b.left - gap, b.bottom - gap, b.right + gap, b.top + gap}) ||
                    !figure::IsClear(d, {b.left - height, b.bottom, b.right + 2 * height, b.top}, false) ||
                    std::any_of(rows.begin(), rows.end(), [&](const figure::Box& r) { return meets(r, b); }))
                    continue;
                DxfPoint from = at, to{std::clamp(at.x, b.left, b.right), std::clamp(at.y, b.bottom, b.top)};
                if ((led || distance > height) && !leaderClear(from, to) &&
                    !ShortestClearLeader(mine->outline, b, leaderClear, from, to))
                    continue;
                best = {bx - probe.left, by - probe.bottom, distance, from, to};
                found = true;
            }
    };
    search(false);
    const bool led = !found;
    if (led)
        search(true);
    if (!found)
        return NamePlace::none;
    if (led || best.distance > height)
        d.DrawLine(best.from.x, best.from.y, best.to.x, best.to.y);
    Jijyu::DrawTextAligned(d, best.x, best.y, name, height, 1, 4);
    return led ? NamePlace::led : NamePlace::beside;
}

// The name on the layer's first point; where an outline drawn already or the culvert (drawn
// later) runs through it there, further along the base, up to the layer's width; with no room
// there (a culvert filling the layer), under the layer's top, row by row down to its base and
// smaller down to the floor of fitted texts, so that it never stands in the band of a layer above;
// the topmost layer, with no room inside it either, on its top; else beside its band. A place
// whose middle stands in the band of another layer (over the old levee's slope, in the widening
// around it) is no place for it, nor one where another text on its row comes nearer than two of
// its heights (one more than its leading blank): it would read as one name with it.
NamePlace PlaceLayerName(DxfDrawing& d, const Frame& f, const MoridoLayerRecord& layer, double width, bool topmost,
                         const std::vector<Band>& bands, int own, std::size_t namesFrom)
{
    const double height = d.TextHeight();
    const std::string name = "　" + figure::TrimRight(layer.layerName);
    const double x = f.X(layer.x[1]), y = f.Y(layer.y[1]);
    double cx1 = 0, cx2 = 0, lowest = 0, highest = 0;
    const bool culvert = f.sx == f.sy && HakotaiBand(f.x0, f.y0, f.sx, cx1, cx2, lowest, highest);
    auto clear = [&](const figure::Box& b) {
        const bool onCulvert = culvert && b.left < cx2 && b.right > cx1 && b.bottom < highest && b.top > lowest;
        return !onCulvert && b.left >= g_cutLeft && b.right <= g_cutRight &&
               BandAt(bands, {(b.left + b.right) / 2, (b.bottom + b.top) / 2}) == own && figure::IsClear(d, b) &&
               figure::IsClear(d, {b.left - b.top + b.bottom, b.bottom, b.right + 2 * (b.top - b.bottom), b.top}, false);
    };
    // Along a line a fixed number of places at most, half a text height apart or spread evenly
    // over a layer too wide for that: a wide or odd layer costs no more than a narrow one.
    auto along = [&](double x0, double y0) {
        const int places = !(width > 0) ? 0
                           : height > 0 && std::isfinite(width)
                               ? static_cast<int>(std::min<double>(kNamePlaces, std::ceil(width / (height / 2))))
                               : 1;
        const double step = places > 1 ? std::max(height / 2, width / places) : 0;
        for (int k = 0; k < places; ++k)
            if (clear(figure::AlignedTextBox(x0 + k * step, y0, name, height, 1, 4))) {
                Jijyu::DrawTextAligned(d, x0 + k * step, y0, name, height, 1, 4);
                return true;
            }
        return false;
    };
    if (along(x, y))
        return NamePlace::inside;
    int top = 1;
    double base = layer.y[1];
    for (int j = 2; j <= rpt::kMoridoPoints; ++j) {
        if (layer.y[j] > layer.y[top])
            top = j;
        if (!IsZeroPoint(layer, j))
            base = std::min(base, layer.y[j]);
    }
    const double xTop = f.X(layer.x[top]), yTop = f.Y(layer.y[top]), yBase = f.Y(base);
    const double floor = height * figure::kLabelFloorRatio;
    int tries = height > 0 ? 10 * kMaxSteps : 0; // a crowded figure gives up rather than stall
    for (double h = height; h > floor - 1e-9 && tries > 0; h -= height / 10)
        for (double row = yTop; row - yBase >= h && --tries > 0; row -= h / 2)
            for (double shift = 0; xTop + shift < x + width && --tries > 0; shift += h / 2) {
                const figure::Box b = figure::AlignedTextBox(xTop + shift, row, name, h, 2, 4);
                if (b.bottom >= yBase && clear(b)) {
                    Jijyu::DrawTextAligned(d, xTop + shift, row, name, h, 2, 4);
                    return NamePlace::inside;
                }
            }
    if (topmost && along(xTop, yTop))
        return NamePlace::inside;
    const auto offCulvert = [&](const figure::Box& b) {
        return !(culvert && b.left < cx2 && b.right > cx1 && b.bottom < highest && b.top > lowest) &&
               b.left >= g_cutLeft && b.right <= g_cutRight;
    };
    const std::optional<figure::Box> body =
        culvert ? std::optional<figure::Box>(figure::Box{cx1, lowest, cx2, highest}) : std::nullopt;
    if (const NamePlace beside = PlaceBesideBand(d, name, height, bands, own, offCulvert, body, namesFrom);
        beside != NamePlace::none)
        return beside;
    Jijyu::DrawTextAligned(d, x, y, name, height, 1, 4);
    return NamePlace::none;
}

// The name placed as above, tied to its band, so that a check can tell which band it names.
NamePlace DrawLayerName(DxfDrawing& d, const Frame& f, const MoridoLayerRecord& layer, double width, bool topmost,
                        const std::vector<Band>& bands, int own, std::size_t namesFrom)
{
    const NamePlace placed = PlaceLayerName(d, f, layer, width, topmost, bands, own, namesFrom);
    for (const Band& b : bands)
        if (b.layer == own)
            d.AnchorLastText(b.outline);
    return placed;
}

// The last vertex of a free polygon: two zero points in a row end the list before them.
int FreePolygonEnd(const MoridoLayerRecord& layer)
{
    for (int j = 2; j <= rpt::kMoridoPoints; ++j) {
        if (j - 1 >= 2 && IsZeroPoint(layer, j - 1) && IsZeroPoint(layer, j))
            return j - 2;
        if (j == rpt::kMoridoPoints && IsZeroPoint(layer, j) && !IsZeroPoint(layer, j - 1))
            return j - 1;
    }
    return rpt::kMoridoPoints;
}

} // namespace

void DrawTriangleMark(DxfDrawing& drawing, double x, double y)
{
    drawing.DrawLine(x, y, x - 0.5, y + 1.5);
    drawing.DrawLine(x, y, x + 0.5, y + 1.5);
    drawing.DrawLine(x - 0.5, y + 1.5, x + 0.5, y + 1.5);
}

void DrawArrowV(DxfDrawing& drawing, double x, double y1, double y2)
{
    if (y1 == y2)
        return;
    const double d = y1 < y2 ? 1 : -1;
    if (x < g_cutLeft || x > g_cutRight)
        return;
    drawing.DrawLine(x, y1, x, y2);
    if (std::fabs(y2 - y1) >= 1.5) {
        drawing.DrawLine(x, y1, x - 0.5, y1 + 1.5 * d);
        drawing.DrawLine(x, y1, x + 0.5, y1 + 1.5 * d);
    }
}

void DrawArrowH(DxfDrawing& drawing, double y, double x1, double x2)
{
    const double d = x1 < x2 ? 1 : -1;
    drawing.DrawLine(x1, y, x2, y);
    drawing.DrawLine(x1, y, x1 + 1.5 * d, y - 0.5);
    drawing.DrawLine(x1, y, x1 + 1.5 * d, y + 0.5);
}

void DrawCutDimension(DxfDrawing& drawing, double x1, double x2, double y, double yd, const std::string& text,
                      bool openLeft, bool openRight)
{
    if (!openLeft && !openRight) {
        Jijyu::DrawDimension(drawing, x1, y, x2, y, std::fabs(yd - y), text, yd >= y ? 1 : 2);
        return;
    }
    const double dir = yd >= y ? 1 : -1, head = std::fabs(drawing.DimSizeA());
    drawing.DimOffsetA(dir * std::fabs(drawing.DimOffsetA())); // the sides the offsets keep, as a dimension's
    drawing.DimOffsetB(dir * std::fabs(drawing.DimOffsetB()));
    const double lo = std::min(x1, x2), hi = std::max(x1, x2);
    const int savedType = drawing.LineType();
    drawing.SetLineType(0);
    for (const auto& [x, open, inward] : {std::tuple{lo, openLeft, 1.0}, std::tuple{hi, openRight, -1.0}}) {
        if (open)
            continue;
        drawing.DrawLine(x, y + dir * std::min(std::fabs(drawing.DimOffsetA()), std::fabs(yd - y)), x,
                         yd + dir * std::fabs(drawing.DimOffsetB()));
        if (hi > lo) {
            drawing.DrawLine(x, yd, x + inward * head, yd - head / 3);
            drawing.DrawLine(x, yd, x + inward * head, yd + head / 3);
        }
    }
    // A text longer than its line stands beside its closed end, over the line drawn on under it,
    // clear of the extension line there.
    const double h = drawing.TextHeight(), w = DxfTextWidth(text, h);
    double at = (lo + hi) / 2 - w / 2, from = lo, to = hi;
    if (w + h / 2 > hi - lo && openLeft != openRight) {
        at = openRight ? lo + h / 4 : hi - h / 4 - w;
        from = std::min(lo, at - h / 4);
        to = std::max(hi, at + w + h / 4);
    }
    drawing.DrawLine(from, yd, to, yd);
    drawing.SetLineType(static_cast<std::uint8_t>(savedType));
    drawing.DrawText(at, yd + std::fabs(drawing.DimSizeB()), text, h);
    drawing.AnchorLastText({lo, yd}, {hi, yd});
}

std::string CutLengthText(double piece, double whole, bool openLeft, bool openRight)
{
    std::string t = dispDanmen::FormatMm(piece, 0);
    if (openLeft)
        t = "～" + t;
    if (openRight)
        t += "～";
    if (openRight && !openLeft)
        t += "(" + dispDanmen::FormatMm(whole, 0) + ")";
    return t;
}

void DrawLoadArrows(DxfDrawing& drawing, double bx1, double by1, double lx1, double ly1, double bx2, double by2,
                    double lx2, double ly2)
{
    const double kB = UnitKeta::SafeDivide(by1 - by2, bx1 - bx2);
    const double cB = by1 - kB * bx1;
    const double kL = UnitKeta::SafeDivide(ly1 - ly2, lx1 - lx2);
    const double cL = ly1 - kL * lx1;
    const double w = std::fabs(bx2 - bx1);
    const double k = std::trunc(w / 5);
    double first = (w - 5 * k) * 0.5;
    if (first < 1)
        first = first + 5;
    CutLine(drawing, bx1, by1, bx2, by2);
    CutLine(drawing, lx1, ly1, lx2, ly2);
    DrawArrowV(drawing, bx1, by1, ly1);
    DrawArrowV(drawing, bx2, by2, ly2);
    double x = bx1 + first;
    for (int steps = 0; x < bx2 - first + 1 && steps < kMaxSteps; ++steps) {
        DrawArrowV(drawing, x, kB * x + cB, kL * x + cL);
        x = x + 5;
    }
}

CutAlong::CutAlong(double left, double right)
{
    g_cutLeft = left;
    g_cutRight = right;
}

CutAlong::~CutAlong()
{
    g_cutLeft = -std::numeric_limits<double>::infinity();
    g_cutRight = std::numeric_limits<double>::infinity();
}

bool IsMoridoLayerSet(int i)
{
    if (i < 0 || i > rpt::kMoridoLayers)
        return false;
    const MoridoLayerRecord& layer = Inp06.layer[i];
    return !IsNearEqual(layer.x[1], 0) || !IsNearEqual(layer.y[1], 0) || !IsNearEqual(layer.x[2], 0) ||
           !IsNearEqual(layer.y[2], 0);
}

namespace {

// The layers' outlines (drawn when `drawing` is given), the layers that have one and their bands.
void Outlines(DxfDrawing* drawing, const Frame& f, std::vector<int>& named, std::vector<Band>& bands)
{
    const int layers = Bounded(Inp06.layerCount, rpt::kMoridoLayers);
    auto P = [&](int i, int j) { return std::pair{f.X(Inp06.layer[i].x[j]), f.Y(Inp06.layer[i].y[j])}; };
    auto line = [&](std::pair<double, double> a, std::pair<double, double> b) {
        if (drawing)
            CutLine(*drawing, a.first, a.second, b.first, b.second);
    };
    auto at = [&](int i, int j) { return DxfPoint{f.X(Inp06.layer[i].x[j]), f.Y(Inp06.layer[i].y[j])}; };
    for (int i = 1; i <= layers; ++i) {
        if (!IsMoridoLayerSet(i))
            continue;
        const MoridoLayerRecord& layer = Inp06.layer[i];
        if (Inp06.settingMode) {
            const auto [rule, last] = ClosingRule(Inp06.moridoType, i);
            int reached = 1;
            for (int j = 2; j <= last; ++j) {
                if (IsZeroPoint(layer, j))
                    break; // a missing point ends the outline; it closes from the last point drawn
                if (j == 2)
                    named.push_back(i);
                line(P(i, j), P(i, j - 1));
                reached = j;
            }
            if (rule == 1)
                line(P(i, reached), P(i, 1));
            else if (rule == 2)
                line(P(i, reached), P(1, 4));
            else
                line(P(i, 1), P(1, 1));
            Band band{i, {}};
            if (rule == 3)
                band.outline.push_back(at(1, 1));
            for (int j = 1; j <= reached; ++j)
                band.outline.push_back(at(i, j));
            if (rule == 2)
                band.outline.push_back(at(1, 4));
            band.outline = CutOutline(std::move(band.outline));
            bands.push_back(std::move(band));
        } else {
            const int n = FreePolygonEnd(layer);
            Band band{i, {at(i, 1)}};
            for (int j = 2; j <= n; ++j) {
                if (j == 2)
                    named.push_back(i);
                line(P(i, j), P(i, j - 1));
                band.outline.push_back(at(i, j));
            }
            band.outline = CutOutline(std::move(band.outline));
            bands.push_back(std::move(band));
        }
    }
}

} // namespace

void DrawMorido(DxfDrawing& drawing, double x0, double y0, double sx, double sy, bool withNames)
{
    const Frame f{x0, y0, sx, sy};
    const int layers = Bounded(Inp06.layerCount, rpt::kMoridoLayers);
    drawing.SetColor(3);
    std::vector<int> named;
    std::vector<Band> bands;
    Outlines(&drawing, f, named, bands);

    drawing.SetColor(1);
    auto load = [&](double xa, double ya, double xb, double yb) {
        DrawLoadArrows(drawing, f.X(xa), f.Y(ya), f.X(xa), f.Y(ya + 1), f.X(xb), f.Y(yb), f.X(xb), f.Y(yb + 1));
    };
    for (int i = 1; i <= layers; ++i) {
        const MoridoLayerRecord& layer = Inp06.layer[i];
        if (Inp06.settingMode) {
            const int type = Inp06.moridoType;
            const int c = ((i == 2 && type == 3) || (i == 3 && (type == 5 || type == 9))) ? 1 : 2;
            for (int k = 1; k <= 5; ++k) {
                if (!(layer.surcharge[k] > 0))
                    continue;
                const double xa = layer.x[c] + layer.x[k + 4];
                load(xa, layer.y[c], xa + layer.y[k + 4], layer.y[c]);
            }
        } else {
            for (int k = 1; k <= rpt::kMoridoSegments; ++k) {
                if (layer.surcharge[k] > 0)
                    load(layer.x[k], layer.y[k], layer.x[k + 1], layer.y[k + 1]);
            }
        }
    }
    if (withNames)
        DrawMoridoNames(drawing, x0, y0, sx, sy);
    else
        drawing.SetColor(7);
}

NamePlace DrawMoridoNames(DxfDrawing& drawing, double x0, double y0, double sx, double sy)
{
    const Frame f{x0, y0, sx, sy};
    std::vector<int> named;
    std::vector<Band> bands;
    Outlines(nullptr, f, named, bands);
    const std::size_t namesFrom = drawing.Entities().size();
    drawing.SetColor(3);
    double highest = -std::numeric_limits<double>::infinity();
    for (const int i : named)
        highest = std::max(highest, *std::max_element(Inp06.layer[i].y + 1, Inp06.layer[i].y + rpt::kMoridoPoints + 1));
    NamePlace worst = NamePlace::inside;
    for (const int i : named) {
        const MoridoLayerRecord& layer = Inp06.layer[i];
        // A part of a figure split along the culvert names the layers it shows: each where it shows
        // the middle of it, half of it or it over half the part's width (a sliver of a layer cut at
        // the part's end is named in the part beside).
        if (IsCut()) {
            const auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) {
                return b.layer == i && b.outline.size() >= 3 && Area(b.outline) > 1e-6;
            });
            if (band == bands.end())
                continue;
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            for (const DxfPoint& p : band->outline) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
            }
            double west = layer.x[1], east = layer.x[1];
            for (int j = 2; j <= rpt::kMoridoPoints; ++j)
                if (!IsZeroPoint(layer, j)) {
                    west = std::min(west, layer.x[j]);
                    east = std::max(east, layer.x[j]);
                }
            const double middle = f.X((west + east) / 2);
            if (!(middle >= g_cutLeft && middle < g_cutRight) && hi - lo < (east - west) * sx / 2 &&
                hi - lo < (g_cutRight - g_cutLeft) / 2)
                continue;
        }
        double right = layer.x[1];
        for (int j = 2; j <= rpt::kMoridoPoints; ++j)
            right = std::max(right, layer.x[j]);
        const double top = *std::max_element(layer.y + 1, layer.y + rpt::kMoridoPoints + 1);
        worst = std::max(worst, DrawLayerName(drawing, f, layer, (right - layer.x[1]) * sx, top >= highest, bands, i,
                                              namesFrom));
    }
    drawing.SetColor(7);
    return worst;
}

namespace {

// One block (or span) of the culvert body in side view, as drawn.
struct BodyBox {
    double x1, x2, yTop, yBot;
    bool crossed; // a block of the section definitions: drawn with its diagonals
    double length; // m
};

// floor: the level of the body's floor (of the thinnest bottom slab), y0 without blocks. Of a
// figure split along the culvert, the blocks of the part (`cut`) or of the whole culvert.
std::vector<BodyBox> HakotaiBoxes(double x0, double y0, double sx, double sy, double& floor, bool cut = true)
{
    floor = y0;
    std::vector<BodyBox> boxes;
    double xc = x0 - Inp06.offset * sx;
    const int spans = Bounded(Inp05.spanCount, rpt::kSpans);
    if (Inp05.spanCount > 0) {
        double h = 0, w = 0;
        if (Inp01.culvertType <= 2) {
            h = Inp05.innerHeight;
        } else {
            h = Inp05.outerDiameter;
            w = (Inp05.outerDiameter - Inp05.innerDiameter) * 0.5;
        }
        double top[rpt::kSpans + 1][rpt::kBlocks + 1] = {};
        double bottom[rpt::kSpans + 1][rpt::kBlocks + 1] = {};
        double minBottom = 9999;
        bool anyBlock = false;
        for (int i = 1; i <= spans; ++i) {
            for (int j = 1; j <= Bounded(Inp05.blockCount[i], rpt::kBlocks); ++j) {
                const int s = Inp05.blockSection[i][j] + 1;
                const SectionPageRecord& p1 = figure::SectionPage(s, 1);
                const SectionPageRecord& p2 = figure::SectionPage(s, 2);
                switch (p1.typeCode) {
                case 1:
                case 2:
                case 4:
                    top[i][j] = CalcCommon::GetMax(p1.topSlab, w);
                    bottom[i][j] = CalcCommon::GetMax(p2.bottomSlab, w);
                    break;
                case 3:
                    top[i][j] = w;
                    bottom[i][j] = CalcCommon::GetMax(p2.bottomSlab, w);
                    break;
                case 5:
                case 6:
                    top[i][j] = p1.wallHeight - h - p2.bottomSlab;
                    bottom[i][j] = CalcCommon::GetMax(p2.bottomSlab, w);
                    break;
                default:
                    break;
                }
                minBottom = CalcCommon::GetMin(minBottom, bottom[i][j]);
                anyBlock = true;
            }
        }
        if (!anyBlock)
            minBottom = 0; // no block: the floor on the formation level
        // The floor is a whole number of drawing units, halves to the even neighbour.
        const int savedRounding = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const double yf = std::nearbyint(y0 - (Inp02.foundationDepth - minBottom) * sy);
        std::fesetround(savedRounding);
        floor = yf;
        for (int i = 1; i <= spans; ++i) {
            for (int j = 1; j <= Bounded(Inp05.blockCount[i], rpt::kBlocks); ++j) {
                const double x1 = xc;
                xc = xc + Inp05.blockLength[i][j] * sx;
                boxes.push_back({x1, xc, yf + (h + top[i][j]) * sy, yf - bottom[i][j] * sy, true,
                                 Inp05.blockLength[i][j]});
            }
        }
    } else {
        for (int i = 1; i <= Bounded(elsInp.spanCount, rpt::kSpans); ++i) {
            const double x1 = xc;
            xc = xc + elsInp.spanLength[i] * sx;
            double yTop = y0 + 1 * sy;
            double yBot = y0;
            if (Inp02.foundationDepth > 0) {
                yTop = y0;
                yBot = y0 - Inp02.foundationDepth * sy;
            }
            boxes.push_back({x1, xc, yTop, yBot, false, elsInp.spanLength[i]});
        }
    }
    // A part of a figure split along the culvert: the blocks between its cuts (at block ends).
    const double slack = 1e-6 * std::max(1.0, std::fabs(sx));
    if (cut)
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                               [&](const BodyBox& b) { return b.x1 < g_cutLeft - slack || b.x2 > g_cutRight + slack; }),
                boxes.end());
    return boxes;
}

} // namespace

bool HakotaiBand(double x0, double y0, double s, double& x1, double& x2, double& lowest, double& highest)
{
    double floor = 0;
    const std::vector<BodyBox> boxes = HakotaiBoxes(x0, y0, s, s, floor);
    if (boxes.empty())
        return false;
    x1 = boxes.front().x1;
    x2 = boxes.back().x2;
    lowest = std::numeric_limits<double>::infinity();
    highest = -lowest;
    for (const BodyBox& b : boxes) {
        lowest = std::min({lowest, b.yBot, b.yTop});
        highest = std::max({highest, b.yBot, b.yTop});
    }
    return true;
}

void DrawHakotai(DxfDrawing& drawing, double x0, double y0, double sx, double sy, double textsDownTo)
{
    drawing.SetColor(1);
    drawing.SetLineType(16);
    double total = 0; // of the part's blocks where the figure is split along the culvert
    double x2 = x0 - Inp06.offset * sx;
    double yBot = y0;
    double floor = y0;
    const std::vector<BodyBox> boxes = HakotaiBoxes(x0, y0, sx, sy, floor);
    for (const BodyBox& b : boxes)
        total = total + b.length;
    // A part's piece of the culvert is open where it is cut; the whole length stands in the first.
    double whole = 0, unused = 0;
    const std::vector<BodyBox> all = HakotaiBoxes(x0, y0, sx, sy, unused, false);
    for (const BodyBox& b : all)
        whole += b.length;
    const double slack = 1e-6 * std::max(1.0, std::fabs(sx));
    const bool openLeft = !boxes.empty() && boxes.front().x1 > all.front().x1 + slack;
    const bool openRight = !boxes.empty() && boxes.back().x2 < all.back().x2 - slack;
    if (Inp05.spanCount > 0)
        yBot = floor;
    for (const BodyBox& b : boxes) {
        x2 = b.x2;
        yBot = b.yBot;
        drawing.DrawLine(b.x1, b.yTop, b.x2, b.yTop);
        drawing.DrawLine(b.x1, b.yBot, b.x2, b.yBot);
        drawing.DrawLine(b.x1, b.yTop, b.x1, b.yBot);
        drawing.DrawLine(b.x2, b.yTop, b.x2, b.yBot);
        if (b.crossed) {
            drawing.DrawLine(b.x1, b.yTop, b.x2, b.yBot);
            drawing.DrawLine(b.x1, b.yBot, b.x2, b.yTop);
        }
    }
    drawing.SetLineType(0);
    drawing.SetColor(7);
    if (elsInp.spanCount > 0) {
        // Below the axis labels where the culvert lies among them (a long culvert drawn small): the
        // text stands its gap and height above the line.
        const double clear = yBot - (textsDownTo - 0.5 - Jijyu::dimSizeB - drawing.TextHeight());
        const double offset = std::max(Inp02.foundationDepth > 0 ? 3.0 : 10.0, clear);
        // Extension lines that would run through axis labels start below them.
        const double x1 = boxes.empty() ? x0 - Inp06.offset * sx : boxes.front().x1, line = yBot - offset;
        double from = yBot;
        for (const double x : {x1, x2})
            if (textsDownTo < yBot && !figure::IsClear(drawing, {x, line, x, yBot}, false))
                from = textsDownTo - 0.25;
        DrawCutDimension(drawing, x1, x2, from, line, CutLengthText(total, whole, openLeft, openRight), openLeft,
                         openRight);
    }
}

} // namespace Danmenzu
