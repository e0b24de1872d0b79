#pragma once
// Single entry of the calculation engine: runs the stages in their fixed order on the global
// records and totals the settlement per check position.
#include "main/model/ConditionRecords.h"

// kind 1 all, 2 ground displacement, 3 longitudinal. Always returns 0; the stages' own results
// are not evaluated.
int CalcMain(int kind);

// Clears the immediate, lateral and consolidation results, the totals and the subgrade-reaction
// result (not the longitudinal nor the consolidation-time results); without `ground`, the totals
// and the subgrade-reaction result only.
void ClearCalcResults(bool ground = true);


// The displacements of the check positions of `kentou` as the ground calculation gives them from
// the current input, written into it (the entered ones kept), through scratch results: strip loads
// made from the embankment when none are entered, immediate and lateral displacement only with a
// loading width. The soil must have layers.
void ComputeDisplacements(KentouData& kentou);

// Whether the computed displacements of `stored` are those the ground calculation gives now, to the
// 0.1 mm they are shown and printed (a project read without the record of their input).
bool StoredDisplacementsAsCalculated(const KentouData& stored);
