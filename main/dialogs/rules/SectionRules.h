#pragma once
// The cross-section definitions of the culvert body: which section types a culvert type offers on
// each tab, the checks of all four pages of every section in use, and the defaults of a section
// that is not in use.
#include <span>
#include <string>
#include <vector>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/model/CulvertRecords.h"

namespace section {

// The three tabs of the cross-section dialog.
enum Tab : int { kStiffness = 0, kCoefficient = 1, kWeight = 2 };
inline constexpr const char* kTabNames[3] = {"剛性評価", "係数算出", "自重算出"};

// Type codes offered by the type list of a tab, in list order, and the list text.
std::vector<int> TypeCodes(int culvertType, int tab);
std::string TypeListText(int culvertType, int tab);
// List index → code: an index outside the list gives the last code.
int CodeAt(const std::vector<int>& codes, int index);
// Code → list index: 0 shows the first entry, a code the list lacks the last one.
int IndexOf(const std::vector<int>& codes, int code);
// The type a row of type 0 stands for: the first type of the culvert type.
int FirstType(int culvertType);

// A section not in use: every field 0, the settings automatic (pages 1 to 3) and the inner haunch
// considered.
void ResetSection(SectionPage (&pages)[kSectionPages]);
// Clears the sections from `count` on.
void ClearUnused(KeijyoYokoData& d, int count);

// The grid column of the section name, on every tab.
inline constexpr int kColName = 1;

// The dimension columns of the stiffness and weight tabs (6 to 15): their fields, and those a type
// takes under automatic calculation.
double SectionPage::*DimField(int col);
std::vector<int> EditableColumns(int type);

// The range of a tab's number column (3 to 15) and its decimals.
struct ColRange {
    double min, max;
    int decimals;
};
ColRange ColumnRange(int tab, int col, int culvertType);

// The checks of the first `count` sections; the failure names the tab concerned (none for the
// name rules), the section as `row` (0-based) and the grid column of the failing value as `col`
// (for a sum, the column of the value to correct first). The Eom base slab of a pipe culvert may be
// 0 (the foundation level at the pipe's bottom), as its grid column allows.
CheckResult CheckSections(const KeijyoYokoData& d, int count, int culvertType);

} // namespace section
