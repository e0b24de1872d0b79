#pragma once
// Spring constants of the longitudinal model computed from auxiliary input: the axial, shear and
// bending springs of the joints between spans, and the vertical springs of the piles below the
// culvert in the normal and the earthquake state.
#include "main/engine/ModulusFactor.h"
#include "main/model/CulvertRecords.h"

// Axial K_F, shear K_S and bending K_M of one joint of each auxiliary-input type. modulusFactor
// is ModulusFactor of the project's unit system.
void CalcSteelBellowsSpring(const SteelBellowsInput& in, double modulusFactor, double& kF, double& kS,
                            double& kM);
void CalcRubberBellowsSpring(const RubberBellowsInput& in, double& kF, double& kS, double& kM);
void CalcDuctileSpring(const DuctileJointInput& in, double modulusFactor, double& kF, double& kS,
                       double& kM);
void CalcPrestrainedRubberSpring(const PrestrainedRubberInput& in, double& kF, double& kS, double& kM);

// Clears the three spring rows of all joints (the initial bend angles stay) and computes the first
// jointCount joints by the record's joint type; other joint types stay 0.
void CalcTugiteSpring(TugiteData& tugite, int jointCount, int unitSI);

// Vertical springs of the first count piles in both states; an earthquake pile with no place
// entered (the first span, position 0) takes its span and position from the normal state, and
// every place and spring the engineer entered (horizontal, bending, piles beyond the count) stays. The normal positions are copied into the
// auxiliary rows; out receives the formula terms of the earthquake pass.
void CalcYaitaKv(YaitaData& yaita, YaitaInpData& inp, YaitaOutData (&out)[kMaxPiles], int count);

// One pile in one state with the tip coefficient kv: its formula terms, and the vertical spring
// of row `pile` of the state.
void CalcPileKv(int pile, YaitaSide& state, const YaitaInpRow& in, YaitaOutData& out, double kv);

// The formula terms of one pile with the tip coefficient kv.
YaitaOutData PileTerms(const YaitaInpRow& in, double kv);
// The terms the report prints for a pile: those CalcYaitaKv leaves (the earthquake pass), derived
// from the auxiliary row alone, so a reopened project prints what it printed before.
YaitaOutData ReportedPileTerms(const YaitaInpRow& in);
