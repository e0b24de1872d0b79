#pragma once
// The load combinations: the superposition pairing of the calculation settings and the check of
// the active combinations.
#include <array>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/CulvertRecords.h"

namespace conbine {

enum Mode : int { kOff = 0, kOrdinary = 1, kSuperposition = 2 };

// Settings of the six combination rows (normal 1-3, then earthquake 1-3) after row `row` was set
// to `mode`: a superposition sets its pair too; leaving one resets a pair that was superposed.
std::array<int, 6> PairModes(std::array<int, 6> modes, int row, int mode);

// Normal combinations first, then the earthquake ones: an active combination includes at least
// one single load case and its name holds no comma.
CheckResult CheckConbine(const TateLoadData& t);

} // namespace conbine
