#pragma once
// The longitudinal chapter of the report ("本体縦方向の検討"): its driver, the basic equations, the
// subgrade-reaction basis (converted deformation modulus, k_v, k_s, the lists) and the joint
// springs. Every value printed comes from the records the report core filled; nothing of the
// design is computed here.
#include <functional>
#include <string>

class clsZVOut;

namespace Vertical_chart2 {
class TateOutFiles;
}

namespace Out_vertical {

// The sections of the chapter written in the other files of the chapter. The driver calls each in
// its place; an entry left empty writes nothing (tests put markers or leave sections out).
struct TateSections {
    std::function<void(clsZVOut&)> hakotai;   // HakotaiS1: section properties "函体の諸元"
    std::function<void(clsZVOut&)> kvSection; // EnchokuGoutai: k_v per span and block
    std::function<void(clsZVOut&)> load;      // body of "荷重計算"
    std::function<void(clsZVOut&)> yaita;     // body of "矢板(杭)バネ定数"
    std::function<void(clsZVOut&)> loadCases; // single load cases
    // The two that print the result files, which the driver reads once for both.
    std::function<void(clsZVOut&, Vertical_chart2::TateOutFiles&)> force; // results half
    std::function<void(clsZVOut&, Vertical_chart2::TateOutFiles&)> stress; // stress check
};

// Every section, as the report program writes the chapter.
TateSections ReportSections();

// The whole chapter, with every section or the given ones.
void WriteTateChapter(clsZVOut& report);
void WriteTateChapter(clsZVOut& report, const TateSections& sections);

// Basic equations (each also writes the chapter heading).
void WriteBasicRigid(clsZVOut& report);
void WriteBasicFlexible(clsZVOut& report);

// Subgrade-reaction basis.
void WriteEomTheory(clsZVOut& report);
void WriteKvTheory(clsZVOut& report);
void WriteKsTheory(clsZVOut& report);
// The lists of the normal and earthquake state; linesUsed: lines already used on the page.
void WriteJibanReacList(clsZVOut& report, int& linesUsed);
void WriteJibanReacCalcTable(clsZVOut& report, bool isNormal);
void WriteJibanReacTable(clsZVOut& report, bool isNormal);

// Joint springs: the section below its heading and the spring-constant table.
void WriteTugiteSection(clsZVOut& report);
void WriteTugiteSpringTable(clsZVOut& report);
// Formula printers by joint type; each returns the lines it counts for what it wrote.
int WriteSteelBellowsFormula(clsZVOut& report);
int WriteRubberBellowsFormula(clsZVOut& report);
int WriteCollarFormula(clsZVOut& report);
int WriteFlexibleFormula(clsZVOut& report);
int WritePreRubberFormula(clsZVOut& report);
int WriteDuctileFormula(clsZVOut& report);
// Input tables of the joint dimensions, one row per joint.
void WriteSteelBellowsTable(clsZVOut& report);
void WriteRubberBellowsTable(clsZVOut& report);
void WritePreRubberTable(clsZVOut& report);
void WriteDuctileJointTable(clsZVOut& report);

} // namespace Out_vertical

namespace Out_vertical_sub {

// "スパン s - b", then the span's name and its block's section name when they are given.
std::string GetSpanCaption(int span, int block);
// Per span and block: the soil layers of E_om with B, L, h_n and the block's E_om.
void WriteEomTable(clsZVOut& report);

} // namespace Out_vertical_sub
