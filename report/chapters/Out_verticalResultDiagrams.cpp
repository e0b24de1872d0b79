// The six result diagrams of one result file along the culvert: body and ground settlement, body
// and ground axial displacement, N, S, M and the subgrade reaction, with their extremes.
#include "report/chapters/Out_verticalResult.h"

#include "report/chapters/TateBasisText.h"
#include "report/core/CalcCommon.h"
#include "report/core/CommonHari.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

using UnitKeta::SafeDivide;

namespace {

constexpr double kDiagramHeight = 29.0;
constexpr double kDiagramWidth = 155.0;
constexpr double kSignHeight = 2.0;
constexpr double kLabelHeight = 1.5;
constexpr double kLeft = 1.5 * kSignHeight;
constexpr double kBottom = 1.5 * kSignHeight;
constexpr double kTop = 2 * kSignHeight;

const std::vector<double>& MainColumn(const TateOutSpan& s, int diagram)
{
    switch (diagram) {
    case 1: return s.boxVertDisp;
    case 2: return s.boxAxialDisp;
    case 3: return s.axialForce;
    case 4: return s.shearForce;
    case 5: return s.moment;
    default: return s.reaction;
    }
}

// The marked extremes: (position of the minimum, of the maximum, minimum, maximum).
struct Marked {
    double minX, maxX, min, max;
};

Marked MarkedOf(const TateOutExtremes& e, int diagram)
{
    switch (diagram) {
    case 1: return {e.boxVertMinX, e.boxVertMaxX, e.boxVertMin, e.boxVertMax};
    case 2: return {e.boxAxialMinX, e.boxAxialMaxX, e.boxAxialMin, e.boxAxialMax};
    case 3: return {e.axialForceMinX, e.axialForceMaxX, e.axialForceMin, e.axialForceMax};
    case 4: return {e.shearForceMinX, e.shearForceMaxX, e.shearForceMin, e.shearForceMax};
    case 5: return {e.momentMinX, e.momentMaxX, e.momentMin, e.momentMax};
    default: return {e.reactionMinX, e.reactionMaxX, e.reactionMin, e.reactionMax};
    }
}

bool PerSpan(int diagram)
{
    switch (diagram) {
    case 1:
    case 2: return OPTTATE.spanMaxDisp;
    case 3: return OPTTATE.spanMaxAxial;
    case 4: return OPTTATE.spanMaxShear;
    case 5: return OPTTATE.spanMaxMoment;
    default: return OPTTATE.spanMaxReaction;
    }
}

// The span of the set, or null when the tables hold none (a span without points draws nothing).
const TateOutSpan* SpanOf(int s, int set)
{
    if (set < 1 || set > CommonHari::kFiles || s < 1 || static_cast<std::size_t>(s) >= CommonHari::tateOut.size())
        return nullptr;
    const TateOutSpan& span = CommonHari::tateOut[s][set];
    return span.pointCount > 0 && span.x.size() > static_cast<std::size_t>(span.pointCount) ? &span : nullptr;
}

} // namespace

namespace Vertical_Graph {

void DrawSpanCurve(DxfDrawing& drawing, const std::vector<double>& xValues, const std::vector<double>& values,
                   int pointCount, double xStart, double y0, double hScale, double vScale, double& penX, double& penY)
{
    if (pointCount < 1 || xValues.size() <= static_cast<std::size_t>(pointCount) ||
        values.size() <= static_cast<std::size_t>(pointCount))
        return;
    auto X = [&](int i) { return xValues[i] * hScale + xStart; };
    auto Y = [&](int i) { return values[i] * vScale + y0; };
    drawing.DrawLine(penX, penY, X(1), Y(1));
    for (int i = 2; i <= pointCount; ++i)
        drawing.DrawLine(X(i), Y(i), X(i - 1), Y(i - 1));
    penX = X(pointCount);
    penY = Y(pointCount);
}

namespace {

// The point of the marker line nearest to p (the point itself without a line).
DxfPoint NearestOf(const ExtremeMarker& m, DxfPoint p)
{
    return {m.x, std::clamp(p.y, std::min(m.y1, m.y2), std::max(m.y1, m.y2))};
}

double Distance(DxfPoint a, DxfPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The marker line of the point at (x, y): from the zero line to the point, or the point alone.
ExtremeMarker MarkerOf(const ExtremeRoom& room, double x, double y)
{
    for (const ExtremeMarker& m : room.markers)
        if (m.x == x && (m.y1 == y || m.y2 == y))
            return m;
    return {x, y, y};
}

// True when the box's middle is nearer the marker line it labels than any other marker line of the
// diagram (what lies within a quarter of the label's height of its own is one place to a reader).
bool TiedTo(const ExtremeRoom& room, const ExtremeMarker& own, const figure::Box& b, double height)
{
    const DxfPoint middle{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
    const double tie = Distance(middle, NearestOf(own, middle));
    return std::none_of(room.markers.begin(), room.markers.end(), [&](const ExtremeMarker& m) {
        const DxfPoint other = NearestOf(m, middle);
        return Distance(middle, other) < tie - 0.01 * height && Distance(NearestOf(own, other), other) > height / 4;
    });
}

// The leader from the marker line to a label standing more than its height from it: from the
// line's nearest point to the box's; none (from == to) for a label by its line.
std::pair<DxfPoint, DxfPoint> LeaderTo(const ExtremeMarker& own, const figure::Box& b, double height)
{
    const DxfPoint from = NearestOf(own, {(b.left + b.right) / 2, (b.bottom + b.top) / 2});
    const DxfPoint to{std::clamp(from.x, b.left, b.right), std::clamp(from.y, b.bottom, b.top)};
    if (Distance(from, to) <= height)
        return {to, to};
    return {from, to};
}

// True when a leader from `from` to `to` runs clear of every line and text drawn but where it starts
// (on its marker line, where other lines meet): a leader along another line reads as none.
bool LeaderSeen(const DxfDrawing& drawing, DxfPoint from, DxfPoint to, double height)
{
    const double length = Distance(from, to), half = height / 12;
    for (double along = height / 3; along <= length; along += height / 6) {
        const double t = along / length;
        const DxfPoint p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        if (!figure::IsClear(drawing, {p.x - half, p.y - half, p.x + half, p.y + half}))
            return false;
    }
    return true;
}

// Where no place beside its point is clear (the extremes of many short spans at one height side by
// side), the label takes the clear place nearest its point anywhere in the room, in rows above
// and below the curves, at its height or smaller; one that stands apart from its point gets a
// leader from its marker line. Where every clear place lies nearer another marker line than its
// own (an extreme at the diagram's end, a short span's lines beside it), the nearest of them joined
// to its own line by a leader. False where no place is clear.
template <typename Clear, typename ClearUntied>
bool DrawLabelApart(DxfDrawing& drawing, const ExtremeRoom& room, double x, double y, const std::string& text,
                    double height, bool beyondAbove, const Clear& clear, const ClearUntied& clearUntied)
{
    const ExtremeMarker own = MarkerOf(room, x, y);
    const double markerLo = std::min(own.y1, own.y2), markerHi = std::max(own.y1, own.y2);
    // Places in rows and columns (a quarter of the label's height apart), nearest first; a smaller
    // label counts as further away, as texts moved at saving do.
    struct Spot {
        double cost, distance, h; // distance: from the point to the label
        figure::Box box;
        bool upright = false;
    };
    // A figure that knows its print box offers its whole width (a label too wide for its span stands
    // over others, nearer its own marker line than theirs).
    double roomLeft = room.left, roomRight = room.right;
    if (DxfPoint lo{}, hi{}; drawing.PrintWidth() > 0 && drawing.Extents(lo, hi)) {
        roomLeft = lo.x;
        roomRight = hi.x;
    }
    // Such a figure also offers places reading upward, as its crowded labels by their lines read.
    const bool ruled = drawing.PrintWidth() > 0;
    // The places in rows and columns `fine` of the label's height apart within `reach` of the point,
    // nearest first.
    auto spotsAt = [&](double fine, double reach) {
        std::vector<Spot> spots;
        for (const double h : figure::HeightsDownToFloor(drawing, height))
            for (const bool upright : {false, true}) {
                if (upright && !ruled)
                    continue;
                const double length = DxfTextWidth(text, h), margin = h / 6, step = h * fine;
                const double w = upright ? h : length, tall = upright ? length : h;
                for (double left = roomLeft + margin; left + w + margin <= roomRight; left += step)
                    for (double bottom = room.bottom + margin; bottom + tall + margin <= room.top; bottom += step) {
                        const figure::Box b{left, bottom, left + w, bottom + tall};
                        const double dx = std::max({b.left - x, 0.0, x - b.right});
                        const double dy = std::max({b.bottom - y, 0.0, y - b.top});
                        const bool beyond = beyondAbove ? b.bottom >= y : b.top <= y;
                        const double distance = std::hypot(dx, dy);
                        if (distance > reach)
                            continue;
                        spots.push_back(
                            {distance + (beyond ? 0 : h / 8) + 4 * (height - h), distance, h, b, upright});
                    }
            }
        std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.cost < b.cost; });
        return spots;
    };
    // Where none is both clear and nearer its own line, those nearer another line within eight of its
    // heights, on a finer grid (the corner of the axis and the zero line leaves a narrow room).
    const double anywhere = std::numeric_limits<double>::infinity();
    for (const bool tied : {true, false})
        for (const Spot& s : tied ? spotsAt(0.25, anywhere) : spotsAt(0.125, 8 * height)) {
            const double margin = s.h / 6;
            const figure::Box around{s.box.left - margin, s.box.bottom - margin, s.box.right + margin,
                                     s.box.top + margin};
            if (!(tied ? clear(around) : clearUntied(around)))
                continue;
            // The leader runs from the nearest point of the marker line to the nearest of the label's
            // surroundings; a label by its point or its line needs none. One nearer another line than
            // its own starts half its height or more from it, and runs along no other line.
            const DxfPoint from{x, std::clamp((around.bottom + around.top) / 2, markerLo, markerHi)};
            const DxfPoint to{std::clamp(from.x, around.left, around.right),
                              std::clamp(from.y, around.bottom, around.top)};
            const double length = std::hypot(to.x - from.x, to.y - from.y);
            const double off = std::hypot(std::max({s.box.left - from.x, 0.0, from.x - s.box.right}),
                                          std::max({s.box.bottom - from.y, 0.0, from.y - s.box.top}));
            if (!tied && off <= s.h / 2)
                continue;
            const bool leader = !tied || (s.distance > s.h / 2 && length > margin);
            if (leader && !(tied ? figure::IsClearOfTexts(drawing, from, to) : LeaderSeen(drawing, from, to, s.h)))
                continue;
            if (s.upright)
                drawing.DrawUprightText(s.box.right, (s.box.bottom + s.box.top) / 2, text, s.h);
            else
                drawing.DrawText(s.box.left, s.box.bottom, text, s.h);
            drawing.AnchorLastText({own.x, own.y1}, {own.x, own.y2});
            if (leader)
                drawing.DrawLine(from.x, from.y, to.x, to.y);
            return true;
        }
    return false;
}

double SegmentDistance(DxfPoint p, DxfPoint a, DxfPoint b)
{
    const double ax = b.x - a.x, ay = b.y - a.y, len2 = ax * ax + ay * ay;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * ax + (p.y - a.y) * ay) / len2, 0.0, 1.0) : 0;
    return Distance(p, {a.x + ax * t, a.y + ay * t});
}

// True when segments ab and cd cross at an angle of 30 degrees or more.
bool CrossesSquarely(DxfPoint a, DxfPoint b, DxfPoint c, DxfPoint d)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
    const double cross = ux * vy - uy * vx, lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (lu == 0 || lv == 0 || std::fabs(cross) < 0.5 * lu * lv)
        return false;
    const double t = ((c.x - a.x) * vy - (c.y - a.y) * vx) / cross;
    const double s = ((c.x - a.x) * uy - (c.y - a.y) * ux) / cross;
    return t > 0 && t < 1 && s > 0 && s < 1;
}

// A label whose point lies in a closed corner (at the culvert's end beside a short span's lines,
// between its curve, the axis and the labels set before it), led out to the nearest clear place:
// a line from the point to a bend, then a shelf under the text. Leader and text keep clear of the
// curves, the axis and every text, inside the figure; the leader may cross the zero line, marker
// lines and joints squarely, each crossing counting as a further height of length. False where no
// such place lies within eight heights of the point.
bool LeadOut(DxfDrawing& drawing, const ExtremeRoom& room, const ExtremeMarker& own, double x, double y,
             const std::string& text, double height)
{
    DxfPoint lo{}, hi{};
    if (!drawing.Extents(lo, hi))
        return false;
    const double h = height, margin = h / 6, clearance = h / 12, width = DxfTextWidth(text, h);
    const double y0 = room.markers.empty() ? own.y1 : room.markers.front().y1;
    const DxfPoint point{x, y};
    // Lines a leader may cross: the zero line and the marker lines.
    auto crossable = [&](const DxfEntity& e) {
        const DxfPoint a = e.points[0], b = e.points[1];
        if (a.y == y0 && b.y == y0)
            return true;
        return a.x == b.x && std::any_of(room.markers.begin(), room.markers.end(), [&](const ExtremeMarker& m) {
                   return m.x == a.x && std::min(a.y, b.y) == std::min(m.y1, m.y2) &&
                          std::max(a.y, b.y) == std::max(m.y1, m.y2);
               });
    };
    // Crossings of the segment, or -1 where it runs into a text, along a line or by one closer than
    // the clearance (past `skip` from its start, which may lie on lines).
    auto crossings = [&](DxfPoint a, DxfPoint b, double skip) {
        if (!figure::IsClearOfTexts(drawing, a, b))
            return -1;
        const double length = Distance(a, b);
        std::vector<DxfPoint> samples;
        for (double along = skip; along < length; along += h / 6)
            samples.push_back({a.x + (b.x - a.x) * along / length, a.y + (b.y - a.y) * along / length});
        samples.push_back(b);
        for (const DxfPoint& p : samples)
            if (!figure::IsClear(drawing, {p.x - clearance, p.y - clearance, p.x + clearance, p.y + clearance}, false))
                return -1;
        int count = 0;
        for (const DxfEntity& e : drawing.Entities()) {
            if (e.kind == DxfEntity::Kind::Circle) {
                const double pass = SegmentDistance(e.points[0], a, b);
                if (pass <= e.radius - clearance) {
                    ++count;
                    continue;
                }
                for (const DxfPoint& p : samples)
                    if (std::fabs(Distance(p, e.points[0]) - e.radius) < clearance)
                        return -1;
                continue;
            }
            if (e.kind != DxfEntity::Kind::Line && e.kind != DxfEntity::Kind::Polyline)
                continue;
            for (std::size_t i = 0; i + 1 < e.points.size(); ++i) {
                const DxfPoint c = e.points[i], d = e.points[i + 1];
                if (e.kind == DxfEntity::Kind::Line && crossable(e) && CrossesSquarely(a, b, c, d)) {
                    ++count;
                    continue;
                }
                for (const DxfPoint& p : samples)
                    if (SegmentDistance(p, c, d) < clearance)
                        return -1;
            }
        }
        return count;
    };
    struct Place {
        double bound; // the least length of a leader to it
        figure::Box box;
    };
    std::vector<Place> places;
    const double step = h / 4;
    for (double left = lo.x + margin; left + width + margin <= hi.x; left += step)
        for (double bottom = room.bottom + 2 * margin; bottom + h + margin <= room.top; bottom += step / 4) {
            const figure::Box b{left, bottom, left + width, bottom + h};
            const double dx = std::max({b.left - x, 0.0, x - b.right}), dy = std::max({b.bottom - y, 0.0, y - b.top});
            if (const double d = std::hypot(dx, dy); d <= 8 * h)
                places.push_back({d, b});
        }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.bound < b.bound; });
    double bestCost = std::numeric_limits<double>::infinity();
    figure::Box best{};
    DxfPoint bestBend{}, bestEnd{};
    std::map<std::pair<long long, long long>, int> rises;
    for (const Place& p : places) {
        if (p.bound - margin >= bestCost)
            break;
        const figure::Box& b = p.box;
        const figure::Box around{b.left - margin, b.bottom - margin, b.right + margin, b.top + margin};
        if (!figure::IsClear(drawing, around))
            continue;
        const double shelf = b.bottom - margin;
        // The bend at the text's near end or further toward the point; the shelf on under the text.
        const bool rightward = x <= (b.left + b.right) / 2;
        for (double out = 0; out <= 8 * h; out += step) {
            const DxfPoint bend{rightward ? b.left - out : b.right + out, shelf};
            const DxfPoint end{rightward ? b.right : b.left, shelf};
            if (bend.x < lo.x || bend.x > hi.x || (rightward ? bend.x < x : bend.x > x))
                break;
            // A bend that shows: the line from the point rises or falls to it.
            if (std::fabs(bend.y - y) < std::max(step, 0.25 * std::fabs(bend.x - x)))
                continue;
            const double cost0 = Distance(point, bend) + out;
            if (cost0 >= bestCost)
                continue;
            if (figure::SegmentMeets(point, bend, around))
                continue;
            // Many places share a bend: the line to it is judged once.
            const std::pair key{std::llround(bend.x / step * 64), std::llround(bend.y / step * 64)};
            auto known = rises.find(key);
            if (known == rises.end())
                known = rises.emplace(key, crossings(point, bend, h / 3)).first;
            const int first = known->second;
            if (first < 0)
                continue;
            const int second = crossings(bend, end, 0);
            if (second < 0)
                continue;
            const double cost = cost0 + h * (first + second);
            if (cost < bestCost) {
                bestCost = cost;
                best = b;
                bestBend = bend;
                bestEnd = end;
            }
        }
    }
    if (!std::isfinite(bestCost))
        return false;
    drawing.DrawText(best.left, best.bottom, text, h);
    drawing.AnchorLastText({own.x, own.y1}, {own.x, own.y2});
    drawing.DrawLine(x, y, bestBend.x, bestBend.y);
    drawing.DrawLine(bestBend.x, bestBend.y, bestEnd.x, bestEnd.y);
    return true;
}

} // namespace

bool DrawExtremeLabel(DxfDrawing& drawing, const ExtremeRoom& room, double x, double y, const std::string& text,
                      double height, bool beyondAbove, bool preferLeft, int firstHAlign)
{
    height = figure::HeightsDownToFloor(drawing, height).front();
    const ExtremeMarker own = MarkerOf(room, x, y);
    // Every label is tied to its marker line: a figure that knows its print box checks that the
    // label stands nearer it than any other.
    const bool ruled = drawing.PrintWidth() > 0;
    std::pair<DxfPoint, DxfPoint> leader;
    auto draw = [&](auto&& put) {
        put();
        drawing.AnchorLastText({own.x, own.y1}, {own.x, own.y2});
        if (ruled && Distance(leader.first, leader.second) > 0)
            drawing.DrawLine(leader.first.x, leader.first.y, leader.second.x, leader.second.y);
        return true;
    };
    // The room beside the point on either side, and the side the label takes there, at height h.
    auto roomAt = [&](double h) {
        const double width = static_cast<double>(UnitKeta::CharCount(text)) * h, gap = h / 3;
        return std::pair{room.right - (x + gap + width), x - gap - width - room.left};
    };
    const auto [rightRoom, leftRoom] = roomAt(height);
    const bool left = preferLeft ? leftRoom >= 0 || leftRoom > rightRoom : rightRoom < 0 && leftRoom > rightRoom;
    DxfPoint lo{}, hi{};
    const bool bounded = ruled && drawing.Extents(lo, hi);
    auto clearOf = [&](const figure::Box& box, bool tied) {
        for (const ExtremeMarker& m : room.markers)
            if (m.x > box.left && m.x < box.right && std::min(m.y1, m.y2) < box.top && std::max(m.y1, m.y2) > box.bottom)
                return false;
        // Within the figure, whose box then prints at its full scale.
        if (bounded && (box.left < lo.x || box.right > hi.x))
            return false;
        if (ruled && tied && !TiedTo(room, own, box, height))
            return false;
        if (!(box.bottom >= room.bottom && box.top <= room.top && figure::IsClear(drawing, box)))
            return false;
        // One standing apart from its line is joined to it by a leader that runs through no text.
        leader = ruled ? LeaderTo(own, box, height) : std::pair<DxfPoint, DxfPoint>{};
        return Distance(leader.first, leader.second) == 0 || figure::IsClearOfTexts(drawing, leader.first, leader.second);
    };
    auto clear = [&](const figure::Box& box) { return clearOf(box, true); };
    // The label reading upward along its marker line, beside it or beyond the point, where it
    // takes the width of one line: where no other place is clear (the extremes of many short spans
    // side by side), or first in a diagram drawn with bands for them, so that its labels read alike.
    auto upright = [&] {
        const double length = DxfTextWidth(text, height), gap = height / 3, step = height / 4;
        figure::Box best{};
        std::pair<DxfPoint, DxfPoint> bestLeader;
        double bestCost = 0;
        bool found = false;
        // Its left edge: right of the line, left of it (a column or two further where another
        // label stands by the line), on it (beyond the point only); beyond the point on its own
        // side first, then on the other (a maximum below the zero line has its curve above it).
        const double column = height + gap;
        for (const double beyond : {beyondAbove ? 1.0 : -1.0, beyondAbove ? -1.0 : 1.0})
            for (const double edge : {x + gap, x - gap - height, x - height / 2, x + gap + column,
                                      x - gap - height - column, x + gap + 2 * column, x - gap - height - 2 * column}) {
                const bool onLine = edge < x && edge + height > x;
                const int along = static_cast<int>(4 * (length + gap) / height) + 8;
                for (int k = onLine ? 0 : -along; k <= along; ++k) {
                    // Its near end from the point's side of the line outward past the point.
                    const double nearEnd = y + beyond * (gap + k * step) - (onLine ? 0 : beyond * (length + gap));
                    const double bottom = beyond > 0 ? nearEnd : nearEnd - length;
                    const figure::Box b{edge, bottom, edge + height, bottom + length};
                    if (onLine && (beyond > 0 ? b.bottom < y + gap - 1e-9 : b.top > y - gap + 1e-9))
                        continue;
                    const double dx = std::max({b.left - x, 0.0, x - b.right});
                    const double dy = std::max({b.bottom - y, 0.0, y - b.top});
                    const double cost = std::hypot(dx, dy) + ((beyond > 0) != beyondAbove ? length : 0);
                    if ((!found || cost < bestCost) && clear(b)) {
                        bestLeader = leader;
                        best = b;
                        bestCost = cost;
                        found = true;
                    }
                }
            }
        leader = bestLeader;
        return found && draw([&] { drawing.DrawUprightText(best.right, (best.bottom + best.top) / 2, text, height); });
    };
    const bool uprightFirst = room.apart && ruled;
    if (room.uprightOnly)
        return ruled && upright();
    if (uprightFirst && upright())
        return true;
    // Above the point, on the side it first takes; then beyond the point on the side with room,
    // on the other side, on the near side of the point; where none is clear, the same a line
    // further away, and so on while that stays in the diagram.
    if (clear(figure::AlignedTextBox(x, y, text, height, 1, firstHAlign)))
        return draw([&] { Jijyu::DrawTextAligned(drawing, x, y, text, height, 1, firstHAlign); });
    struct Place {
        bool above, left;
    };
    const Place places[] = {{beyondAbove, left}, {beyondAbove, !left}, {!beyondAbove, left}, {!beyondAbove, !left}};
    // Where no place is clear at the label's height (many spans' extremes side by side), the same
    // places at a smaller height, down to the floor of fitted texts.
    for (const double h : figure::HeightsDownToFloor(drawing, height)) {
        const auto [rightAt, leftAt] = roomAt(h);
        for (int step = 0; step < (h < height ? 10 : 4); ++step) {
            for (const Place& p : places) {
                if ((p.left ? leftAt : rightAt) < 0 && p.left != left)
                    continue;
                const double Y = y + (p.above ? 1 : -1) * step * h;
                const int vAlign = p.above ? 1 : 2, hAlign = p.left ? 5 : 4;
                if (clear(figure::AlignedTextBox(x, Y, text, h, vAlign, hAlign)))
                    return draw([&] { Jijyu::DrawTextAligned(drawing, x, Y, text, h, vAlign, hAlign); });
            }
        }
    }
    // Beside the point at its height, where a longer marker line of another extreme runs on
    // through it: there the label is as near its own as the other.
    for (const bool side : {left, !left}) {
        const int hAlign = side ? 5 : 4;
        if ((side ? leftRoom : rightRoom) >= 0 && clear(figure::AlignedTextBox(x, y, text, height, 3, hAlign)))
            return draw([&] { Jijyu::DrawTextAligned(drawing, x, y, text, height, 3, hAlign); });
    }
    if (!uprightFirst && ruled && upright())
        return true;
    auto clearUntied = [&](const figure::Box& box) { return ruled && clearOf(box, false); };
    if (room.apart && DrawLabelApart(drawing, room, x, y, text, height, beyondAbove, clear, clearUntied))
        return true;
    // Trapped in a corner: led out by a leader with a bend.
    if (room.apart && ruled && LeadOut(drawing, room, own, x, y, text, height))
        return true;
    leader = {};
    return !draw([&] { Jijyu::DrawTextAligned(drawing, x, y, text, height, beyondAbove ? 1 : 2, left ? 5 : 4); });
}

namespace {

// The longest label of the diagram's positive (or other) extremes at height h: those that stand
// on the positive side of the zero line.
double LongestLabel(int diagram, int set, double h, bool positive)
{
    const int decimals = diagram <= 2 ? 1 : 2;
    double longest = 0;
    auto take = [&](const TateOutExtremes& e) {
        const Marked m = MarkedOf(e, diagram);
        for (const double v : {m.min, m.max})
            if ((v >= 0) == positive)
                longest = std::max(longest, DxfTextWidth(UnitKeta::FormatFixedWide(v, 1, decimals), h));
    };
    if (set >= 1 && set <= CommonHari::kFiles) {
        take(CommonHari::fileExtremes[set]);
        for (int s = 1; s <= tatebasis::SpanCount(); ++s)
            if (static_cast<std::size_t>(s) < CommonHari::spanExtremes.size())
                take(CommonHari::spanExtremes[s][set]);
    }
    return longest;
}

// The diagram into d, the labels of crowded extremes apart from their points when `apart`: then
// the curves leave a band above and below them where a label reads upward beyond its point; true
// when a label found no clear place and lies on its point.
bool DrawDiagram(DxfDrawing& d, int diagram, int set, double minValue, double maxValue, double H, double W,
                 bool upward, bool apart)
{
    const double L = out1::GetTotalLength();
    const int spans = tatebasis::SpanCount();
    d.SetExtent(0, 0);
    d.SetExtent(W, H);
    d.DrawLine(kLeft, 0, kLeft, H);

    const double lo = CalcCommon::GetMin(0, minValue);
    const double hi = CalcCommon::GetMax(0, maxValue);
    double range = hi - lo;
    if (range < 1)
        range = 0; // too small to show: drawn flat
    const double hScale = SafeDivide(W - (kLeft + 0), L);
    // The bands: as high as the longest label of the extremes on that side of the zero line (the
    // positive ones above in the diagrams drawn upward), the curves keeping a tenth of the height.
    double top = kTop, bottom = kBottom;
    if (apart && d.PrintWidth() > 0) {
        const double h = figure::HeightsDownToFloor(d, kLabelHeight).front();
        top = std::max(top, LongestLabel(diagram, set, h, upward) + h);
        bottom = std::max(bottom, LongestLabel(diagram, set, h, !upward) + h);
        const double fit = std::min(1.0, 0.9 * H / (top + bottom));
        top *= fit;
        bottom *= fit;
    }
    const double vScale = SafeDivide(H - (bottom + top), range);
    const double y0 = bottom + std::fabs(upward ? lo : hi) * vScale;
    Jijyu::DrawTextAligned(d, kLeft, H, upward ? "＋" : "－", kSignHeight, 2, 5);
    Jijyu::DrawTextAligned(d, kLeft, 0, upward ? "－" : "＋", kSignHeight, 1, 5);
    // The zero's label is centred on its line unless it would lie on a sign: then it stands on the
    // line's far side from that sign.
    const double gap = kSignHeight / 3;
    const int zeroAlign = y0 - kSignHeight / 2 < kSignHeight + gap ? 1 : y0 + kSignHeight / 2 > H - kSignHeight - gap ? 2 : 3;
    Jijyu::DrawTextAligned(d, kLeft, y0, UnitKeta::FormatFixedWide(0, 1, 0), kSignHeight, zeroAlign, 5);
    d.DrawLine(kLeft, y0, W, y0);

    // Settlements, displacements, S and M are drawn positive downwards.
    const double signedScale = diagram == 3 || diagram == 6 ? vScale : -vScale;
    double penX = kLeft, penY = y0;
    d.SetColor(3);
    double xStart = kLeft;
    for (int s = 1; s <= spans; ++s) {
        if (const TateOutSpan* span = SpanOf(s, set))
            DrawSpanCurve(d, span->x, MainColumn(*span, diagram), span->pointCount, xStart, y0, hScale, signedScale,
                          penX, penY);
        xStart += hScale * elsInp.spanLength[s];
    }
    d.DrawLine(W, y0, penX, penY);

    penX = kLeft;
    penY = y0;
    xStart = kLeft;
    d.SetColor(1);
    const bool ground = diagram == 1 || diagram == 2;
    for (int s = 1; s <= spans; ++s) {
        const TateOutSpan* span = SpanOf(s, set);
        if (ground && span)
            DrawSpanCurve(d, span->x, diagram == 1 ? span->groundVertDisp : span->groundAxialDisp, span->pointCount,
                          xStart, y0, hScale, -vScale, penX, penY);
        xStart += hScale * elsInp.spanLength[s];
        if (s < spans)
            d.DrawCircle(xStart, y0, 0.5);
    }
    if (ground)
        d.DrawLine(W, y0, penX, penY);

    d.SetColor(7);
    const int decimals = diagram <= 2 ? 1 : 2;
    struct Mark {
        double from, to; // the span's ends, or the diagram's
        Marked m;
    };
    std::vector<Mark> marks;
    if (OPTTATE.maxMinValues) {
        if (PerSpan(diagram)) {
            xStart = kLeft;
            for (int s = 1; s <= spans; ++s) {
                const double xEnd = xStart + hScale * elsInp.spanLength[s];
                if (SpanOf(s, set))
                    marks.push_back({xStart, xEnd, MarkedOf(CommonHari::spanExtremes[s][set], diagram)});
                xStart = xEnd;
            }
        } else if (set >= 1 && set <= CommonHari::kFiles) {
            marks.push_back({kLeft, W, MarkedOf(CommonHari::fileExtremes[set], diagram)});
        }
    }
    // Each mark's line and label, the label where no curve, marker line (drawn or to come) or
    // other label runs: first where it always stood, above its point; else beyond it, where the
    // curve has no value, within its span.
    std::vector<ExtremeMarker> markers;
    for (const Mark& k : marks) {
        markers.push_back({k.from + hScale * k.m.maxX, y0, y0 + signedScale * k.m.max});
        markers.push_back({k.from + hScale * k.m.minX, y0, y0 + signedScale * k.m.min});
    }
    bool crowded = false;
    // With bands, every label that reads upward by its line is set first, so that the labels set
    // apart afterwards take none of their places.
    const bool bands = apart && d.PrintWidth() > 0;
    for (const Mark& k : marks) {
        const double xMax = k.from + hScale * k.m.maxX, xMin = k.from + hScale * k.m.minX;
        d.DrawLine(xMax, y0, xMax, y0 + signedScale * k.m.max);
        d.DrawLine(xMin, y0, xMin, y0 + signedScale * k.m.min);
    }
    std::vector<bool> placedAt(2 * marks.size(), false);
    const double labelHeight = figure::HeightsDownToFloor(d, kLabelHeight).front();
    for (const bool uprightOnly : {true, false}) {
        if (uprightOnly && !bands)
            continue;
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const Mark& k = marks[i];
            const ExtremeRoom room{k.from, k.to, 0, H, markers, apart, uprightOnly};
            const double xMax = k.from + hScale * k.m.maxX, xMin = k.from + hScale * k.m.minX;
            const std::string max = UnitKeta::FormatFixedWide(k.m.max, 1, decimals);
            const std::string min = UnitKeta::FormatFixedWide(k.m.min, 1, decimals);
            // The maximum's label first stands right of its point where it fits in the diagram as
            // it is drawn (at the height the page prints legibly, a gap from its point): else it
            // would first be put across the diagram's end and then set somewhere else.
            const double maxRight = figure::AlignedTextBox(xMax, 0, max, labelHeight, 1, 4).right;
            const double wMin = static_cast<double>(UnitKeta::CharCount(min)) * kLabelHeight;
            if (!placedAt[2 * i]) {
                const bool placed = DrawExtremeLabel(d, room, xMax, y0 + signedScale * k.m.max, max, kLabelHeight,
                                                     signedScale >= 0, false, maxRight > W ? 5 : 4);
                placedAt[2 * i] = placed || !uprightOnly;
                crowded |= !placed && !uprightOnly;
            }
            if (!placedAt[2 * i + 1]) {
                const bool placed = DrawExtremeLabel(d, room, xMin, y0 + signedScale * k.m.min, min, kLabelHeight,
                                                     signedScale < 0, true, xMin - wMin >= kLeft ? 5 : 4);
                placedAt[2 * i + 1] = placed || !uprightOnly;
                crowded |= !placed && !uprightOnly;
            }
        }
    }
    return crowded;
}

} // namespace

std::string DrawTotalDisp(int diagram, int set, double minValue, double maxValue, double height, double width,
                          bool upward)
{
    // Printed as drawn, a millimetre a unit: its labels never shrink below the least height.
    auto newDrawing = [&] {
        auto d = dxf::NewDrawing();
        d->PrintBox(width, height);
        return d;
    };
    auto drawing = newDrawing();
    // Where a label found no clear place, the diagram is drawn again with bands above and below
    // its curves for labels that read upward beside their marker lines or beyond their points.
    if (DrawDiagram(*drawing, diagram, set, minValue, maxValue, height, width, upward, false)) {
        drawing = newDrawing();
        DrawDiagram(*drawing, diagram, set, minValue, maxValue, height, width, upward, true);
    }
    const std::string name = "TotalDisp-" + std::to_string(diagram) + "-" + std::to_string(set) + ".dxf";
    return figure::Save(*drawing, name);
}

} // namespace Vertical_Graph

namespace Out_vertical {

void WriteResultDiagrams(clsZVOut& report, int set)
{
    const int topOffset = OPTTATE.listOut ? 0 : 12;
    static const int kTops[6] = {6, 46, 85, 124, 163, 202};
    const TateOutExtremes e =
        set >= 1 && set <= CommonHari::kFiles ? CommonHari::fileExtremes[set] : TateOutExtremes{};
    for (int diagram = 1; diagram <= 6; ++diagram) {
        std::string caption;
        double minValue = 0, maxValue = 0;
        switch (diagram) {
        case 1:
            caption = "函体沈下量 及び 地盤変位図 (mm)";
            minValue = CalcCommon::GetMin(e.groundVertMin, e.boxVertMin);
            maxValue = CalcCommon::GetMax(e.groundVertMax, e.boxVertMax);
            break;
        case 2:
            caption = "函軸方向変位量 及び 地盤変位図 (mm)";
            minValue = CalcCommon::GetMin(e.groundAxialMin, e.boxAxialMin);
            maxValue = CalcCommon::GetMax(e.groundAxialMax, e.boxAxialMax);
            break;
        case 3:
            caption = "軸力図" + out1::unitForce;
            minValue = e.axialForceMin;
            maxValue = e.axialForceMax;
            break;
        case 4:
            caption = "せん断力図" + out1::unitForce;
            minValue = e.shearForceMin;
            maxValue = e.shearForceMax;
            break;
        case 5:
            caption = "曲げモーメント図" + out1::unitMoment;
            minValue = e.momentMin;
            maxValue = e.momentMax;
            break;
        default:
            caption = "反力" + out1::unitLineLoad; // a force per metre of culvert
            minValue = e.reactionMin;
            maxValue = e.reactionMax;
            break;
        }
        report.TextWriteEx(caption, {}, clsZVOut::FONT_GOTHIC, {}, {}, diagram == 1 ? ReportArg(9) : ReportArg(), {},
                           2);
        const std::string name = Vertical_Graph::DrawTotalDisp(diagram, set, minValue, maxValue, kDiagramHeight,
                                                               kDiagramWidth, diagram == 3 || diagram == 6);
        report.WriteGrap(name, topOffset + kTops[diagram - 1], 10, {}, kDiagramHeight, kDiagramWidth);
        if (diagram < 6)
            report.LineSpaces(9);
    }
}

} // namespace Out_vertical
