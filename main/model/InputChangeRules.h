#pragma once
// What a committed change of an input record makes stale: the rules clear or reset the records
// and states that follow from it and give the commands whose review flags must go up. No window
// involved; the input commands raise the flags (those of enabled commands only) where the rules ran.
#include <vector>

#include "main/model/ConditionRecords.h"

// The commands whose review flags a change raises, in the order the rules name them.
using FlagsToRaise = std::vector<int>;

// 1 when single load case 1 begins with an automatically created load and the subgrade reaction
// is not entered directly.
int HasAutoCreatedLoads();

// Whether the loads 縦方向データ自動作成 made (single load case 1) are still what it makes of the
// current input: a change of a unit weight that changes none of them (the water's without inner
// water, the snow's without snow) keeps them. Set by the program, which makes them; unset, such a
// change clears them.
void SetAutoCreatedLoadsJudge(bool (*stillMade)());

// Clears the axial, shear and bending spring tables of the joints (the initial bend angle stays).
void ClearJointSprings();

// Clears the ground displacement values that are computed, not entered.
void ClearComputedGroundValues(KentouData& kentou);

// The subgrade reaction is computed: it becomes stale with the data it is computed from (and with
// clearAutoLoads the automatically created loads too).
FlagsToRaise ResetComputedTateVal(bool clearAutoLoads);

// Applies the rules of a committed change of the basic conditions, old against the new g_Kihon.
FlagsToRaise ApplyKihonRules(const KihonData& old);
