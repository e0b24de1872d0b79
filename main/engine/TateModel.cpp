/*
 * Assembles the input of one longitudinal calculation from the project's global records.
 * MakeTateModel takes the spans first, because the ground profiles are cut to the culvert's length
 * and get points at the joints; then it adds springs, blocks and piles, and last the loads of the
 * chosen combination. A separate path asks only whether the ground settles little enough for a
 * rigid support, and it uses the same points and the same limit test as the profiles.
 */
#include "main/engine/TateModel.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/DomainCodes.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"

namespace {

// A point of the ground profiles: its position along the culvert and the immediate settlement,
// consolidation settlement and lateral displacement there.
struct GroundPoint {
    double x;
    double immediate;
    double consolidation;
    double lateral;
};

void TakeSpans(TateModelData& model)
{
    model.spanCount = TateModelSpanCount();
    // Lengths entered for the model take precedence; without them a span is the sum of its blocks,
    // so blocks of 4, 5 and 6 m make 15 m.
    if (g_TateModel.spanCount > 0) {
        for (int i = 0; i < model.spanCount; ++i)
            model.spanLength[i] = g_TateModel.spanLength[i];
        return;
    }
    for (int i = 0; i < model.spanCount; ++i) {
        double length = 0.0;
        for (int b = 0; b < Bounded(g_KeijyoTate.blockCount[i], kMaxBlocks); ++b)
            length += g_KeijyoTate.blockLength[i][b];
        model.spanLength[i] = length;
    }
}

// culvertEnd for keeping every check point, wherever it lies.
constexpr double kNoCulvertEnd = -1.0;

// Collects the check points as positions along the culvert, in the order of the record. The end
// already includes a small allowance from ProfilePoints, matching the one at the start, so points
// exactly at either end are kept.
std::vector<GroundPoint> KeptCheckPoints(const KentouData& kentou, double culvertEnd)
{
    std::vector<GroundPoint> points;
    for (int k = 0; k < Bounded(kentou.posCount, kMaxKentouPositions); ++k) {
        // The offset moves a check position into the culvert's coordinate: with an offset of 5,
        // position -5 lies at the culvert's start.
        const double x = g_Morido.offset + kentou.position[k];
        if (culvertEnd == kNoCulvertEnd || IsWithinRange(-1e-9, culvertEnd, x))
            points.push_back({x, kentou.sokujiChinka[k], kentou.chinka[k], kentou.sokuhouHeni[k]});
    }
    return points;
}

// Interpolates the three ground values separately between two neighbours, while the new point
// takes x itself as its position.
GroundPoint Interpolated(const GroundPoint& a, const GroundPoint& b, double x)
{
    const auto at = [&](double ya, double yb) { return InterpolateOnSegment(a.x, ya, b.x, yb, x, 1, 1e-10); };
    return {x, at(a.immediate, b.immediate), at(a.consolidation, b.consolidation), at(a.lateral, b.lateral)};
}

// A point at every joint that lies between two kept points, so the profiles bend there. A joint
// before the first or beyond the last kept point gets none (no neighbour on that side).
void InsertJointPoints(std::vector<GroundPoint>& points, const TateModelData& model)
{
    // Needs points in ascending order. With points at 0, 10 and 20 and spans of 8 and 12, the
    // joint at 8 gets a new point, and the end at 20 already has one. A settlement of 0 at 0 and
    // 0.05 at 10 gives 0.04 at 8.
    double joint = 0.0;
    std::size_t scanStart = 0;
    for (int i = 0; i < model.spanCount; ++i) {
        joint += model.spanLength[i];
        for (std::size_t k = scanStart; k < points.size(); ++k) {
            if (IsEqualTol(points[k].x, joint)) {
                // The next joint lies further on, so its search may start behind the point that
                // matched.
                scanStart = k + 1;
                break;
            }
            if (IsGreaterTol(points[k].x, joint)) {
                if (k > 0)
                    points.insert(points.begin() + static_cast<std::ptrdiff_t>(k),
                                  Interpolated(points[k - 1], points[k], joint));
                // Ends the scan at once, since the insertion has moved the elements and one point
                // per joint is enough.
                break;
            }
        }
    }
}

// The points of the ground profiles: the check points inside the culvert and the joint points.
std::vector<GroundPoint> ProfilePoints(const TateModelData& model, const KentouData& kentou = g_Kentou)
{
    double culvertEnd = 1e-9;
    for (int i = 0; i < model.spanCount; ++i)
        culvertEnd += model.spanLength[i];
    std::vector<GroundPoint> points = KeptCheckPoints(kentou, culvertEnd);
    InsertJointPoints(points, model);
    return points;
}

// A residual settlement within the limit does not reach the model.
bool RigidFor(double largestSettlement, const KihonData& kihon = g_Kihon)
{
    // The limit is scaled by 0.001 before the comparison, so a limit of 100 covers settlements up
    // to and including 0.1.
    return kihon.rigidResidual * 0.001 >= largestSettlement;
}

void SetProfiles(TateModelData& model, const std::vector<GroundPoint>& points, bool camber, const KihonData& kihon)
{
    const int count = Bounded(static_cast<int>(points.size()), kMaxDispPoints);
    // Starts far below real values so that ground which only rises, with negative settlements,
    // still yields its own largest value.
    double largest = -9.9e10;
    for (int k = 0; k < count; ++k) {
        const GroundPoint& p = points[k];
        const double camberValue =
            camber ? PolylineYAt(p.x, g_TateHeni.camberPos, g_TateHeni.camberValue,
                                 Bounded(g_TateHeni.camberCount, kMaxCamberPoints))
                   : 0.0;
        model.axialDispX[k] = p.x;
        model.vertDispX[k] = p.x;
        model.axialDispValue[k] = p.lateral;
        // The camber lowers what the model receives but not the value judged for rigidity: 0.02 +
        // 0.10 with a camber of 0.05 enters as 0.07 and is judged as 0.12.
        model.vertDispValue[k] = p.immediate + p.consolidation - camberValue;
        largest = std::max(largest, p.immediate + p.consolidation);
    }
    const bool rigid = RigidFor(largest, kihon);
    // On a rigid support both profiles are switched off by their counts, the lateral one included;
    // the values stay in the arrays unused.
    model.axialDispCount = rigid ? 0 : count;
    model.vertDispCount = rigid ? 0 : count;
}

void SetJointsBlocksPiles(TateModelData& model, bool normal)
{
    // Joint j lies between spans j and j + 1, so the last span has none of its own.
    for (int j = 0; j + 1 < model.spanCount; ++j) {
        model.jointAxial[j] = g_Tugite.spring[0][j];
        model.jointShear[j] = g_Tugite.spring[1][j];
        model.jointBend[j] = g_Tugite.spring[2][j];
        model.jointAngle[j] = g_Tugite.spring[3][j];
    }
    for (int i = 0; i < model.spanCount; ++i) {
        const TateValSpan& blocks = normal ? g_TateVal.normal[i] : g_TateVal.seismic[i];
        // The number of blocks is common to both states; only their extents and springs differ.
        model.blockCount[i] = Bounded(g_TateVal.blockCount[i], kMaxBlocks);
        for (int b = 0; b < kMaxBlocks; ++b) {
            model.blockStart[i][b] = blocks.blockStart[b];
            model.blockEnd[i][b] = blocks.blockEnd[b];
            model.blockKv[i][b] = blocks.vertical[b];
            model.blockKh[i][b] = blocks.axial[b];
        }
    }
    // The same holds for the piles: one count, with places and springs by state.
    const YaitaSide& piles = normal ? g_Yaita.normal : g_Yaita.seismic;
    model.pileCount = Bounded(g_Yaita.pileCount, kMaxPiles);
    for (int p = 0; p < model.pileCount; ++p) {
        model.pileSpan[p] = piles.pileSpan[p];
        model.pilePos[p] = piles.pilePos[p];
        model.pileKh[p] = piles.pileKh[p];
        model.pileKv[p] = piles.pileKv[p];
        model.pileKr[p] = piles.pileKr[p];
    }
}

} // namespace

bool IsRigidSupport() { return IsRigidSupport(g_Kentou); }

// Judges with the limit in g_Kihon, whereas MakeTateModel uses the record passed to it.
bool IsRigidSupport(const KentouData& kentou) { return RigidFor(LargestSupportSettlement(kentou)); }

double LargestSupportSettlement(const KentouData& kentou)
{
    // A temporary model on the heap; only its spans are filled, as the points need nothing else.
    const auto model = std::make_unique<TateModelData>();
    TakeSpans(*model);
    // Before the culvert is entered there is no range to keep points in: the ground dialogs and
    // the status pane then judge on the whole ground.
    const std::vector<GroundPoint> points =
        model->spanCount > 0 ? ProfilePoints(*model, kentou) : KeptCheckPoints(kentou, kNoCulvertEnd);
    // The same bound as in SetProfiles, so both judge on the same points.
    const int count = Bounded(static_cast<int>(points.size()), kMaxDispPoints);
    // Without points the start value below would be returned, so no ground data counts as no
    // settlement.
    if (count == 0)
        return 0.0;
    double largest = -9.9e10;
    for (int k = 0; k < count; ++k)
        largest = std::max(largest, points[k].immediate + points[k].consolidation);
    return largest;
}

int TateModelSpanCount()
{
    return ModelSpansOrAxis(g_TateModel, g_KeijyoTate);
}

// The model must arrive zeroed: loads are appended behind those already in it, and nothing here
// clears them.
void MakeTateModel(TateModelData& model, int combination, bool normal, bool camber, int caseMode,
                   const KihonData& kihon)
{
    TakeSpans(model);
    SetProfiles(model, ProfilePoints(model), camber, kihon);
    // Only the values become 0. The positions and counts stay, so the profile points remain in the
    // model.
    if (!normal && caseMode == 2) {
        // The increment of a superposition: the normal result already holds the ground displacement.
        std::fill(std::begin(model.axialDispValue), std::end(model.axialDispValue), 0.0);
        std::fill(std::begin(model.vertDispValue), std::end(model.vertDispValue), 0.0);
    }
    SetJointsBlocksPiles(model, normal);

    // A combination number outside the table leaves a complete model without loads.
    if (combination < 0 || combination >= kLoadCases)
        return;
    for (int c = 0; c < kLoadCases; ++c) {
        const unsigned char include =
            normal ? g_TateLoad.includeN[combination][c] : g_TateLoad.includeE[combination][c];
        if (include == 1)
            AppendTateLoads(model, normal ? g_TateLoad.listN[c] : g_TateLoad.listE[c]);
    }
}

// Adds a list behind the loads already in each span, unchanged and without a factor. With 3 loads
// present, a list of 2 goes into slots 3 and 4 and the count becomes 5.
void AppendTateLoads(TateModelData& model, const TateLoadList& list)
{
    for (int i = 0; i < Bounded(model.spanCount, kMaxSpans); ++i) {
        int slot = 0;
        // Type 0 marks a free slot, so the search relies on used slots having no gaps.
        while (slot < kMaxModelLoads && model.loadType[i][slot] != 0)
            ++slot;
        const TateLoadSpan& span = list.span[i];
        // Loads that no longer fit into kMaxModelLoads are left out, and the count grows only by
        // those copied.
        for (int k = 0; k < Bounded(list.loadCount[i], kMaxSpanLoads) && slot < kMaxModelLoads; ++k, ++slot) {
            model.loadType[i][slot] = span.loadType[k];
            for (int v = 0; v < kLoadValues; ++v)
                model.loadValue[i][v][slot] = span.loadValue[v][k];
            ++model.loadCount[i];
        }
    }
}
