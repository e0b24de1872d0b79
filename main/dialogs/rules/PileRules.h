#pragma once
// The piles under the culvert: the checks of the pile springs per state against each pile's own
// span, the checks of the auxiliary pile data, and the insert and delete that keep a pile's
// auxiliary row and formula terms with it.
#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/CulvertRecords.h"

namespace pile {

inline constexpr int kGridId = 1026;      // the pile grid of each state page
inline constexpr int kFirstRow = 2;       // grid row of pile 0
inline constexpr double kMaxSpring = 9999999.9;

// Piles 0 … count-1, per pile the normal then the earthquake state: span in 1 … spanCount,
// position within [0, L] of that span, then the three springs of each state. A failure names the
// pile from 1 and shows the state's tab (0 normal, 1 earthquake) with the offending cell.
CheckResult CheckPiles(const YaitaData& y, int count, int spanCount, const double* spanLength);

// The auxiliary rows 0 … count-1 in order (areas, length, sheets, perimeter, kv, Cs).
CheckResult CheckPileInputs(const YaitaInpData& inp, int count);

// The modulus of a new auxiliary row from the steel modulus of the basic conditions (N/mm^2 → kN/m^2,
// kgf/cm^2 → tf/m^2).
double DefaultPileModulus(double youngSteel, bool unitSI);
// Power of ten of the modulus column: ×10^-8 in SI, ×10^-7 in traditional units.
inline int ModulusPower(bool unitSI) { return unitSI ? 8 : 7; }

// The piles with their auxiliary rows and formula terms, edited together.
struct PileSet {
    YaitaData piles;
    YaitaInpData inputs;
    YaitaOutData terms[kMaxPiles];
};

// An empty pile at `at` (clamped to 0 … count), later piles move down; false at 50 piles.
bool InsertPile(PileSet& s, int at);
// After the delete question, pile `at` (clamped) goes, later piles move up and the last is
// emptied; false when refused below two piles or answered No.
bool DeletePile(PileSet& s, int at);

} // namespace pile
