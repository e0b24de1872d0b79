#pragma once
// The longitudinal chapter's basis sections that follow the subgrade-reaction theory: the section
// properties of every block, its k_v derivation, the automatic loads (self weight, inner water,
// snow), the pile springs and the single load cases. They print the values the main program
// computed; only display values (weights, squares, scaled moduli) are multiplied out here.
#include "report/core/ExchangeRecords.h"

#include <string>

class clsZVOut;

namespace Out_vertical {

// Pile springs: the whole section, and its three tables.
void WriteYaitaSection(clsZVOut& report);
void WriteYaitaInputTable(clsZVOut& report);
void WriteYaitaCoefTable(clsZVOut& report);
void WriteYaitaSpringTable(clsZVOut& report, const YaitaPilesRecord& piles);

// Single load cases: the section, the loads of case n (1..3) in one state (kind 1 normal, else
// earthquake) over the model's spans, and the table of one load list.
void WriteLoadCaseSection(clsZVOut& report);
int CountCaseLoads(int caseNo, int kind);
void WriteCaseLoadTable(clsZVOut& report, const TateLoadListRecord& list);

// Body of "荷重計算": self weight, inner water, snow.
void WriteLoadSection(clsZVOut& report);

} // namespace Out_vertical

namespace Out_vertical_load {

// Self weight per block; returns the lines left on the last page.
int WriteSelfWeight(clsZVOut& report);
void WriteWaterWeight(clsZVOut& report);
void WriteSnowLoad(clsZVOut& report);
// Footing width of the self-weight shape of block b of span s (the snow width); 0 for no block.
double GetFootingWidth(int span, int block);
void WriteEmpty(clsZVOut& report);

} // namespace Out_vertical_load

namespace HakotaiS1 {

// "函体の諸元": figure, element table and equations of every block.
void WriteSectionProperties(clsZVOut& report);
// Equations of a section with an element table; n is the entry of the column sums.
void WriteInertiaEquations(clsZVOut& report, int span, int block, int n);
void WriteInertiaDoubleBox(clsZVOut& report, int span, int block, int n);
void WriteInertiaEncased(clsZVOut& report, int span, int block, int n);
// I of a circular pipe of inner diameter d (m).
void WritePipeInertia(clsZVOut& report, int span, int block, double d);

} // namespace HakotaiS1

namespace EnchokuGoutai {

// k_v of every block: k_vo, β, the rigid or elastic verdict, B_v and the earthquake value.
void WriteKvDerivation(clsZVOut& report);

} // namespace EnchokuGoutai

