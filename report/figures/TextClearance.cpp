#include "report/figures/TextClearance.h"

#include "report/figures/LabelFit.h"

#include <algorithm>
#include <array>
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

// Every line of the drawing as segments: arcs and circles by five degrees.
std::vector<Segment> SegmentsOf(const DxfDrawing& d)
{
    std::vector<Segment> out;
    for (const DxfEntity& e : d.Entities()) {
        switch (e.kind) {
        case DxfEntity::Kind::Line:
        case DxfEntity::Kind::Polyline:
            for (std::size_t i = 0; i + 1 < e.points.size(); ++i)
                AddSegment(out, {e.points[i].x, e.points[i].y}, {e.points[i + 1].x, e.points[i + 1].y});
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
                AddSegment(out, at(k), at(k + 1));
            break;
        }
        case DxfEntity::Kind::Text: break;
        }
    }
    return out;
}

// The places tried for a text, nearest first: shifts across its direction, along it and
// diagonally by quarters of its height up to four heights, each at full height, then smaller. A
// text centred on its point (a dimension's) slides along its line first, any other (an axis label,
// the letter at a curve's end) steps across first, off the row it stands in.
struct Candidate {
    double across, along, scale, cost;
};

const std::vector<Candidate>& Candidates(bool centred)
{
    auto make = [](double acrossCost, double alongCost) {
        std::vector<Candidate> c;
        const double dirs[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const double scale : {1.0, 0.8, kLabelFloorRatio}) {
            if (scale < 1)
                c.push_back({0, 0, scale, 4 * (1 - scale)});
            for (int k = 1; k <= 16; ++k)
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

} // namespace

int ClearTexts(DxfDrawing& d, int* unresolved)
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
    const std::vector<Segment> segments = SegmentsOf(d);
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
    constexpr long kWorkLimit = 30'000'000;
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
        const double reach = 4.5 * t.h;
        const Bounds own = t.BoundsOf(0);
        const Bounds area{own.left - reach, own.bottom - reach, own.right + reach, own.top + reach};
        work += static_cast<long>(segments.size() + texts.size());
        std::vector<const Segment*> near;
        for (const Segment& s : segments)
            if (s.bounds.Meets(area))
                near.push_back(&s);
        std::vector<std::size_t> others;
        for (std::size_t j = 0; j < texts.size(); ++j)
            if (j != i && texts[j].BoundsOf(0).Meets(area))
                others.push_back(j);
        const bool keepInside = hasExtents && inside(own);
        const V centre = t.at + t.u * (t.w / 2) + t.n * (t.h / 2);
        const DxfEntity& e = entities[t.entity];
        bool placed = false;
        for (const auto& [line, text] : {std::pair{kLineFree, kTextFree}, std::pair{kLineFault, kTextFault}}) {
            for (const Candidate& c : Candidates(e.centred)) {
                Text p = TextOf(e, t.entity, t.h * c.scale);
                const V to = centre + t.n * (c.across * t.h) + t.u * (c.along * t.h);
                p.at = to - p.u * (p.w / 2) - p.n * (p.h / 2);
                if (keepInside && !inside(p.BoundsOf(0)))
                    continue;
                if (work >= kWorkLimit)
                    break;
                if (crossed(p, line, near))
                    continue;
                work += static_cast<long>(others.size());
                if (std::any_of(others.begin(), others.end(),
                                [&, &text = text](std::size_t j) { return Overlap(p, text, texts[j], text); }))
                    continue;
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
    return moved;
}

} // namespace figure
