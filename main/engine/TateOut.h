#pragma once
// The TateOut work file of one longitudinal case (per span a head line with the deformation of the
// joint before it, then one row per output point: x, ground and body displacements, N, S, M and
// the subgrade reaction; two rows at one position are the two sides of a jump there), and the
// reader that reduces a file to the per-span extremes with their stress checks. The number of spans is
// that of the models (TateModelSpanCount).
#include <string>

#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

constexpr int kTateOutColumns = 9;

// A span's head line (its point count and the opening, step and bend angle of the joint before it)
// and a point row (the nine columns in file order), as the solver writes them. Every
// number carries the digits that read back as the same double, so that a value printed from the
// file is the solver's value rounded once.
std::string TateOutHead(int points, double opening, double step, double angle);
std::string TateOutRow(const double (&columns)[kTateOutColumns]);

enum TateOutStatus {
    kTateOutOpenFailed = 1,   // a file cannot be opened
    kTateOutMalformed = 2,    // a number missing or unreadable
};

// Fills the moments, shear and axial forces of every span of result from the file and runs the
// stress check of each span, by the axial-force and check settings of option and the modulus ratio
// and units of kihon. Returns 0, or a TateOutStatus with result left as it was.
int ReadTateOut(const std::string& path, TateResultData& result, const TateOptionData& option,
                const KihonData& kihon);
