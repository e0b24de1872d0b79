// Input data: the longitudinal inputs (subgrade reaction, camber, joint springs, pile springs,
// loads, stress-check sections, load combinations) and the chapter's driver.
#include "report/chapters/InputText.h"
#include "report/chapters/Out_chinka.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>

using namespace inputtext;
using C = clsConstZVOut;
using Out_vertical::FormatSectionMm;
using UnitKeta::FormatFixed;

namespace {

// Forwards to the shared formatter, so bars read here as they do in the other tables that use it.
std::string BarText(int diameter, int count)
{
    return Out_vertical::FormatBarText(diameter, count);
}

std::string Cover(double mm)
{
    return FormatFixed(mm, 4, 0);
}

// A second bar layer's cover only where the layer is given (1 mm or more).
std::string SecondCover(double mm)
{
    // The limit sits just under 1, so a cover of 1 mm passes even if it is stored a hair low,
    // while 0 or 0.5 prints kNoValue.
    return mm > 0.99 ? Cover(mm) : kNoValue;
}

} // namespace

namespace out1 {

// The braces fill InputBorrowedTables by position, so this order must follow its declaration.
// Several entries are called with the report alone, and a swap between those could compile and put
// a table under the wrong heading.
InputBorrowedTables ReportInputTables()
{
    return {Out_chinka::WriteKentouTable,       Out_vertical::WriteCamberTable,      Out_vertical::WriteConbineTable,
            Out_vertical::WriteYaitaInputTable, Out_vertical::WriteYaitaSpringTable, Out_vertical::WriteCaseLoadTable};
}

void WriteInputChapter(clsZVOut& report)
{
    WriteInputChapter(report, ReportInputTables());
}

// The call order is the order of the printed sections. The longitudinal sections decide for
// themselves whether they apply, and return before their title when they don't, so a skipped
// section leaves no heading behind. The borrowed tables go only to the sections that call them.
void WriteInputChapter(clsZVOut& report, const InputBorrowedTables& tables)
{
    Title(report, "入力データ", 1);
    WriteKihonConditions(report);
    WriteMoridoShape(report);
    WriteSoilData(report);
    WriteKeijyoYokoSection(report);
    WriteKeijyoTateSection(report);
    WriteTugiteInputSection(report);
    WriteKentouPositions(report, tables);
    WriteSokujiLoadData(report);
    WriteJibanHeniTable(report);
    WriteSpanSettingSection(report);
    WriteTateValSection(report);
    WriteCamberSection(report, tables);
    WriteTugiteSpringSection(report);
    WriteYaitaSpringSection(report, tables);
    WriteTateLoadSection(report, tables);
    WriteKukeiSection(report);
    WriteConbineSection(report, tables);
}

void WriteTateValSection(clsZVOut& report)
{
    // The table belongs to the input data only when the coefficients were typed in; otherwise they
    // are results and have no place here.
    if (!Inp01.inputTateVal)
        return;
    Title(report, "地盤反力係数", 3);
    // The flag is isNormal: the ordinary state is printed first, then the earthquake state.
    Out_vertical::WriteJibanReacTable(report, true);
    report.LineSpaces(1);
    Out_vertical::WriteJibanReacTable(report, false);
    report.LineSpaces(1);
}

void WriteCamberSection(clsZVOut& report, const InputBorrowedTables& tables)
{
    // Camber is left out for a rigid support, when it is switched off, and when no camber values
    // exist. The callable is tested here too, because calling an empty std::function throws.
    if (isRigidSupport || !Inp01.camber || mInp12.camberCount == 0 || !tables.camberTable)
        return;
    Title(report, "キャンバー量", 3);
    tables.camberTable(report);
    report.LineSpaces(1);
}

void WriteTugiteSpringSection(clsZVOut& report)
{
    // Joints lie between spans, so a single span has none to list.
    if (tatebasis::SpanCount() <= 1 || !Inp01.inputTugite)
        return;
    Title(report, "継手部バネ定数", 3);
    Out_vertical::WriteTugiteSpringTable(report);
    report.LineSpaces(1);
}

void WriteYaitaSpringSection(clsZVOut& report, const InputBorrowedTables& tables)
{
    // Both callables must be present: the symbol list, the input table and the two spring tables
    // are printed as one unit or not at all.
    if (Inp10.pileCount == 0 || !tables.yaitaInputTable || !tables.yaitaSpringTable)
        return;
    Title(report, "矢板バネ定数", 3);
    // Pairs a label with a pointer to its unit text. The number of sheet piles is a plain count,
    // so it carries nullptr, and the loop below then adds an empty string in place of a unit.
    const std::pair<const char*, const std::string*> symbols[] = {
        {" 　　　　　Ａ@_{p} ：矢板の純断面積 ", &unitM2},
        {" 　　　　　Ｅ@_{p} ：矢板のヤング係数 ", &unitPressure},
        {" 　　　　　Ｌ@_{ } ：矢板長 ", &unitM},
        {" 　　　　　ｎ@_{ } ：バネを考慮する函軸横断方向の矢板枚数", nullptr},
        {" 　　　　　Ａ@_{i} ：矢板の先端面積 ", &unitM2},
        {" 　　　　　Ｕ@_{ } ：矢板の周長 ", &unitM},
        {" 　　　　　ｋ@_{v} ：矢板先端地盤の鉛直方向地盤反力係数 ", &unitWeight},
        {" 　　　　　Ｃ@_{s} ：矢板と周面地盤のすべり係数 ", &unitWeight},
    };
    for (const auto& [label, unit] : symbols)
        Line(report, std::string(label) + (unit ? *unit : std::string()), 1);
    tables.yaitaInputTable(report);
    Line(report, "　　常時", 2);
    // The same table is printed twice, with the record for the ordinary state here and the
    // earthquake record below.
    tables.yaitaSpringTable(report, Inp10.normal);
    report.LineSpaces(1);
    Line(report, "　　地震時", 2);
    tables.yaitaSpringTable(report, Inp10.seismic);
    report.LineSpaces(1);
}

void WriteTateLoadSection(clsZVOut& report, const InputBorrowedTables& tables)
{
    if (!tables.caseLoadTable)
        return;
    // Case 1 holds the loads that go with subgrade reactions entered directly.
    const int first = Inp01.inputTateVal ? 1 : 2;
    // These count load cases, not loads: the comparison adds 1 for a case with at least one load.
    // With loads in cases 2 and 4, normal ends at 2. Whether both stay at zero is all that matters
    // afterwards.
    int normal = 0, seismic = 0;
    for (int c = first; c <= rpt::kCases; ++c) {
        normal += Out_vertical::CountCaseLoads(c, 1) > 0;
        seismic += Out_vertical::CountCaseLoads(c, 2) > 0;
    }
    // Has to come before the title, or a project without loads would get a heading with nothing
    // under it.
    if (normal == 0 && seismic == 0)
        return;
    Title(report, "荷重データ", 3);
    Line(report, std::string("　") + out1::kAxialLoadSign, 3);
    // A case keeps its own number when empty ones are skipped, so loads in cases 2 and 4 are
    // headed 2 and 4, not 1 and 2. All ordinary cases come before the earthquake cases.
    for (int c = first; c <= rpt::kCases; ++c) {
        if (Out_vertical::CountCaseLoads(c, 1) == 0)
            continue;
        Line(report, "常時－ケース " + Num(c), 3);
        tables.caseLoadTable(report, Inp08.loadN[c]);
        report.LineSpaces(1);
    }
    for (int c = first; c <= rpt::kCases; ++c) {
        if (Out_vertical::CountCaseLoads(c, 2) == 0)
            continue;
        Line(report, "地震時－ケース " + Num(c), 3);
        tables.caseLoadTable(report, Inp08.loadE[c]);
        report.LineSpaces(1);
    }
}

// Unlike its neighbours this section has no condition and always prints its heading and column
// titles; the spans add two rows each, top slab and then bottom slab.
void WriteKukeiSection(clsZVOut& report)
{
    Title(report, "応力度照査用矩形断面定義", 3);
    report.CreateChart(PagedTable(9, {12, 8, 10, 10, 10, 10, 13, 8, 13, 8}, 3));
    const std::vector<ReportArg> centred(10, ReportArg(C::ALIGN_H_CENTER));
    // A cell spanning several columns is followed by cells of span 0 with empty text. Here six
    // single cells and one of 4 make up the ten columns; in the next row it is six singles and two
    // of 2. Spans and texts must keep adding up to ten.
    report.CreateRowData(C::BORDER_TYPE_SEPA, {1, 3, 5, 7, 9, 11, 14, 16, 18}, {1, 1, 1, 1, 1, 1, 4, 0, 0, 0},
                         ReportArg(centred),
                         {"スパン", "部材", "部材幅", "部材高", "フランジ", "フランジ", "使用鉄筋", "", "", ""});
    report.CreateRowData(C::BORDER_TYPE_SEPA, {1, 3, 5, 7, 9, 11, 14, 18, 18}, {1, 1, 1, 1, 1, 1, 2, 0, 2, 0},
                         ReportArg(centred), {"No", "", "Ｂ", "Ｈ", "ｂ@_{o}", "ｔ", "１段目", "", "２段目", ""});
    report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, ReportArg(centred),
                         {"", "", unitMm, unitMm, unitMm, unitMm, "径×本数", unitMm, "径×本数", unitMm});
    for (int i = 1; i <= tatebasis::SpanCount(); ++i) {
        const KukeiSpanRecord& k = mInp13.span[i];
        // The span label, B and H stand over both rows of the span.
        report.ADDRowData({"スパン" + Num(i), "頂版", FormatSectionMm(k.width), FormatSectionMm(k.height),
                           FormatSectionMm(k.topWidth), FormatSectionMm(k.topThick),
                           BarText(k.topBar1Dia, k.topBar1Count), Cover(k.topBar1Cover),
                           BarText(k.topBar2Dia, k.topBar2Count), SecondCover(k.topBar2Cover)},
                          C::BORDER_TYPE_VERT, false, false, {}, ReportArg(centred), {2, 1, 2, 2, 1, 1, 1, 1, 1, 1},
                          ReportArg(std::vector<ReportArg>(10, ReportArg(C::ALIGN_V_CENTER))));
        // The first, third and fourth cells stay empty because the row above spans two rows there.
        // Text in them would compete with the span label, B and H.
        report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, ReportArg(centred),
                             {"", "底版", "", "", FormatSectionMm(k.bottomWidth), FormatSectionMm(k.bottomThick),
                              BarText(k.bottomBar1Dia, k.bottomBar1Count), Cover(k.bottomBar1Cover),
                              BarText(k.bottomBar2Dia, k.bottomBar2Count), SecondCover(k.bottomBar2Cover)});
    }
    report.WriteChart({.Leftmargin = 2, .Section = 1});
    report.LineSpaces(1);
}

void WriteConbineSection(clsZVOut& report, const InputBorrowedTables& tables)
{
    // The callable is checked before the title, so the heading never stands without its table.
    if (!tables.conbineTable)
        return;
    Title(report, "荷重組合せケース", 3);
    tables.conbineTable(report);
}

} // namespace out1
