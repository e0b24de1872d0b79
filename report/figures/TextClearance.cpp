#include "report/figures/TextClearance.h"

#include "report/figures/LabelFit.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace figure {
namespace {

struct V {
    double x = 0, y = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, double k) { return {a.x * k, a.y * k}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y; }

struct Bounds {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool Meets(const Bounds& o) const { return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top; }
};

struct Segment {
    V a, b;
    Bounds bounds;
};

// A text as the drawing sets it: from its start along u, its glyphs across toward n.
struct Text {
    std::size_t entity = 0;
    V at, u, n;
    double w = 0, h = 0;

    // The corners with `inset` of the height taken off every side (grown where negative).
    std::array<V, 4> Corners(double inset) const
    {
        const double m = inset * h;
        const V a = at + u * m + n * m, along = u * (w - 2 * m), across = n * (h - 2 * m);
        return {a, a + along, a + along + across, a + across};
    }
    Bounds BoundsOf(double inset) const
    {
        const auto c = Corners(inset);
        Bounds b{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const V& p : c)
            b = {std::min(b.left, p.x), std::min(b.bottom, p.y), std::max(b.right, p.x), std::max(b.top, p.y)};
        return b;
    }
};

Text TextOf(const DxfEntity& e, std::size_t index, double height)
{
    const double a = e.rotation * std::numbers::pi / 180;
    Text t;
    t.entity = index;
    t.u = {std::cos(a), std::sin(a)};
    t.n = {-t.u.y, t.u.x};
    t.h = height;
    t.w = DxfTextWidth(e.text, height);
    t.at = {e.points[0].x, e.points[0].y};
    return t;
}

// Blank texts (ASCII and full-width blanks) take no place.
bool IsBlank(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
        } else if (s.substr(i, 3) == "\xE3\x80\x80") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// True when the segment runs into the text's box (its inset taken off): the segment is taken into
// the text's frame and clipped there.
bool Crosses(const Segment& s, const Text& t, double inset)
{
    const double m = inset * t.h;
    const V pa = s.a - t.at, pb = s.b - t.at;
    const V a{Dot(pa, t.u), Dot(pa, t.n)}, b{Dot(pb, t.u), Dot(pb, t.n)};
    const double lo[] = {m, m}, hi[] = {t.w - m, t.h - m};
    double t0 = 0, t1 = 1;
    const double start[] = {a.x, a.y}, delta[] = {b.x - a.x, b.y - a.y};
    for (int k = 0; k < 2; ++k) {
        if (delta[k] == 0) {
            if (start[k] < lo[k] || start[k] > hi[k])
                return false;
            continue;
        }
        double e0 = (lo[k] - start[k]) / delta[k], e1 = (hi[k] - start[k]) / delta[k];
        if (e0 > e1)
            std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        if (t0 > t1)
            return false;
    }
    return true;
}

// True when the two boxes (each with its inset) overlap: no axis of either separates them.
bool Overlap(const Text& p, double pInset, const Text& q, double qInset)
{
    const auto a = p.Corners(pInset), b = q.Corners(qInset);
    for (const V& axis : {p.u, p.n, q.u, q.n}) {
        double aLo = Dot(a[0], axis), aHi = aLo, bLo = Dot(b[0], axis), bHi = bLo;
        for (int k = 1; k < 4; ++k) {
            aLo = std::min(aLo, Dot(a[static_cast<std::size_t>(k)], axis));
            aHi = std::max(aHi, Dot(a[static_cast<std::size_t>(k)], axis));
            bLo = std::min(bLo, Dot(b[static_cast<std::size_t>(k)], axis));
            bHi = std::max(bHi, Dot(b[static_cast<std::size_t>(k)], axis));
        }
        if (aHi < bLo || bHi < aLo)
            return false;
    }
    return true;
}

void AddSegment(std::vector<Segment>& out, V a, V b)
{
    out.push_back({a, b, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}});
}

// Calls `segment(a, b)` for every line of the drawing: arcs and circles by five degrees.
template <class F>
void EachSegment(const DxfDrawing& d, F&& segment)
{
    for (const DxfEntity& e : d.Entities()) {
        switch (e.kind) {
        case DxfEntity::Kind::Line:
        case DxfEntity::Kind::Polyline:
            for (std::size_t i = 0; i + 1 < e.points.size(); ++i)
                segment(V{e.points[i].x, e.points[i].y}, V{e.points[i + 1].x, e.points[i + 1].y});
            break;
        case DxfEntity::Kind::Arc:
        case DxfEntity::Kind::Circle: {
            const double from = e.kind == DxfEntity::Kind::Arc ? e.startAngle : 0;
            double to = e.kind == DxfEntity::Kind::Arc ? e.endAngle : 360;
            while (to <= from)
                to += 360;
            const int steps = std::max(1, static_cast<int>(std::ceil((to - from) / 5)));
            const V c{e.points[0].x, e.points[0].y};
            auto at = [&](int k) {
                const double a = (from + (to - from) * k / steps) * std::numbers::pi / 180;
                return c + V{std::cos(a), std::sin(a)} * e.radius;
            };
            for (int k = 0; k < steps; ++k)
                segment(at(k), at(k + 1));
            break;
        }
        case DxfEntity::Kind::Text: break;
        }
    }
}

std::vector<Segment> SegmentsOf(const DxfDrawing& d)
{
    std::vector<Segment> out;
    EachSegment(d, [&](V a, V b) { AddSegment(out, a, b); });
    return out;
}

// The places tried for a text, nearest first: shifts across its direction, along it and
// diagonally by quarters of its height up to eight heights, at its own height; then smaller, in a
// drawing whose print scale is not known (which no least height holds). A text centred on
// its point (a dimension's) slides along its line first, any other (an axis label, the letter at a
// curve's end) steps across first, off the row it stands in.
struct Candidate {
    double across, along, scale, cost;
};

constexpr int kQuarterSteps = 32;

const std::vector<Candidate>& Candidates(bool centred)
{
    auto make = [](double acrossCost, double alongCost) {
        std::vector<Candidate> c;
        const double dirs[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const double scale : {1.0, 0.8, kLabelFloorRatio}) {
            if (scale < 1)
                c.push_back({0, 0, scale, 4 * (1 - scale)});
            for (int k = 1; k <= kQuarterSteps; ++k)
                for (const auto& d : dirs) {
                    const double r = k / 4.0, norm = std::hypot(d[0], d[1]);
                    const double factor = d[0] != 0 && d[1] != 0 ? std::max(acrossCost, alongCost) * 1.2
                                          : d[1] != 0           ? alongCost
                                                                : acrossCost;
                    c.push_back({d[0] * r / norm, d[1] * r / norm, scale, r * factor + 4 * (1 - scale)});
                }
        }
        std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        return c;
    };
    static const std::vector<Candidate> alongFirst = make(1.2, 1.0), acrossFirst = make(1.0, 1.6);
    return centred ? alongFirst : acrossFirst;
}

// The point of the box (grown by `grow` on every side) nearest to p.
V NearestOnBox(const Text& t, double grow, V p)
{
    const V rel = p - t.at;
    const double a = std::clamp(Dot(rel, t.u), -grow, t.w + grow), b = std::clamp(Dot(rel, t.n), -grow, t.h + grow);
    return t.at + t.u * a + t.n * b;
}

double Distance(V a, V b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Objects closer than this part of a text's height are one place to its reader.
constexpr double kOnePlace = 0.25;

// The point of what a text labels nearest to p: of its line, or its point; p itself inside the area
// it labels, else the nearest point of the area's outline.
V NearestOfAnchor(const DxfEntity& e, V p)
{
    if (e.area.size() >= 3) {
        bool inside = false;
        V best{};
        double bestDistance = 0;
        for (std::size_t i = 0, j = e.area.size() - 1; i < e.area.size(); j = i++) {
            const V a{e.area[j].x, e.area[j].y}, b{e.area[i].x, e.area[i].y}, ab = b - a;
            if ((b.y > p.y) != (a.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
                inside = !inside;
            const double len2 = Dot(ab, ab);
            const V q = len2 > 0 ? a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : a;
            if (const double dist = std::hypot(q.x - p.x, q.y - p.y); i == 0 || dist < bestDistance) {
                best = q;
                bestDistance = dist;
            }
        }
        return inside ? p : best;
    }
    const V a{e.anchor.x, e.anchor.y}, b{e.anchorEnd.x, e.anchorEnd.y}, ab = b - a;
    const double len2 = Dot(ab, ab);
    return len2 > 0 ? a + ab * std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : a;
}

// What the drawing covers as the viewer measures it: its lines and its texts' boxes.
bool Covered(const DxfDrawing& d, Bounds& b)
{
    bool any = false;
    auto add = [&](V p) {
        b = any ? Bounds{std::min(b.left, p.x), std::min(b.bottom, p.y), std::max(b.right, p.x), std::max(b.top, p.y)}
                : Bounds{p.x, p.y, p.x, p.y};
        any = true;
    };
    // The segments' ends as SegmentsOf gives them, without keeping them: the scale is asked for
    // at every label a figure places.
    EachSegment(d, [&](V a, V b) {
        add(a);
        add(b);
    });
    const std::vector<DxfEntity>& entities = d.Entities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const DxfEntity& e = entities[i];
        if (e.kind == DxfEntity::Kind::Text && !e.points.empty() && e.height > 0 && !e.text.empty())
            for (const V& c : TextOf(e, i, e.height).Corners(0))
                add(c);
    }
    return any;
}

// Texts of one kind: drawn at one height, turned alike, set alike, tied to what they label alike;
// names of areas at any height (a layer's name made smaller, a soil caption, still names a band).
bool SameKind(const DxfEntity& a, const DxfEntity& b)
{
    if (a.area.size() >= 3 || b.area.size() >= 3)
        return a.area.size() >= 3 && b.area.size() >= 3;
    return std::fabs(a.drawnHeight - b.drawnHeight) <= 1e-9 * std::max(1.0, a.drawnHeight) &&
           a.rotation == b.rotation && a.centred == b.centred && a.tied == b.tied;
}

} // namespace

namespace {

// The print scale of what the drawing covers, with its extents as set when `withExtents` (while it
// is drawn, before everything it will cover is there).
double ScaleOf(const DxfDrawing& d, bool withExtents)
{
    if (d.PrintWidth() <= 0)
        return 0;
    Bounds b;
    DxfPoint lo{}, hi{};
    const bool covered = Covered(d, b), set = withExtents && d.Extents(lo, hi);
    if (set)
        b = covered ? Bounds{std::min(b.left, lo.x), std::min(b.bottom, lo.y), std::max(b.right, hi.x), std::max(b.top, hi.y)}
                    : Bounds{lo.x, lo.y, hi.x, hi.y};
    if (!covered && !set)
        return 0;
    const double w = b.right - b.left, h = b.top - b.bottom;
    const double sx = w > 0 ? d.PrintWidth() / w : 0, sy = h > 0 && d.PrintHeight() > 0 ? d.PrintHeight() / h : 0;
    return sx > 0 && sy > 0 ? std::min(sx, sy) : std::max(sx, sy);
}

// A little above the least height, so that what moving texts adds to the figure (which then prints
// smaller) leaves them above it.
double LeastAt(double scale) { return scale > 0 ? kLeastPrintedTextMm * 1.03 / scale : 0; }

} // namespace

double PrintScale(const DxfDrawing& d) { return ScaleOf(d, false); }

double LeastTextHeight(const DxfDrawing& d) { return LeastAt(ScaleOf(d, true)); }

namespace {

// Raises every text below the least height to it: a dimension's text about the middle of its
// baseline, off its line as before, any other about its middle. True when one grew.
bool RaiseTexts(DxfDrawing& d)
{
    const double least = LeastAt(PrintScale(d));
    bool raised = false;
    const std::vector<DxfEntity>& entities = d.Entities();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const DxfEntity& e = entities[i];
        if (e.kind != DxfEntity::Kind::Text || e.points.empty() || !(e.height > 0) || e.height >= least - 1e-9 ||
            IsBlank(e.text))
            continue;
        const Text was = TextOf(e, i, e.height), now = TextOf(e, i, least);
        const V pivot = e.centred ? was.at + was.u * (was.w / 2) : was.at + was.u * (was.w / 2) + was.n * (was.h / 2);
        const V at = e.centred ? pivot - now.u * (now.w / 2) : pivot - now.u * (now.w / 2) - now.n * (now.h / 2);
        d.MoveText(i, {at.x, at.y}, least);
        raised = true;
    }
    return raised;
}

int Clear(DxfDrawing& d, int* unresolved, long& steps)
{
    if (unresolved)
        *unresolved = 0;
    const std::vector<DxfEntity>& entities = d.Entities();
    std::vector<Text> texts;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const DxfEntity& e = entities[i];
        if (e.kind == DxfEntity::Kind::Text && !e.points.empty() && e.height > 0 && !IsBlank(e.text))
            texts.push_back(TextOf(e, i, e.height));
    }
    if (texts.empty())
        return 0;
    // A drawing that knows its print scale moves texts only (texts of one kind keep one height),
    // each nearer its own object than others of its kind, within eight heights, with a leader
    // where it stands apart; any other is cleared as it always was: within four heights, smaller
    // where need be.
    const bool ruled = d.PrintWidth() > 0;
    const std::vector<Segment> drawn = SegmentsOf(d);
    std::deque<Segment> segments(drawn.begin(), drawn.end()); // leaders join them
    DxfPoint lo{}, hi{};
    const bool hasExtents = d.Extents(lo, hi);
    const Bounds extents{lo.x, lo.y, hi.x, hi.y};
    auto inside = [&](const Bounds& b) {
        return b.left >= extents.left && b.right <= extents.right && b.bottom >= extents.bottom && b.top <= extents.top;
    };

    // Line and text insets of a fault (a tenth and a twentieth of the height: what only touches
    // is clear), and of a free place (a little room all round).
    constexpr double kLineFault = 0.1, kTextFault = 0.05, kLineFree = -0.1, kTextFree = -0.05;
    // The work is bounded: a figure of absurd records (thousands of texts on tens of thousands of
    // lines) keeps the texts not reached by then as drawn.
    constexpr long kWorkLimit = kClearStepsPerRound;
    long work = 0;
    auto crossed = [&](const Text& t, double inset, const std::vector<const Segment*>& near) {
        work += static_cast<long>(near.size());
        const Bounds b = t.BoundsOf(inset);
        return std::any_of(near.begin(), near.end(),
                           [&](const Segment* s) { return s->bounds.Meets(b) && Crosses(*s, t, inset); });
    };
    std::vector<const Segment*> all;
    for (const Segment& s : segments)
        all.push_back(&s);
    struct Leader {
        V from, to;
    };
    std::vector<Leader> leaders;

    int moved = 0;
    std::size_t i = 0;
    for (; i < texts.size() && work < kWorkLimit; ++i) {
        const Text t = texts[i];
        work += static_cast<long>(i);
        bool fault = crossed(t, kLineFault, all);
        for (std::size_t j = 0; j < i && !fault; ++j)
            fault = Overlap(t, kTextFault, texts[j], kTextFault);
        if (!fault)
            continue;
        // What lies within reach of the places tried.
        const double reach = (kQuarterSteps / 4.0 + 0.5) * t.h;
        const Bounds own = t.BoundsOf(0);
        const Bounds area{own.left - reach, own.bottom - reach, own.right + reach, own.top + reach};
        work += static_cast<long>(segments.size() + texts.size());
        std::vector<const Segment*> near;
        for (const Segment* s : all)
            if (s->bounds.Meets(area))
                near.push_back(s);
        std::vector<std::size_t> others, kin;
        for (std::size_t j = 0; j < texts.size(); ++j) {
            if (j == i)
                continue;
            if (texts[j].BoundsOf(0).Meets(area))
                others.push_back(j);
            if (SameKind(entities[texts[j].entity], entities[t.entity]))
                kin.push_back(j);
        }
        const bool keepInside = hasExtents && inside(own);
        const V centre = t.at + t.u * (t.w / 2) + t.n * (t.h / 2);
        const DxfEntity& e = entities[t.entity];
        bool placed = false;
        for (const auto& [line, text] : {std::pair{kLineFree, kTextFree}, std::pair{kLineFault, kTextFault}}) {
            for (const Candidate& c : Candidates(e.centred)) {
                if (work >= kWorkLimit)
                    break;
                if (ruled ? c.scale < 1 : std::hypot(c.across, c.along) > 4 + 1e-9)
                    continue;
                Text p = TextOf(e, t.entity, t.h * c.scale);
                const V to = centre + t.n * (c.across * t.h) + t.u * (c.along * t.h);
                p.at = to - p.u * (p.w / 2) - p.n * (p.h / 2);
                if (keepInside && !inside(p.BoundsOf(0)))
                    continue;
                // Nearer what it labels than anything else of its kind labels (what lies within a
                // quarter of its height of its own, as two curves ending on one point, is one place).
                const V middle = p.at + p.u * (p.w / 2) + p.n * (p.h / 2);
                const V anchor = NearestOfAnchor(e, middle);
                const double tie = Distance(middle, anchor);
                work += static_cast<long>(kin.size());
                if (ruled && std::any_of(kin.begin(), kin.end(), [&](std::size_t j) {
                        const V other = NearestOfAnchor(entities[texts[j].entity], middle);
                        return Distance(middle, other) < tie - 1e-9 &&
                               Distance(NearestOfAnchor(e, other), other) > kOnePlace * t.h;
                    }))
                    continue;
                if (crossed(p, line, near))
                    continue;
                work += static_cast<long>(others.size());
                if (std::any_of(others.begin(), others.end(),
                                [&, &text = text](std::size_t j) { return Overlap(p, text, texts[j], text); }))
                    continue;
                // Set apart from what it labels (more than its height from it): a leader joins
                // them, which runs through no text.
                const V end = NearestOnBox(p, 0.2 * p.h, anchor);
                const bool apart = ruled && Distance(NearestOnBox(p, 0, anchor), anchor) > p.h;
                if (apart) {
                    const Segment leader{anchor, end, {std::min(anchor.x, end.x), std::min(anchor.y, end.y),
                                                       std::max(anchor.x, end.x), std::max(anchor.y, end.y)}};
                    const auto through = [&](const Text& o) {
                        return leader.bounds.Meets(o.BoundsOf(kLineFault)) && Crosses(leader, o, kLineFault);
                    };
                    if (std::any_of(others.begin(), others.end(), [&](std::size_t j) { return through(texts[j]); }))
                        continue;
                    leaders.push_back({anchor, end});
                    segments.push_back(leader);
                    all.push_back(&segments.back());
                }
                d.MoveText(p.entity, {p.at.x, p.at.y}, p.h);
                texts[i] = p;
                placed = true;
                ++moved;
                break;
            }
            if (placed)
                break;
        }
        if (!placed && unresolved)
            ++*unresolved;
    }
    if (unresolved)
        *unresolved += static_cast<int>(texts.size() - i);
    steps += work;
    if (!leaders.empty()) {
        const int color = d.Color(), lineType = d.LineType();
        d.SetColor(7);
        d.SetLineType(0);
        for (const Leader& l : leaders)
            d.DrawLine(l.from.x, l.from.y, l.to.x, l.to.y);
        d.SetColor(static_cast<std::uint8_t>(color));
        d.SetLineType(static_cast<std::uint8_t>(lineType));
    }
    return moved;
}

} // namespace

int ClearTexts(DxfDrawing& d, int* unresolved, long* steps)
{
    // Texts raised to the least height may meet others, and texts moved may widen the figure,
    // which then prints smaller: a few rounds settle both.
    int moved = 0;
    long work = 0;
    for (int round = 0; round < kClearRounds; ++round) {
        const bool raised = RaiseTexts(d);
        if (round > 0 && !raised)
            break;
        moved += Clear(d, unresolved, work);
    }
    if (steps)
        *steps += work;
    return moved;
}

} // namespace figure
