#pragma once
// The single load cases of the longitudinal analysis: the positions shown per span or from the
// culvert's start, the check of one load list, and when case 1 holds automatic loads.
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"

namespace tateload {

enum Kind : int { kUnset = 0, kAxial = 1, kVertical = 2, kMoment = 3, kTrapezoid = 4 };

inline constexpr int kGridId = 1026; // the load grid of each page
inline constexpr int kFirstRow = 3;  // grid row of load 0
inline constexpr int kTabCount = 6;  // cases 1-3 normal, then cases 1-3 earthquake

// The list of tab 0-5 in the record.
TateLoadList& ListOfTab(TateLoadData& t, int tab);
const TateLoadList& ListOfTab(const TateLoadData& t, int tab);

// Start of each span as the grid shows positions: 0 for every span when positions are entered per
// span (loadPosMode 1), else the sum of the spans before.
void SpanOffsets(const TateModelData& model, int loadPosMode, double (&offsets)[kMaxSpans]);

// The positions a load of a span takes as the grid shows them: the span itself, from its offset.
struct PositionRange {
    double min = 0;
    double max = 0;
};
inline PositionRange SpanPositions(double offset, double spanLength) { return {offset, offset + spanLength}; }

// Case 1 is automatic (and shown read-only) when the stored record's first load of the first span
// of normal case 1 was made automatically and the subgrade reactions are not entered directly.
bool IsCaseOneAutomatic(const TateLoadData& stored, const KihonData& kihon);

// The loads of spans 0 … spanCount-1 of one list, load by load: position(s) within the span, a
// value that is not zero, start before end, no comma in the name. The failure shows `tab`; its
// span is the failing span (the page selects it) and its cell the load's row. A position refused
// is named as the grid shows it, from the span's offset (null: from the span's start).
CheckResult CheckLoadList(const TateLoadList& list, int spanCount, const double* spanLength, int tab,
                          const double* offsets = nullptr);

// The span a failure of CheckLoadList names (0-based); -1 without one.
int FailedSpan(const CheckFailure& f);

} // namespace tateload
