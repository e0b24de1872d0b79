/*
 * Turns the embankment record into the list of strip loads and carries hand-typed rows over when
 * that list is made anew. MakeSokujiLoad empties the list and fills it from the fixed pieces, or
 * from the bands CheckMoridoShape finds in each free layer, together with the surcharges. The bool
 * passed up from Append means there is still room; the first false stops the filling. TypedStrips
 * makes the list again in a copy to find the rows that did not come from the embankment, and
 * KeepTypedStrips merges those rows with a newly made list.
 */
#include "main/engine/SokujiLoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/engine/MoridoLoadShapes.h"
#include "main/model/Geometry.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"

namespace {

constexpr double kTriangleWidening = 0.001;

const std::string& SurchargeRemark()
{
    static const std::string remark = text::Cp932("上載荷重");
    return remark;
}

bool Append(LoadData& loads, double start, double end, double intensity, const char* remark,
            std::size_t remarkSize)
{
    // On a full list nothing is written, so the rows already there stay valid; the count moves on
    // only once the row is complete.
    const int i = loads.loadCount;
    if (i < 0 || i >= kMaxStripLoads)
        return false;
    loads.loadStart[i] = start;
    loads.loadEnd[i] = end;
    loads.loadIntensity[i] = intensity;
    text::SetText(loads.loadName[i], text::BufferText(remark, remarkSize));
    loads.loadCount = i + 1;
    return true;
}

bool AppendSurcharge(LoadData& loads, double start, double end, double q)
{
    const std::string& r = SurchargeRemark();
    return Append(loads, start, end, q, r.c_str(), r.size() + 1);
}

bool AddSurcharges(const MoridoLayer& layer, bool fixed, LoadData& loads)
{
    for (int k = 0; k < kMoridoSegments; ++k) {
        const double q = layer.surcharge[k];
        double xs = 0.0, xe = 0.0;
        // An entry without load, or one whose stretch lies beyond the layer's points, is passed
        // over and is no failure; false is returned solely for a full list.
        if (std::fabs(q) < kMinSurcharge || !SurchargeStretch(layer, fixed, 1, 4, k, xs, xe))
            continue;
        if (!AppendSurcharge(loads, xs, xe, q))
            return false;
    }
    return true;
}

void ReverseFrom(LoadData& loads, int first)
{
    for (int i = first, j = loads.loadCount - 1; i < j; ++i, --j) {
        // The four columns are exchanged together, since a row exists only as the same index in
        // each of them.
        std::swap(loads.loadStart[i], loads.loadStart[j]);
        std::swap(loads.loadEnd[i], loads.loadEnd[j]);
        std::swap(loads.loadIntensity[i], loads.loadIntensity[j]);
        std::swap(loads.loadName[i], loads.loadName[j]);
    }
}

MoridoLayer WorkLayer(const MoridoLayer& layer, const double* x, const double* y)
{
    MoridoLayer copy = layer;
    // Only points 0-3 are replaced. Later points must survive, because a fixed placement reads the
    // surcharge positions from entry 4 on.
    std::copy(x, x + 4, copy.x);
    std::copy(y, y + 4, copy.y);
    return copy;
}

void ClearList(LoadData& loads)
{
    loads.loadCount = 0;
    std::fill(std::begin(loads.loadStart), std::end(loads.loadStart), 0.0);
    std::fill(std::begin(loads.loadEnd), std::end(loads.loadEnd), 0.0);
    std::fill(std::begin(loads.loadIntensity), std::end(loads.loadIntensity), 0.0);
    std::memset(loads.loadName, 0, sizeof loads.loadName);
}

// Strips of one free-setting layer: its surcharges, then its bands, all in reverse order.
bool AddFreeLayer(const MoridoLayer& layer, LoadData& loads)
{
    // Rows from here on belong to this layer. Surcharges S1, S2 and bands B1, B2 end up as B2, B1,
    // S2, S1, while the rows of earlier layers keep their order.
    const int first = loads.loadCount;
    bool room = AddSurchargeStrips(layer, loads);
    std::vector<LoadShape> shapes;
    // An outline that never closes has length 0 and gives no bands, but its surcharge strips stay.
    if (room)
        CheckMoridoShape(layer.x, layer.y, FreeOutlineLength(layer), shapes);
    for (const LoadShape& s : shapes) {
        if (!room)
            break;
        if (s.kind == 0)
            continue;
        MoridoLayer work = WorkLayer(layer, s.x, s.y);
        // The surcharges were added above; left in place, AddShapeStripLoad would add them again
        // with each band.
        std::fill(std::begin(work.surcharge), std::end(work.surcharge), 0.0);
        if (s.kind == 1) {
            // A triangle becomes a quadrilateral with a top of 1 mm.
            const double x[4] = {s.x[0], s.x[1], s.x[1] + kTriangleWidening, s.x[2]};
            const double y[4] = {s.y[0], s.y[1], s.y[1], s.y[2]};
            work = WorkLayer(work, x, y);
        }
        room = AddShapeStripLoad(work, loads);
    }
    ReverseFrom(loads, first);
    return room;
}

} // namespace

bool AddShapeStripLoad(const MoridoLayer& layer, LoadData& loads)
{
    // A layer without height on its left side gives no strip, and its surcharges are left out as
    // well; true is returned because the list is not full.
    if (std::fabs(layer.y[1] - layer.y[0]) <= 1e-10)
        return true;
    // The strip runs between the midpoints of the two sides, so it carries the layer's weight over
    // its mean width. With x = 0, 2, 6, 10, a height of 3 and a unit weight of 18, it reaches from
    // 1 to 8 and the intensity is 21 * 18 / 7 = 54.
    const double start = (layer.x[0] + layer.x[1]) / 2.0;
    const double end = (layer.x[2] + layer.x[3]) / 2.0;
    const double area = QuadArea(layer.x, layer.y);
    const double intensity = RoundDecimal(DivideSafe(area * layer.unitWeight, end - start), 3);
    if (!Append(loads, start, end, intensity, layer.layerName, sizeof layer.layerName))
        return false;
    // The strips place every surcharge from point 1, whatever the layer's type.
    return AddSurcharges(layer, true, loads);
}

bool AddSurchargeStrips(const MoridoLayer& layer, LoadData& loads)
{
    return AddSurcharges(layer, false, loads);
}

void MakeSokujiLoad(const MoridoData& morido, LoadData& loads, bool quiet)
{
    // Clears the strip columns and the count only; the other fields of loads keep their values.
    ClearList(loads);
    bool room = true;
    if (morido.settingMode == 1) {
        for (const FixedMoridoPiece& p : FixedMoridoPieces(morido)) {
            MoridoLayer copy = WorkLayer(morido.layer[p.layer], p.x, p.y);
            if (!p.surcharges)
                std::fill(std::begin(copy.surcharge), std::end(copy.surcharge), 0.0);
            if (!(room = AddShapeStripLoad(copy, loads)))
                break;
        }
    } else {
        const int n = std::clamp(static_cast<int>(morido.layerCount), 0, kMaxMoridoLayers);
        for (int i = 0; i < n && room; ++i)
            room = AddFreeLayer(morido.layer[i], loads);
    }
    if (!quiet && !room)
        msg::Show("盛土から作成する帯状荷重が 200 個を超えるため、200 個までを作成しました。", {},
                  msg::Buttons::Ok, msg::Icon::Warning);
}

bool IsMadeStripList(const MoridoData& morido, const LoadData& loads)
{
    const int n = std::clamp(static_cast<int>(loads.loadCount), 0, kMaxStripLoads);
    if (n == 0)
        return false;
    // This test does not look at morido, so a list can pass here even if the embankment would now
    // give different strips.
    if (AreStripsAsLastMade(loads))
        return true;
    LoadData made = loads;
    MakeSokujiLoad(morido, made, true);
    return SameStrips(made, loads);
}

namespace {

// Row i of a list alone, as a list of one: the stored strips compare as lists.
LoadData OneStrip(const LoadData& loads, int i)
{
    // The rest of the record is zero, so two such lists can differ only in the strip itself, not
    // in its row number.
    LoadData one{};
    one.loadCount = 1;
    one.loadStart[0] = loads.loadStart[i];
    one.loadEnd[0] = loads.loadEnd[i];
    one.loadIntensity[0] = loads.loadIntensity[i];
    std::memcpy(one.loadName[0], loads.loadName[i], sizeof one.loadName[0]);
    return one;
}

bool HasStrip(const LoadData& list, const LoadData& one)
{
    const int n = std::clamp(static_cast<int>(list.loadCount), 0, kMaxStripLoads);
    for (int j = 0; j < n; ++j)
        if (SameStrips(OneStrip(list, j), one))
            return true;
    return false;
}

} // namespace

std::vector<int> TypedStrips(const MoridoData& morido, const LoadData& loads)
{
    const auto now = std::make_unique<LoadData>(loads);
    MakeSokujiLoad(morido, *now, true);
    // A strip left from the list last made is not taken for typed, even if the embankment has
    // changed since.
    const LoadData* last = g_MadeChoice.stripsKnown ? &g_MadeChoice.strips : nullptr;
    std::vector<int> typed;
    const int n = std::clamp(static_cast<int>(loads.loadCount), 0, kMaxStripLoads);
    for (int i = 0; i < n; ++i) {
        const LoadData one = OneStrip(loads, i);
        if (!HasStrip(*now, one) && !(last && HasStrip(*last, one)))
            typed.push_back(i);
    }
    return typed;
}

LoadData KeepTypedStrips(const LoadData& current, const std::vector<int>& typed, const LoadData& made,
                         const LoadData* last, int& leftOut)
{
    // Each made strip can be claimed by one typed row at most. The first pass goes by equal remark
    // and longest shared stretch: a typed 1 to 8 shares 5.5 with a made 1.5 to 7 and 2 with 6 to
    // 12, so it claims the former.
    const int m = std::clamp(static_cast<int>(made.loadCount), 0, kMaxStripLoads);
    std::vector<int> standsFor(typed.size(), -1); // the made strip each typed one stands in for
    std::vector<bool> taken(std::size_t(m), false);
    for (std::size_t t = 0; t < typed.size(); ++t) {
        const int i = typed[t];
        double most = 0.0005; // places are to the mm: less shared is nothing shared
        for (int j = 0; j < m; ++j) {
            if (taken[std::size_t(j)] || std::strncmp(current.loadName[i], made.loadName[j], kLoadNameSize) != 0)
                continue;
            // Start and end are put in order first, so a row typed from right to left is measured
            // correctly; a negative result means a gap.
            const double shared = std::min(std::max(current.loadStart[i], current.loadEnd[i]), std::max(made.loadStart[j], made.loadEnd[j])) -
                                  std::max(std::min(current.loadStart[i], current.loadEnd[i]), std::min(made.loadStart[j], made.loadEnd[j]));
            if (shared > most) {
                most = shared;
                standsFor[t] = j;
            }
        }
        if (standsFor[t] >= 0)
            taken[std::size_t(standsFor[t])] = true;
    }
    // One whose remark was typed over too: the made strip of its row, when the list last made had
    // one there that the list has lost.
    for (std::size_t t = 0; t < typed.size() && last; ++t) {
        // If the strip last made in this row still stands somewhere in current, the typed row was
        // added beside it and replaces nothing.
        const int i = typed[t];
        if (standsFor[t] < 0 && i < m && i < std::clamp(static_cast<int>(last->loadCount), 0, kMaxStripLoads) &&
            !taken[std::size_t(i)] && !HasStrip(current, OneStrip(*last, i))) {
            standsFor[t] = i;
            taken[std::size_t(i)] = true;
        }
    }
    LoadData out = made;
    ClearList(out);
    // Does not check for room: the loop over made strips tests the count first, and the typed list
    // must hold no more than kMaxStripLoads rows.
    const auto append = [&out](const LoadData& from, int i) {
        const int k = out.loadCount;
        out.loadStart[k] = from.loadStart[i];
        out.loadEnd[k] = from.loadEnd[i];
        out.loadIntensity[k] = from.loadIntensity[i];
        std::memcpy(out.loadName[k], from.loadName[i], sizeof out.loadName[k]);
        out.loadCount = k + 1;
    };
    // Typed rows that replace nothing go first, so a full list costs made positions instead. With
    // 5 such rows, 198 made strips and a limit of 200, leftOut becomes 3.
    for (std::size_t t = 0; t < typed.size(); ++t)
        if (standsFor[t] < 0)
            append(current, typed[t]);
    leftOut = 0;
    for (int j = 0; j < m; ++j) {
        if (out.loadCount >= kMaxStripLoads) {
            ++leftOut;
            continue;
        }
        // A claimed position takes the typed row in place of the made strip, so the order of the
        // made list is kept.
        const auto in = std::find(standsFor.begin(), standsFor.end(), j);
        if (in == standsFor.end())
            append(made, j);
        else
            append(current, typed[std::size_t(in - standsFor.begin())]);
    }
    return out;
}
