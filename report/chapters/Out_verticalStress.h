#pragma once
// The stress check of the longitudinal chapter: the theory, the calculation conditions, one detail
// table per span, tension side and camber variant, and the summaries. The stresses come from the
// main program's check (Out06); the report computes only the allowable stresses of each case, the
// ratios and the judgements.
#include "report/core/ExchangeRecords.h"

#include <array>
#include <string>

class clsZVOut;

namespace Vertical_chart2 {
class TateOutFiles;
}

namespace Out_vertical {

// Case columns 1 to 3 are the normal combinations 1 to 3, 4 to 6 the earthquake ones; index 0 unused.
using StressCaseFlags = std::array<bool, 7>;
using StressFactors = std::array<double, 7>;

struct StressAllowables {
    double sigmaCa = 0, sigmaSa = 0, tauMa = 0;
};

// Allowable stresses of case column k (1..6) with its increase factor: σca and τma always take the
// factor, σsa only when Inp01.increaseMode is 0. Truncated to 1, 1 and 2 decimals.
StressAllowables AllowableStresses(int k, double factor);

// A stress ratio as printed, rounded half up to two decimals. A stress that is not 0 against an
// allowable value of 0 has no ratio: it prints "----" and fails.
struct StressRatio {
    double value = 0;
    bool unbounded = false;

    bool Fails() const { return unbounded || value > 0.99; }
    // "0.99", or underlined when the ratio fails.
    std::string Cell() const;
};
StressRatio RatioOf(double stress, double allowable);

// The check entry of case column k of span s (variant 1 with camber, else without); null outside the
// tables. An entry whose method is 0 for a side was not calculated for it.
const TateSpanRecord* StressEntry(int variant, int k, int span);

// Values of a check entry by name (side 1 top slab in tension, 2 bottom slab).
enum class CheckValue { neutralAxisT = 1, effDepth, sigmaC, sigmaS, neutralAxis, tauM, steelArea, moment, shear, axial };
double ValueOf(const TateSpanRecord& entry, CheckValue value, int side);

// "D13× 5本", or "----" without bars.
std::string FormatBarText(int diameter, int count);
// A dimension of a stress-check section (m) in whole millimetres, five wide ("  800").
std::string FormatSectionMm(double metres);
// "常時ケース1" / "地震時ケース2", "----" for state 0.
std::string FormatCaseLabel(int state, int caseNo);

// Span s has a section for the stress check (its width in mInp13 is not 0).
bool HasSection(int s);

// The whole section (only when some span has a stress-check section).
void WriteStressSection(clsZVOut& writer, Vertical_chart2::TateOutFiles& files);
// Calculation conditions of side 1 (top slab in tension) or 2; firstVariant is the first camber
// variant printed.
void WriteStressConditions(clsZVOut& writer, int firstVariant, int side);
// The clause "応力度の計算" with its two figures.
void WriteStressTheory(clsZVOut& report);

// The summary of one camber variant: per span and side the largest ratios with their cases.
void WriteStressSummaryTable(clsZVOut& writer, int variant, const StressFactors& factors,
                             const StressCaseFlags& caseFlags);
// The detail table of one span, side and variant.
void WriteStressDetailTable(clsZVOut& report, int side, int variant, int span, const StressFactors& factors,
                            const StressCaseFlags& caseFlags);

} // namespace Out_vertical
