/*
 * Turns the soil and surcharge shapes of an embankment into trapezoidal loads on the spans of the
 * culvert model and merges them into an existing load list. The shapes are sampled just left and
 * right of each breakpoint, and each pair of neighbouring points becomes one load, scaled by the
 * section width and, for soil, by alpha. MakeLayerPoints takes the same samples but keeps them
 * apart by layer. When loads are replaced, rows are recognised by type, name and, in MadeRows,
 * their rounded values. What exceeds a span's capacity is collected as dropped stretches, which
 * DroppedMessage lists.
 */
#include "main/engine/EmbankmentLoads.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string_view>

#include "main/engine/MoridoLoadShapes.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace embload {

namespace {

constexpr double kSide = 1e-6;     // the sampling distance left and right of a breakpoint
constexpr double kInside = 0.0001; // the width lookups inside a segment
// Sides of a breakpoint closer than this (a height, a surcharge) are one value: a shape without a
// step there. Its two samples differ only by the slope over 2·kSide, which could round the load
// printed at the end of one span and the start of the next apart.
constexpr double kNoStep = 1e-4;

// The left and right samples of a breakpoint, one value where the shape has no step.
void Join(double& left, double& right)
{
    if (std::fabs(left - right) < kNoStep)
        left = right = 0.5 * (left + right);
}
// The two names also identify the loads afterwards: IsEarthLoad compares a row's name with them,
// so with a changed text, rows already in a list are no longer recognised.
constexpr const char* kSoilName = "土重";
constexpr const char* kSurchargeName = "上載荷重";

// Three decimals, the same precision at which IsMadeLoad compares a row with a freshly made one.
double D(double v) { return RoundDecimal(v, 3); }

// Sums of the selected shapes just left and right of one breakpoint.
struct Sample {
    double x = 0.0;
    double heightL = 0.0, heightR = 0.0;
    double weightL = 0.0, weightR = 0.0;
    double surchargeL = 0.0, surchargeR = 0.0;
};

// The x of the breakpoints every choice of layers has: the culvert's start and the ends of its
// spans and blocks, in the embankment's x.
std::vector<double> FixedXs(const MoridoData& morido, const TateModelData& model, const KeijyoTateData& axis)
{
    // The shapes have their own x, which is the model's x less the offset. With offset 5 and two
    // spans of 10 the points are -5, 5 and 15; adding the offset back after sampling gives 0, 10
    // and 20.
    const double offset = morido.offset;
    std::vector<double> xs;
    xs.push_back(IsZeroTol(offset) ? 0.0 : -offset);
    double end = 0.0;
    for (int s = 0; s < ModelSpans(model); ++s) {
        end += model.spanLength[s];
        xs.push_back(end - offset);
    }
    if (AxisSpans(axis) > 0) {
        // Block ends are breakpoints because the section, and with it the width, can change there.
        // A load between two neighbouring points then lies within one block.
        double b = 0.0;
        for (int s = 0; s < AxisSpans(axis); ++s)
            for (int k = 0; k < Bounded(axis.blockCount[s], kMaxBlocks); ++k) {
                b += axis.blockLength[s][k];
                xs.push_back(b - offset);
            }
    }
    return xs;
}

int Vertices(const LoadShape& shape) { return shape.kind == 1 ? 3 : 4; }

// A shape's samples just left and right of x.
void SampleShape(const LoadShape& shape, double x, double& left, double& right)
{
    left = CalcShapeLoadAt(shape, x - kSide);
    right = CalcShapeLoadAt(shape, x + kSide);
    Join(left, right);
}

std::vector<Sample> Breakpoints(const MoridoData& morido, const TateModelData& model, const KeijyoTateData& axis)
{
    std::vector<LoadShape> soil, surcharge;
    std::vector<unsigned char> soilFlags, surchargeFlags;
    std::vector<double> unitWeights;
    MakeMoridoSoilShapes(morido, soil, soilFlags, unitWeights);
    MakeMoridoSurchargeShapes(morido, surcharge, surchargeFlags);

    const double offset = morido.offset;
    std::vector<double> xs = FixedXs(morido, model, axis);
    for (std::size_t i = 0; i < soil.size(); ++i)
        if (soilFlags[i])
            xs.insert(xs.end(), soil[i].x, soil[i].x + Vertices(soil[i]));
    for (std::size_t i = 0; i < surcharge.size(); ++i)
        if (surchargeFlags[i])
            xs.insert(xs.end(), surcharge[i].x, surcharge[i].x + Vertices(surcharge[i]));

    // Sorting puts equal places side by side, and rounding to the millimetre makes near ones
    // equal: 4.9996 and 5.0004 both become 5.000. The loop below keeps the last of each such run.
    std::sort(xs.begin(), xs.end());
    for (double& x : xs)
        x = RoundDecimal(x, 3);
    std::vector<Sample> points;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i + 1 < xs.size() && std::fabs(xs[i + 1] - xs[i]) < 1e-10)
            continue;
        Sample p;
        p.x = xs[i];
        for (std::size_t k = 0; k < soil.size(); ++k) {
            if (!soilFlags[k])
                continue;
            double hl = 0.0, hr = 0.0;
            SampleShape(soil[k], p.x, hl, hr);
            // Heights are summed beside the weights because Alpha needs the height of the soil,
            // which can't be recovered from a weight once layers of different unit weights are
            // added up.
            p.heightL += hl;
            p.heightR += hr;
            p.weightL += hl * unitWeights[k];
            p.weightR += hr * unitWeights[k];
        }
        for (std::size_t k = 0; k < surcharge.size(); ++k) {
            if (!surchargeFlags[k])
                continue;
            double ql = 0.0, qr = 0.0;
            SampleShape(surcharge[k], p.x, ql, qr);
            p.surchargeL += ql;
            p.surchargeR += qr;
        }
        // Changes to the model's x only after the sampling, since the shapes are defined in the
        // embankment's x.
        p.x = RoundDecimal(p.x + offset, 3);
        points.push_back(p);
    }
    return points;
}

// One load with its places measured from the start of its span and its intensities at both ends.
// The name points to one of the constants above, so it needs no storage of its own.
struct NewLoad {
    const char* name;
    double start, end, q1, q2;
};

// Appends the load, or extends the span's last load when both are the same uniform load and meet.
// Two ramps with equal end values are two loads, never one ramp over both.
void AddLoad(TateLoadList& list, int s, const NewLoad& l)
{
    // There is no capacity check here: the caller has to make sure that the span holds fewer than
    // kMaxSpanLoads loads.
    TateLoadSpan& sp = list.span[s];
    int& n = list.loadCount[s];
    if (n > 0) {
        const int p = n - 1;
        if (IsEqualTol(sp.loadValue[5][p], l.q1) && IsEqualTol(sp.loadValue[6][p], l.q2) &&
            IsEqualTol(l.q1, l.q2) && IsEqualTol(sp.loadValue[4][p], l.start)) {
            // A load of 20 over 0 to 5 followed by one of 20 over 5 to 8 becomes a single load
            // over 0 to 8.
            sp.loadValue[4][p] = l.end;
            return;
        }
    }
    // Type 4 keeps start, end and the two end intensities in slots 3 to 6. IsMadeLoad and
    // StandsInFor read the same slots, so a change of this layout has to be made there too.
    sp.loadType[n] = 4;
    sp.loadValue[3][n] = l.start;
    sp.loadValue[4][n] = l.end;
    sp.loadValue[5][n] = l.q1;
    sp.loadValue[6][n] = l.q2;
    text::SetText(sp.loadName[n], text::Cp932(l.name));
    sp.loadAuto[n] = 0;
    ++n;
}

// Collects what no longer fits, merged like the loads of the list.
void AddDropped(std::vector<Dropped>& dropped, int s, const NewLoad& l)
{
    if (!dropped.empty()) {
        Dropped& last = dropped.back();
        // Intensities are not compared, unlike in AddLoad: just the stretch is reported, so
        // adjoining ramps can be joined. The stored span counts from 1, as the message shows it.
        if (last.span == s + 1 && last.name == l.name && IsEqualTol(last.end, l.start)) {
            last.end = l.end;
            return;
        }
    }
    dropped.push_back({s + 1, l.name, l.start, l.end});
}

} // namespace

double Alpha(int mode, double h, double b)
{
    if (mode != kAlphaFromRatio)
        return 1.0;
    const double r = DivideSafe(h, b);
    constexpr double kValues[] = {1.0, 1.2, 1.35, 1.5, 1.6};
    std::size_t k = 0;
    // Counts the steps the ratio has reached; a ratio equal to a step already takes the higher
    // value. k can end at the number of steps, so kValues needs one entry more than kAlphaSteps.
    while (k < std::size(kAlphaSteps) && r >= kAlphaSteps[k])
        ++k;
    return kValues[k];
}

double SectionWidth(const SectionPage& page, const KeijyoTateData& axis)
{
    using namespace sectionpage::weight;
    switch (page.typeCode) {
    case kBox1:
        // The outer width, on which the soil rests: an inner width of 2.0 with walls of 0.3 gives
        // 2.6.
        return axis.innerWidth + 2.0 * page.wallThickness;
    case kBox2:
        return axis.innerWidth + axis.innerWidth2 + page.middleWallThickness + 2.0 * page.wallThickness;
    case kPipe:
        return axis.outerDiameter;
    case kEncasedOuter:
    case kEncasedInner:
    case kEncasedWithPipe:
        // Every encased pipe carries the soil on its encasement.
        return 2.0 * page.wallThickness + axis.outerDiameter;
    default:
        return 0.0; // open sections and unset types carry no soil load
    }
}

// Finds the block around x by adding up the block lengths. On a boundary shared by two blocks
// atStart decides: with blocks 0 to 5 and 5 to 10, x = 5 belongs to the second when atStart is
// true and to the first otherwise. Outside the blocks the width is 0, which leaves no load.
double WidthAt(double x, bool atStart, const KeijyoTateData& axis, const KeijyoYokoData& sections)
{
    double start = 0.0;
    for (int s = 0; s < AxisSpans(axis); ++s)
        for (int k = 0; k < Bounded(axis.blockCount[s], kMaxBlocks); ++k) {
            const double end = start + axis.blockLength[s][k];
            const bool inside = atStart ? (x >= start && x < end) : (x > start && x <= end);
            if (inside) {
                const int sec = axis.blockSection[s][k];
                if (sec < 0 || sec >= kMaxSections)
                    return 0.0;
                return SectionWidth(sections.page[sec][sectionpage::kSelfWeight], axis);
            }
            start = end;
        }
    return 0.0;
}

Result MakeEmbankmentLoads(const MoridoData& morido, int alphaMode, const TateModelData& model,
                           const KeijyoTateData& axis, const KeijyoYokoData& sections)
{
    Result r{};
    const std::vector<Sample> pts = Breakpoints(morido, model, axis);
    // The loads begin at the culvert's start, which FixedXs puts among the points as x = 0. If no
    // point is there, first stays at the end and no load is made.
    std::size_t first = pts.size();
    for (std::size_t k = 0; k < pts.size(); ++k)
        if (IsZeroTol(pts[k].x)) {
            first = k;
            break;
        }
    const bool withAxis = AxisSpans(axis) > 0;
    double spanStart = 0.0;
    for (int s = 0; s < ModelSpans(model); ++s) {
        const double S = spanStart;
        const double E = S + model.spanLength[s];
        spanStart = E;
        // Soil goes first, so when a span runs out of room the surcharges are the first to be left
        // out.
        for (int pass = 0; pass < 2; ++pass) {
            const bool soil = pass == 0;
            bool full = false;
            for (std::size_t k = first + 1; k < pts.size(); ++k) {
                const double a = pts[k - 1].x, b = pts[k].x;
                // Takes the intervals that lie wholly within the span. The span ends are
                // breakpoints themselves, so an interval does not reach across two spans.
                if (!IsGreaterEqualTol(a, S) || !IsInRangeTol(S, b, E))
                    continue;
                double b1 = 1.0, b2 = 1.0;
                if (withAxis) {
                    // Looks a little inside the interval from either end, so that both widths come
                    // from the block under the load and not from its neighbour.
                    b1 = WidthAt(a + kInside, true, axis, sections);
                    b2 = WidthAt(b - kInside, false, axis, sections);
                }
                // The right side of the left point and the left side of the right point are the
                // values within the interval. With the opposite sides, a vertical step at an end
                // would bring in the neighbouring interval's load.
                const double v1 = soil ? pts[k - 1].weightR : pts[k - 1].surchargeR;
                const double v2 = soil ? pts[k].weightL : pts[k].surchargeL;
                if (IsZeroTol(b1 * v1 + b2 * v2))
                    continue;
                double a1 = 1.0, a2 = 1.0;
                if (soil && withAxis) {
                    a1 = Alpha(alphaMode, pts[k - 1].heightR, b1);
                    a2 = Alpha(alphaMode, pts[k].heightL, b2);
                }
                double start = D(a - S);
                if (IsZeroTol(start))
                    start = 0.0;
                // Intensity is width times weight times alpha: a weight of 40 on a width of 2.6
                // with alpha 1.2 gives 124.8. Without an axis, width and alpha stay 1 and the load
                // is per unit width.
                const NewLoad l{soil ? kSoilName : kSurchargeName, start, D(b - S), D(b1 * v1 * a1), D(b2 * v2 * a2)};
                // A load that rounds to nothing (a sliver of soil at a toe), or to no length, is no
                // load: the load dialog refuses both.
                if ((IsZeroTol(l.q1) && IsZeroTol(l.q2)) || l.start >= l.end)
                    continue;
                // Once the span is full the rest of the pass is left out, and listed.
                if (!full && r.list.loadCount[s] >= kMaxSpanLoads)
                    full = true;
                if (full) {
                    AddDropped(r.dropped, s, l);
                    continue;
                }
                AddLoad(r.list, s, l);
            }
        }
    }
    return r;
}

// Does the sampling of Breakpoints for all layers at once, whatever their present flags, and keeps
// each layer's share apart so that the shares of chosen layers can be added up later.
LayerPoints MakeLayerPoints(const MoridoData& morido, const TateModelData& model, const KeijyoTateData& axis,
                            const KeijyoYokoData& sections)
{
    const int layers = Bounded(morido.layerCount, kMaxMoridoLayers);
    // Every layer's shapes, as it makes them when chosen.
    struct Owned {
        LoadShape shape;
        int layer;
        double unitWeight; // 0 for a surcharge
        bool soil;
    };
    std::vector<Owned> shapes;
    std::vector<std::pair<double, unsigned>> xs; // x, the layer's bit (0: a breakpoint of every choice)
    for (const double x : FixedXs(morido, model, axis))
        xs.push_back({x, 0u});
    std::vector<LoadShape> found;
    std::vector<unsigned char> flags;
    std::vector<double> unitWeights;
    for (int i = 0; i < layers; ++i) {
        // Flagging one layer at a time in a copy tells which layer a shape comes from; the
        // caller's record keeps its own flags.
        MoridoData alone = morido;
        for (int k = 0; k < layers; ++k)
            alone.layer[k].chinkaFlag = k == i ? 1 : 0;
        MakeMoridoSoilShapes(alone, found, flags, unitWeights);
        for (std::size_t k = 0; k < found.size(); ++k)
            if (flags[k])
                shapes.push_back({found[k], i, unitWeights[k], true});
        MakeMoridoSurchargeShapes(alone, found, flags);
        for (std::size_t k = 0; k < found.size(); ++k)
            if (flags[k])
                shapes.push_back({found[k], i, 0.0, false});
    }
    for (const Owned& o : shapes)
        for (int v = 0; v < Vertices(o.shape); ++v)
            xs.push_back({o.shape.x[v], 1u << o.layer});
    // Comparing x alone is enough: the order within a run of equal places doesn't matter, since
    // their layer bits are combined below.
    std::sort(xs.begin(), xs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& x : xs)
        x.first = RoundDecimal(x.first, 3);

    LayerPoints r;
    r.alphaFromHeight = AxisSpans(axis) > 0;
    for (std::size_t i = 0; i < xs.size();) {
        LayerPoint p;
        p.share.resize(std::size_t(layers));
        const double x = xs[i].first;
        // The inner loop consumes the whole run of equal places and advances i for the outer loop.
        // The point remembers which layers have a vertex here and whether it stands for every
        // choice.
        for (; i < xs.size() && std::fabs(xs[i].first - x) < 1e-10; ++i) {
            p.always = p.always || xs[i].second == 0u;
            p.layers |= xs[i].second;
        }
        // Each shape is sampled at each point, even without a vertex there, because a layer's
        // share is also needed at the breakpoints of the others.
        for (const Owned& o : shapes) {
            double l = 0.0, rt = 0.0;
            SampleShape(o.shape, x, l, rt);
            LayerShare& s = p.share[std::size_t(o.layer)];
            if (o.soil) {
                s.heightL += l;
                s.heightR += rt;
                s.weightL += l * o.unitWeight;
                s.weightR += rt * o.unitWeight;
            } else {
                s.surchargeL += l;
                s.surchargeR += rt;
            }
        }
        p.x = RoundDecimal(x + morido.offset, 3);
        if (r.alphaFromHeight) {
            p.widthL = WidthAt(p.x - kInside, false, axis, sections);
            p.widthR = WidthAt(p.x + kInside, true, axis, sections);
        }
        r.points.push_back(std::move(p));
    }
    return r;
}

// Type and name decide, not who entered the row, so a load typed in by hand under one of these
// names counts as well.
bool IsEarthLoad(const TateLoadSpan& loads, int j)
{
    const std::string_view name = text::BufferText(loads.loadName[j]);
    static const std::string kSoil = text::Cp932(kSoilName), kSurcharge = text::Cp932(kSurchargeName);
    return loads.loadType[j] == 4 && (name == kSoil || name == kSurcharge);
}

bool IsMadeLoad(const TateLoadSpan& have, int j, const TateLoadSpan& made, int k)
{
    if (!IsEarthLoad(made, k) || have.loadType[j] != made.loadType[k] ||
        text::BufferText(have.loadName[j]) != text::BufferText(made.loadName[k]))
        return false;
    // One changed place or intensity is enough to make the row count as the user's own.
    for (int v = 3; v <= 6; ++v)
        if (!text::SameInCell(have.loadValue[v][j], made.loadValue[v][k], 3))
            return false;
    return true;
}

bool AnyRow(const RowMask& rows)
{
    return std::any_of(rows.begin(), rows.end(), [](std::uint32_t m) { return m != 0; });
}

// Bit j of a span's mask stands for its row j, which limits a span to 32 rows. Several equal rows
// can match the same made load, and each of them is marked.
RowMask MadeRows(const TateLoadList& list, const TateLoadList& made)
{
    RowMask rows{};
    for (int s = 0; s < kMaxSpans; ++s) {
        const TateLoadSpan& have = list.span[s];
        const TateLoadSpan& want = made.span[s];
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j)
            for (int k = 0; k < Bounded(made.loadCount[s], kMaxSpanLoads); ++k)
                if (IsMadeLoad(have, j, want, k)) {
                    rows[std::size_t(s)] |= std::uint32_t(1) << j;
                    break;
                }
    }
    return rows;
}

// Marks the soil and surcharge rows by type and name alone, so edited ones are replaced too. No
// kept row can then stand in for a made load, because StandsInFor asks for an earth load.
Result ReplaceEarthLoads(const TateLoadList& current, const Result& made, bool keepOthers)
{
    RowMask named{};
    for (int s = 0; s < kMaxSpans; ++s)
        for (int j = 0; j < Bounded(current.loadCount[s], kMaxSpanLoads); ++j)
            if (IsEarthLoad(current.span[s], j))
                named[std::size_t(s)] |= std::uint32_t(1) << j;
    return ReplaceMadeLoads(current, named, made, keepOthers);
}

bool StandsInFor(const TateLoadSpan& kept, int j, const TateLoadSpan& made, int k)
{
    if (!IsEarthLoad(kept, j) || text::BufferText(kept.loadName[j]) != text::BufferText(made.loadName[k]))
        return false;
    // Places are to the mm: a stretch shared by less is none.
    const double from = std::max(kept.loadValue[3][j], made.loadValue[3][k]);
    // The shared stretch runs from the later start to the earlier end. A kept load over 0 to 5
    // shares 1 with a made one over 4 to 10 and nothing with one over 5 to 10.
    const double to = std::min(kept.loadValue[4][j], made.loadValue[4][k]);
    return to - from > 0.0005;
}

// Builds a new list and leaves current unchanged. Marked rows are left out; the others are copied
// first if keepOthers is set, so when room runs out it is the made loads that are dropped.
Result ReplaceMadeLoads(const TateLoadList& current, const RowMask& madeRows, const Result& made, bool keepOthers)
{
    Result r{};
    for (int s = 0; s < kMaxSpans; ++s) {
        TateLoadSpan& to = r.list.span[s];
        int& n = r.list.loadCount[s];
        const auto copy = [&](const TateLoadSpan& from, int j) {
            to.loadType[n] = from.loadType[j];
            for (int v = 0; v < kLoadValues; ++v)
                to.loadValue[v][n] = from.loadValue[v][j];
            std::memcpy(to.loadName[n], from.loadName[j], sizeof to.loadName[n]);
            to.loadAuto[n] = from.loadAuto[j];
            ++n;
        };
        if (keepOthers)
            for (int j = 0; j < Bounded(current.loadCount[s], kMaxSpanLoads); ++j)
                if (!((madeRows[std::size_t(s)] >> j) & 1u))
                    copy(current.span[s], j);
        for (int j = 0; j < Bounded(made.list.loadCount[s], kMaxSpanLoads); ++j) {
            const TateLoadSpan& from = made.list.span[s];
            // A kept load of the user's with its name over its stretch is the user's version of it.
            bool replaced = false;
            // Only kept rows can replace a made load, hence the test of keepOthers. A partial
            // overlap leaves out the whole made load, not just the shared part.
            for (int k = 0; keepOthers && k < Bounded(current.loadCount[s], kMaxSpanLoads) && !replaced; ++k)
                replaced = !((madeRows[std::size_t(s)] >> k) & 1u) && StandsInFor(current.span[s], k, from, j);
            if (replaced)
                continue;
            if (n < kMaxSpanLoads) {
                copy(from, j);
                continue;
            }
            // The row holds its name in Cp932, while dropped entries carry the constants' own
            // encoding, so the name is mapped back. AddDropped doesn't read the intensities, which
            // are therefore given as 0.
            const bool soil = text::BufferText(from.loadName[j]) == text::Cp932(kSoilName);
            AddDropped(r.dropped, s, {soil ? kSoilName : kSurchargeName, from.loadValue[3][j], from.loadValue[4][j], 0.0, 0.0});
        }
    }
    // What did not fit before, after what does not fit now, span by span.
    for (const Dropped& d : made.dropped)
        r.dropped.push_back(d);
    // The sort has to be stable to keep that order within each span.
    std::stable_sort(r.dropped.begin(), r.dropped.end(), [](const Dropped& a, const Dropped& b) { return a.span < b.span; });
    return r;
}

// The span counts from 1, as in Dropped. The message names the span and then adds one line for
// each of its dropped stretches.
std::string DroppedMessage(int span, const std::vector<Dropped>& dropped)
{
    std::string m = text::FormatC("%d スパン目の荷重数数がシステムの最大値を超えました。\n超えた分の荷重は登録されませんでした。", span);
    for (const Dropped& d : dropped)
        if (d.span == span)
            m += text::FormatC("\n%s　%.3f～%.3f", d.name.c_str(), d.start, d.end);
    return m;
}

} // namespace embload
