#pragma once
// Immediate settlement and lateral displacement at the settlement check positions under the strip
// loads, the ground below the foundation level taken as one elastic body of converted modulus E0.
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

// Fills the result (E0, per strip the distance and settlement and the six formula terms, row 200
// the totals) and, unless entered directly, the positions' immediate settlement.
void CalcSokujiChinka(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                      const LoadData& loads, SokujiChinkaResult& result);

// The same for the lateral displacement.
void CalcSokuhouHeni(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                     const LoadData& loads, SokuhouHeniResult& result);
