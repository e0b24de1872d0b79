#pragma once
// The subgrade reaction coefficients of the longitudinal model (blocks per span, normal and
// earthquake state) and the camber along the culvert: who may edit them, their checks, the copy
// between the states and the settlement reference of the camber.
#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

namespace subgrade {

// Tabs (and states) of the coefficients.
enum State : int { kNormal = 0, kSeismic = 1 };
// Grid columns of a block (row: the block).
enum Column : int { kStartCol = 1, kEndCol = 2, kAxialCol = 3, kVerticalCol = 4 };
inline constexpr double kCoefficientMax = 9999999.99;
// The fewest blocks a span of input coefficients has: a span without any is not entered.
inline constexpr int kMinBlocks = 1;

// Coefficients are edited when entered directly or when the spans come from the span setting
// alone (no axis spans); otherwise they are the calculation's and only shown.
bool Editable(const KihonData& k, const KeijyoTateData& axis);

// Span by span (of the span setting), block by block; the first failure with its tab, and in
// `span` the span to bring forward (-1: none). Its row is the block, its col the grid column.
CheckResult CheckTateVal(const TateValData& v, const TateModelData& model, int* span);

// Every span's blocks of state `from` onto the other state, their coefficients in use multiplied
// by the ratio of the states' factors (αE/αN towards the earthquake state).
void CopyState(TateValData& v, int spans, int from, double alphaNormal, double alphaSeismic);

} // namespace subgrade

namespace camber {

// Immediate settlement along the culvert: one entry per check position inside it, with the
// values at 0 and at its end interpolated from the neighbouring positions.
struct Reference {
    int count = 0;
    double pos[kMaxCamberPoints + 1] = {};   // m from the culvert's left end
    double value[kMaxCamberPoints + 1] = {}; // m
};
static_assert(kMaxCamberPoints + 1 >= kMaxKentouPositions);

// Sum of the span lengths of the span setting.
double CulvertLength(const TateModelData& model);
// The check positions of `k` (measured from the embankment's origin, so shifted by `offset`).
Reference BuildReference(const KentouData& k, double offset, double length);

// The count within 0-50, each position inside [0, L] and increasing, each camber 0-9.9999 m, and
// the points reaching from 0 to L. Its row is the point (from 0), its col the grid column.
CheckResult CheckCamber(const TateHeniData& h, double length);

} // namespace camber
