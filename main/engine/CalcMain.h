#pragma once
// Single entry of the calculation engine: runs the stages in their fixed order on the global
// records and totals the settlement per check position.

// kind 1 all, 2 ground displacement, 3 longitudinal. Always returns 0; the stages' own results
// are not evaluated.
int CalcMain(int kind);

// Clears the immediate, lateral and consolidation results, the totals and the subgrade-reaction
// result (not the longitudinal nor the consolidation-time results); without `ground`, the totals
// and the subgrade-reaction result only.
void ClearCalcResults(bool ground = true);
