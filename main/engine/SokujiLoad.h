#pragma once
// Strip loads for the immediate settlement and the lateral displacement, built from the
// embankment: each layer (or each horizontal band of a free-setting layer) becomes one strip of
// its mean width carrying its weight, each surcharge one strip.
#include <vector>

#include "main/model/ConditionRecords.h"

// Clears the strip list (not its widths and depths) and fills it from the embankment. A list that
// would exceed its 200 entries stops there and says so through the message service.
// quiet: a full list is not told (a judgement, not the command). The list is not remembered as
// made: the caller does that once it is the project's (RememberMadeStrips).
void MakeSokujiLoad(const MoridoData& morido, LoadData& loads, bool quiet = false);

// Whether the strip list is one MakeSokujiLoad made: the list it last made, or the list it makes of
// `morido` now (as the list stores them). Strips the user typed, whatever their remarks, are not.
bool IsMadeStripList(const MoridoData& morido, const LoadData& loads);

// Appends the strip of the quadrilateral layer (points 0-3) and of the layer's surcharges; a
// layer whose left side has no height appends nothing. False when the list was full.
bool AddShapeStripLoad(const MoridoLayer& layer, LoadData& loads);
// Appends the strips of the surcharges of a free-setting layer. False when the list was full.
bool AddSurchargeStrips(const MoridoLayer& layer, LoadData& loads);

// The strips of `loads` that MakeSokujiLoad did not make: no strip of the list it last made nor of
// the list it makes of `morido` now (as the list stores them). Row indices, in order.
std::vector<int> TypedStrips(const MoridoData& morido, const LoadData& loads);

// The list `made` with the user's strips (rows `typed` of `current`) kept. A strip typed over is
// the user's version of the made strip it replaced: it stands in its place, the made strip of the
// same remark whose stretch it shares most (or, its remark typed over too, the one of its row that
// the list last made, `last` (none: unknown), had there and has lost). The others come first. Made
// strips beyond the list's 200 are left out and counted in `leftOut`.
LoadData KeepTypedStrips(const LoadData& current, const std::vector<int>& typed, const LoadData& made,
                         const LoadData* last, int& leftOut);
