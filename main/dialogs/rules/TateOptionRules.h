#pragma once
// The calculation options: the division check of every span, and the section-force positions of
// one span (their count, range and duplicates).
#include <span>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/CulvertRecords.h"

namespace tateoption {

inline constexpr int kMaxDivisions = 149;

// The columns of the span setting's grid that a failure names (its row is the span).
enum Column : int { kIntervalCol = 1, kCountCol = 2 };

// The divisions of a span of `lengthM` metres at `intervalMm`: truncated, 0 for a zero interval.
int DivisionsOfInterval(double lengthM, int intervalMm);

// Every span of the span setting in order: the interval and the count, both stored whatever the
// mode, within the integer range of the files; then the divisions by the record's mode. A failure
// names the span (row) and the column of the value at fault.
CheckResult CheckDivisions(const TateOptionData& o, const TateModelData& model);

// The positions shown: up to the first zero, at least one row.
int ForcePointCount(std::span<const double> points);

// Positions 0 … count-1: each within [0, span length], no two equal.
CheckResult CheckForcePoints(std::span<const double> points, int count, double spanLength);

} // namespace tateoption
