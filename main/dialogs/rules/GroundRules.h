#pragma once
// The ground-displacement chain: strip loads of the immediate displacement, settlement check
// positions with the culvert's start and end, and the displacements in millimetres with the
// rigid or flexible support sentence.
#include <span>
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

namespace ground {

enum : int {
    // strip loads
    IDC_LOAD_COUNT = 1011,
    IDC_WIDTH_B = 1012,
    IDC_DEPTH_L = 1013,
    IDC_DEPTH_2B = 1015,
    IDC_WIDTH_B_UNIT = 1016,
    IDC_DEPTH_L_UNIT = 1017,
    IDC_DEPTH_2B_UNIT = 1018,
    IDC_LOAD_GRID = 1026,
    IDC_LOAD_FIGURE = 1032,
    IDC_AUTO_LOADS = 1074,
    IDC_INSERT = 1044,
    IDC_DELETE = 1045,
    IDC_MOVE_UP = 1077,
    IDC_MOVE_DOWN = 1078,
    // check positions
    IDC_POS_COUNT = 1011,
    IDC_POS_GRID = 1026,
    IDC_POS_TEXT = 1095,
    IDC_POS_FIGURE = 1032,
    // displacements
    IDC_HENI_GRID = 1026,
    IDC_VERDICT = 1095,
    IDC_HENI_FIGURE = 1032,
    IDC_HENI_AUTO = 1002,
    IDC_TIME_POSITION = 1029,
    IDC_TIME_GRID = 1026,
};

// ---- strip loads ----

// B, L and 2b in the order of their check.
std::span<const NumField<LoadData>> LoadFields();
// The dimensions, the count, then each load: start and end strictly inside ±999.999, start before
// end, intensity strictly inside 0.001 … 999.999, no comma in the remark.
CheckResult CheckLoads(const LoadData& d);

// ---- check positions ----

// Sum of the span lengths of the span setting.
double CulvertLength(const TateModelData& model);
struct CulvertRange {
    double start;
    double end;
};
CulvertRange CulvertEnds(double offset, double length);
// The three lines of the dialog's note.
std::string PositionNote(const CulvertRange& r);
// Count 1-50, strictly increasing, no comma, and with spans the start and the end present.
CheckResult CheckPositions(const KentouData& k, int spanCount, const CulvertRange& r);

// ---- displacements ----

// Metres → the millimetres shown (to 0.1 mm, halves away from zero).
double ShownMm(double metres);
// The support sentence: the limit as shown (whole mm) and the model builder's verdict.
std::string VerdictText(double rigidResidualMm, bool flexible);
// The direct values against their ranges, position by position.
CheckResult CheckDisplacements(const KentouData& k, const KihonData& kihon);
// Whether a value of a column computed (not entered directly) holds a result: values kept from an
// earlier calculation.
bool AnyComputedValue(const KentouData& k, const KihonData& kihon);
// Whether the residual settlements are known, so that the support can be judged: each of its two
// parts entered directly or computed (`computed`: the ground displacement was calculated).
bool ResidualKnown(const KihonData& kihon, bool computed);
// Whether the computed displacements `k` holds are results of the input as it stands: the ground
// was calculated (`groundCalculated`, which the first change of its input ends), or values are
// kept from a computation whose input stands (`inputStands`).
bool DisplacementsComputed(const KentouData& k, const KihonData& kihon, bool groundCalculated, bool inputStands);

} // namespace ground
