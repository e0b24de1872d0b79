// Input data: the culvert's cross-section definitions, its axis with the span and block division,
// the joint input and the span setting of the longitudinal model.
#include "report/chapters/InputText.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/TateBasisSections.h"
#include "report/chapters/Out_vertical.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>

using namespace inputtext;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// Definitions in use, within the record.
int DefinitionCount()
{
    // The section tables read Inp07.page from index 1 up to this count, so the clamp keeps an
    // oversized danmenCount inside the record. Zero or a negative count leaves the tables with
    // their header rows and no data rows.
    return std::clamp(out1::danmenCount, 0, rpt::kSections);
}

// The page of a shape page (1 stiffness, 4 self weight) that says whether it is computed.
int SettingPage(int page)
{
    // A shape page and its setting are stored apart: page 1 takes its autoCalc flag and entered
    // value from page 2, page 4 from page 3. Any argument other than 1 yields 3, so the table
    // writers first reduce their page number to 1 or 4.
    return page == 1 ? 2 : 3;
}

std::string M(double v)
{
    return FormatFixed(v, 2, 3);
}

void StartSectionTable(clsZVOut& zv, std::vector<ReportArg> widths)
{
    // The 3 is the number of header rows. A caller has to add exactly three of them before its
    // first data row and then finish with EndSectionTable, which writes the chart out.
    zv.CreateChart(PagedTable(10, std::move(widths), 3));
}

void EndSectionTable(clsZVOut& zv)
{
    zv.WriteChart({.Leftmargin = 2, .Section = 3});
    zv.LineSpaces(1);
}

int AxisSpanCount()
{
    // Bounds the 1-based span arrays of Inp05. The joint and span-setting sections take their
    // count from tatebasis::SpanCount instead, so the two counts are not interchangeable.
    return std::clamp(Inp05.spanCount, 0, rpt::kSpans);
}

} // namespace

namespace out1 {

std::string GetSectionTypeName(int typeCode)
{
    switch (typeCode) {
    // Codes 1 and 2 share one name. In a computed row of WriteSectionDetailTable the mid-wall
    // column tells them apart: it is filled for 2 and dashed for 1.
    case 1:
    case 2: return "矩形";
    case 3: return "円管";
    case 4: return "巻立(外)";
    case 5: return "逆T(U)-1連";
    case 6: return "逆T(U)-2連";
    case 7: return "巻立(内)";
    case 8: return "巻立(管+外)";
    default: return "";
    }
}

void WriteKeijyoYokoSection(clsZVOut& report)
{
    Title(report, "函体断面定義", 3);
    Line(report, "剛性評価", 2);
    // The same two writers serve both dimension pages, 1 for stiffness and 4 for self weight; the
    // page number switches the captions, the unit and the setting page that is consulted.
    WriteSectionShapeTable(report, 1);
    WriteSectionDetailTable(report, 1);
    Line(report, "係数算出", 2);
    WriteSectionCoefTable(report);
    Line(report, "自重算出", 2);
    WriteSectionShapeTable(report, 4);
    WriteSectionDetailTable(report, 4);
    report.NewPage();
}

void WriteSectionShapeTable(clsZVOut& report, int page)
{
    // Any number but 4 falls back to the stiffness page, so the captions below and SettingPage see
    // one of two values.
    page = page == 4 ? 4 : 1;
    StartSectionTable(report, {5, 22, 14, 10, 10, 10, 10, 10});
    Row(report, C::BORDER_TYPE_VERT,
        {"定義", "名称", "タイプ", page == 1 ? "断面二次" : "自重", "基礎幅", "頂版厚", "底版厚", "張出部"});
    Row(report, C::BORDER_TYPE_VERT, {"No", "", "", page == 1 ? "モーメント" : "", "", "", "", "底版厚"});
    Row(report, C::BORDER_TYPE_ALL,
        {"", "", "", page == 1 ? unitM4 : unitLineLoad, unitM, unitM, unitM, unitM});
    std::vector<ReportArg> align(8, ReportArg(C::ALIGN_H_CENTER));
    align[1] = C::ALIGN_H_LEFT;
    for (int i = 1; i <= DefinitionCount(); ++i) {
        const SectionPageRecord& p = Inp07.page[i][page];
        // p gives the name, type and dimensions; s gives the flag that chooses the form of the row
        // and, if the quantity was entered directly, its value.
        const SectionPageRecord& s = Inp07.page[i][SettingPage(page)];
        const int t = p.typeCode;
        std::vector<ReportArg> cells = {Num(i), UnitKeta::CellText(TrimRight(p.name)), GetSectionTypeName(t)};
        if (s.autoCalc) {
            // In a computed row the first value is a dash, because it is a result and not an
            // input. The type decides the rest: type 5 prints footing width, bottom slab and
            // overhang but no top slab, while type 3 prints the footing width and three dashes.
            const bool hasTop = t == 1 || t == 2 || t == 4;
            cells.insert(cells.end(), {kNoValue, M(p.footingWidth), hasTop ? M(p.topSlab) : kNoValue,
                                       t == 3 ? kNoValue : M(p.bottomSlab), t == 3 ? kNoValue : M(p.overhangSlab)});
        } else {
            // Entered directly: the second moment of area, or the self weight per metre.
            const std::string entered = page == 1 ? FormatFixed(s.overhangSlab, 2, 4) : FormatFixed(s.overhangSlab, 4, 3);
            // The three dashes stand in the slab columns, which do not apply when the quantity was
            // entered directly; they keep the row at eight cells, matching the eight widths and
            // alignments.
            cells.insert(cells.end(), {entered, M(p.footingWidth), kNoValue, kNoValue, kNoValue});
        }
        Row(report, C::BORDER_TYPE_ALL, std::move(cells), align);
    }
    EndSectionTable(report);
}

void WriteSectionDetailTable(clsZVOut& report, int page)
{
    page = page == 4 ? 4 : 1;
    StartSectionTable(report, {5, 10, 10, 10, 10, 10, 10, 10, 10});
    Row(report, C::BORDER_TYPE_VERT, {"定義", "側壁厚", "内空幅", "内空幅", "中壁厚", "竪壁高", "内水位", "ハンチ", "内空"});
    Row(report, C::BORDER_TYPE_VERT, {"No", "", "１連目", "２連目", "", "", "", "", "ハンチ"});
    Row(report, C::BORDER_TYPE_ALL, {"", unitM, unitM, unitM, unitM, unitM, unitM, unitM, "考慮"});
    for (int i = 1; i <= DefinitionCount(); ++i) {
        const SectionPageRecord& p = Inp07.page[i][page];
        const int t = p.typeCode;
        std::vector<ReportArg> cells = {Num(i)};
        // A directly entered section or a circular one (type 3) has no dimensions to show here;
        // the definition number plus eight dashes still fills the nine columns.
        if (!Inp07.page[i][SettingPage(page)].autoCalc || t == 3) {
            cells.insert(cells.end(), 8, kNoValue);
        } else {
            const std::string none = kNoValue;
            std::string w1 = none, w2 = none, mid = none, wall = none, water = none;
            // The columns start as dashes and are filled by type. Type 6 fills both widths, mid
            // wall, wall height and water level; type 5 lacks the second width and the mid wall;
            // type 2 has the mid wall alone among these five.
            if (t == 5 || t == 6) {
                w1 = M(p.innerWidth1);
                wall = M(p.wallHeight);
                water = M(p.innerWater);
            }
            if (t == 6)
                w2 = M(p.innerWidth2);
            if (t == 2 || t == 6)
                mid = M(p.midWall);
            std::string haunchConsidered = none;
            // Two flags of the same name meet here. Page 3's autoCalc has already let the row
            // through as computed; page 4's own autoCalc is read as the answer to whether the
            // inner haunch is considered. The stiffness table keeps a dash in this column.
            if (page == 4 && (t == 1 || t == 2))
                haunchConsidered = Inp07.page[i][4].autoCalc ? "する" : "しない";
            cells.insert(cells.end(), {M(p.sideWall), w1, w2, mid, wall, water, t == 4 ? M(p.haunch) : none,
                                       haunchConsidered});
        }
        Row(report, C::BORDER_TYPE_ALL, std::move(cells));
    }
    EndSectionTable(report);
}

void WriteSectionCoefTable(clsZVOut& report)
{
    StartSectionTable(report, {5, 14, 10, 10, 10, 10});
    const ReportArg centred = {1, 1, 1, 1, 1, 1};
    // The first caption group covers three columns: its span entry is 3, and the two blank cells
    // after it have 0.
    report.ADDRowData({"定義", "タイプ", "Ｅom算出用", "", "", "ｋ算出用"}, C::BORDER_TYPE_SEPA, false, {1, 3, 6, 8},
                      {1, 1, 3, 0, 0, 1}, centred);
    Row(report, C::BORDER_TYPE_VERT, {"No", "", "基礎幅", "スパン長", "底版厚", "基礎幅"});
    Row(report, C::BORDER_TYPE_ALL, {"", "", unitM, unitM, unitM, unitM});
    for (int i = 1; i <= DefinitionCount(); ++i) {
        // Page 2 supplies the three Ｅom inputs and page 3 the footing width for ｋ, while the type
        // name still comes from page 1. These are also the pages SettingPage points to, so one
        // record holds both coefficient inputs and the setting of a shape page.
        const SectionPageRecord& e = Inp07.page[i][2];
        Row(report, C::BORDER_TYPE_ALL,
            {Num(i), GetSectionTypeName(Inp07.page[i][1].typeCode), M(e.footingWidth), M(e.spanLength), M(e.bottomSlab),
             M(Inp07.page[i][3].footingWidth)});
    }
    EndSectionTable(report);
}

void WriteKeijyoTateSection(clsZVOut& report)
{
    Title(report, "函軸方向定義・スパン割り", 3);
    Line(report, "断面形状", 2);
    auto box = [&](const char* label, double v) { Line(report, label + M(v) + unitM, 3); };
    // Pipe diameters are stored in metres but printed in millimetres, so 1.2 reads 1200.0; box
    // dimensions stay in metres.
    auto pipe = [&](const char* label, double v) { Line(report, label + FormatFixed(ToMm(v), 5, 1) + unitMm, 3); };
    const int type = Inp01.culvertType;
    // These are culvertType codes, not the typeCode values of GetSectionTypeName: 5 here prints an
    // outer diameter, whereas there it names an inverted T.
    if (type == 1 || type == 2) {
        if (type == 1) {
            box("内空幅　　　：", Inp05.innerWidth);
        } else {
            box("１連目内空幅：", Inp05.innerWidth);
            box("２連目内空幅：", Inp05.innerWidth2);
        }
        box("内空高　　　：", Inp05.innerHeight);
        box("頂版ハンチ高：", Inp05.topHaunchHeight);
        box("頂版ハンチ幅：", Inp05.topHaunchWidth);
        box("底版ハンチ高：", Inp05.bottomHaunchHeight);
        box("底版ハンチ幅：", Inp05.bottomHaunchWidth);
    } else if (type == 5) {
        pipe("外径：", Inp05.outerDiameter);
    } else {
        pipe("内径：", Inp05.innerDiameter);
        pipe("外径：", Inp05.outerDiameter);
    }
    Line(report, "スパン割り", 2);
    for (int i = 1; i <= AxisSpanCount(); ++i) {
        Line(report, "スパン" + Num(i) + "：" + UnitKeta::CellText(TrimRight(Inp05.spanName[i])), 3);
        // Six widths make room for the caption and five blocks, while the rows below get 1 +
        // rpt::kBlocks cells, so the widths have to follow that constant.
        ChartArgs args = Table(8, {12, 23, 23, 23, 23, 23});
        args.Paging = C::PAGE_SEPA;
        args.Header = 0;
        report.CreateChart(args);
        const int blocks = std::clamp(Inp05.blockCount[i], 0, rpt::kBlocks);
        std::vector<ReportArg> numbers = {"ブロックNo"}, names = {"断面名称"}, lengths = {"スパン長(m)"};
        // Runs over the full block capacity so that the three rows keep equal length; a span with
        // 3 blocks gets dashes from the fourth block column on.
        for (int k = 1; k <= rpt::kBlocks; ++k) {
            if (k > blocks) {
                numbers.emplace_back(kNoValue);
                names.emplace_back(kNoValue);
                lengths.emplace_back(kNoValue);
                continue;
            }
            // The reader keeps block sections within the ten definitions.
            const int section = std::clamp(Inp05.blockSection[i][k] + 1, 1, rpt::kSections);
            numbers.emplace_back(Num(k));
            // blockSection counts from zero and the definitions from one: a stored 0 prints the
            // name of definition 1, a stored 2 that of definition 3.
            names.emplace_back(UnitKeta::CellText(TrimRight(Inp07.page[section][1].name)));
            lengths.emplace_back(M(Inp05.blockLength[i][k]));
        }
        Row(report, C::BORDER_TYPE_ALL, std::move(numbers));
        Row(report, C::BORDER_TYPE_ALL, std::move(names));
        Row(report, C::BORDER_TYPE_ALL, std::move(lengths));
        report.WriteChart({.Section = 1});
        report.LineSpaces(1);
    }
}

void WriteTugiteInputSection(clsZVOut& report)
{
    // A joint needs two neighbouring spans, so a single span prints neither title nor data. The
    // page break at the end is made in both cases.
    if (tatebasis::SpanCount() > 1) {
        Title(report, "継手部補助入力", 3);
        // The joint data stored for the type the springs were computed for.
        const int type = Inp11.jointType;
        // In this mode the nominal diameter is the whole input, so the symbol list and the
        // dimension table are passed over.
        if (type == 6 && Inp01.dakuInputMode == 0) {
            Line(report, "呼び径 φ" + Num(Inp01.dakuDiameter), 3);
        } else {
            Line(report, "変数名称", 2);
            std::vector<std::string> lines;
            // Stays null for a joint type without a case below. The symbol list is then empty too,
            // and the heading is all that appears; the test before the call keeps the null pointer
            // from being called.
            void (*table)(clsZVOut&) = nullptr;
            switch (type) {
            case 1:
                lines = {"　　Ｄ@_{m}　：ベローズ部平均径 (m)", "　　ｔ@_{ }　：板厚 (m)", "　　ｍ@_{ }　：山の数",
                         "　　ｗ@_{ }　：ベローズ山のピッチ (m)", "　　Ｈ@_{ }　：ベローズ山の高さ (m)",
                         "　　Ｌ@_{ }　：継手部有効長さ (m)"};
                table = Out_vertical::WriteSteelBellowsTable;
                break;
            case 2:
                lines = {"　　Ｄ@_{ }　：継手呼び径 (m)", "　　ｎ@_{ }　：ベローズの山数"};
                table = Out_vertical::WriteRubberBellowsTable;
                break;
            case 5:
                lines = {"　　Ｅ@_{r}@_{ }　     ：ゴム材の変形係数" + unitPressure, "　　a,a@_{o},b,b@_{o}　：ゴム材の寸法 (m)",
                         "　　Ｇ@_{ }@_{ }　     ：ゴム材のせん断弾性係数" + unitPressure,
                         "　　Ａ@_{ }@_{ }　     ：ゴム材の支圧面積 (m@^{2})", "　　ｔ@_{ }@_{ }　     ：ゴム材の厚さ (m)"};
                table = Out_vertical::WritePreRubberTable;
                break;
            case 6:
                lines = {"　　Ｄ@_{ }　：呼び径 (m) ", "　　Ｘ@_{ }　：Ｘの寸法 (m)", "　　Ｔ@_{ }　：受け口管厚＋挿口管厚 (m)"};
                table = Out_vertical::WriteDuctileJointTable;
                break;
            default: break;
            }
            for (const std::string& l : lines)
                Line(report, l, 3);
            if (table)
                table(report);
        }
    }
    report.NewPage();
}

void WriteSpanSettingSection(clsZVOut& report)
{
    // Printed before the early return because this title opens the longitudinal part, even when
    // the span table itself is left out.
    Title(report, "縦方向", 2);
    if (!Inp01.inputTateVal || Inp06.layerCount == 0)
        return;
    Title(report, "スパン設定", 3);
    report.CreateChart(PagedTable(10, {12, 20}, 1));
    Row(report, C::BORDER_TYPE_ALL, {"スパンNo", "スパン長(m)"});
    // The lengths come from elsInp, not from the block lengths of Inp05 that the axis section
    // prints.
    for (int i = 1; i <= tatebasis::SpanCount(); ++i)
        Row(report, C::BORDER_TYPE_ALL, {Num(i), FormatFixed(elsInp.spanLength[i], 3, 3)});
    report.WriteChart({.Leftmargin = 2, .Section = 3});
    report.LineSpaces(1);
}

} // namespace out1
