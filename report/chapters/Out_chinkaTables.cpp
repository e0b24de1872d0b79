// Result tables of the ground-displacement chapter: the immediate settlement and the lateral
// displacement per strip load, the totals per check position and the settlement summary.
#include "report/chapters/Out_chinka.h"

#include "platform/text/NumberFormat.h"
#include "report/chapters/ChinkaText.h"
#include "report/core/SharedLookups.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"
#include "report/figures/FigureFrame.h"

using namespace chinkatext;

namespace {

// The layout of one kind of per-load table.
struct StripTable {
    const char* title;
    const char* depthLine;      // the influence-depth literal
    // Must equal the five lines written above the table (blank, label, depth, width, load) plus
    // headerRows: 5 + 2 = 7 or 5 + 3 = 8. The page count in WriteStripTables relies on it.
    int blockLines;             // lines of a block besides its rows
    // Matches the length of widths and of each row: number, distance and value, plus terms, plus
    // one with positionColumn. The immediate detail gives 3 + 6 + 1 = 10, the lateral detail 3 + 4
    // = 7.
    int columns;
    std::vector<ReportArg> widths;
    int headerRows;
    // The header rows (border type, alignment or absent, cells).
    struct Header {
        int border;
        // A default ReportArg() leaves the alignment unset, as the rows that hold formula figures
        // do.
        ReportArg align;
        std::vector<ReportArg> cells;
    };
    std::vector<Header> headers;
    // Arguments for WriteChart, applied after the rows are in; the settings for CreateChart are
    // made in WriteStripTables.
    ChartArgs write;
    int terms;                  // formula terms shown, 0 in the digest
    bool positionColumn;        // the check position after the row number
};

// Per strip load: a blank line, the label, H_n, 2a and q, then one row per check position.
void WriteStripTables(clsZVOut& zv, const StripTable& t, const Inp03Record& positions, const Inp04Record& loads,
                      const PointPairRecord* perLoad, const PointTermRecord* terms)
{
    Title(zv, t.title, 3);
    const int count = StripLoads(loads);
    const int rows = Positions(positions);
    // Starts at 1 for the title line. With 10 rows and blockLines 7 a block is 17, so the count
    // runs 18, 35, and a third block stays on the page only if 52 does not exceed PAGE_LINES.
    int lines = 1;
    for (int i = 1; i <= count; ++i) {
        const int block = rows + t.blockLines;
        if (lines + block > clsZVOut::PAGE_LINES) {
            // The first block never moves to a new page, which would leave the title standing
            // alone.
            if (i != 1)
                zv.NewPage();
            // The block that did not fit is the first on its page, so the count restarts with its
            // own lines.
            lines = block;
        } else {
            lines += block;
        }
        zv.LineSpaces(1);
        Line(zv, "分布荷重" + out1::seqLetters[i], 3);
        // The influence depth is one shared value, repeated unchanged in every block.
        Line(zv, t.depthLine + FF(out1::influenceDepth, 1, 3) + out1::unitM, 3);
        // The loaded width is end minus start: a load from 2.0 to 7.2 prints 5.200.
        Line(zv, "　　載荷幅@_{ }　2ａ＝" + FF(text::Difference(loads.loadEnd[i], loads.loadStart[i]), 1, 3) + out1::unitM, 3);
        Line(zv, "　　荷重　@_{ }　 ｑ＝" + FF(loads.loadIntensity[i], 1, 3) + out1::unitPressure, 3);
        // A fresh chart for each load. CreateChart comes first, then the header and data rows,
        // then WriteChart, so the settings must be complete before CreateChart.
        ChartArgs chart = Table(t.columns, t.widths);
        chart.Switch = C::CHART_TYPE_SEPA_CELL_EX;
        chart.Paging = C::PAGE_ALL;
        chart.Header = t.headerRows;
        zv.CreateChart(chart);
        for (const StripTable::Header& h : t.headers)
            Row(zv, h.border, h.cells, h.align);
        // Loads, positions and terms all count from 1, so element 0 of these arrays is not read.
        for (int j = 1; j <= rows; ++j) {
            std::vector<ReportArg> cells = {Number(j)};
            if (t.positionColumn)
                cells.push_back(FF(positions.position[j], 3, 3));
            cells.push_back(FF(perLoad[i].distance[j], 3, 3));
            // The term number is the first index and the position the second. With t.terms at 0
            // the loop does not run and the terms pointer is never read.
            for (int k = 1; k <= t.terms; ++k)
                cells.push_back(FF(terms[i].term[k][j], 3, 4));
            cells.push_back(FF(out1::ToMm(perLoad[i].value[j]), 6, 1));
            Row(zv, C::BORDER_TYPE_ALL, std::move(cells));
        }
        zv.WriteChart(t.write);
    }
}

// Builds a cell that embeds a symbol drawing: ("chinkaep", 3, "@l/2") gives
// "{@Grap=chinkaep3.dxf;}@l/2". Stem and number must form a name listed in
// ChinkaSymbols::Symbols().
std::string SymbolCell(const char* stem, int k, const char* suffix)
{
    return "{@Grap=" + std::string(stem) + std::to_string(k) + ".dxf;}" + suffix;
}

} // namespace

namespace Sokuzichinka {

void WriteSokujiDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result)
{
    // The values are positional and must follow the field order of StripTable.
    const StripTable t = {
        "即時沈下量",
        "　　Ｈ@_{n}　　　 　＝",
        7,
        4,
        {20, 20, 20, 20},
        2,
        {{C::BORDER_TYPE_VERT, C::ALIGN_H_CENTER, {"着目点", "検討位置", "ｘ", "即時沈下量"}},
         {C::BORDER_TYPE_ALL, C::ALIGN_H_CENTER, {"", out1::unitM, out1::unitM, out1::unitMm}}},
        {.Leftmargin = 9, .Paging = C::PAGE_ALL, .VSpace = 3, .Section = 1},
        0,
        true,
    };
    WriteStripTables(report, t, positions, loads, result.perLoad, result.terms);
}

void WriteSokujiDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result)
{
    // The three header rows grow side by side. Each pass of the loop adds one cell to each of
    // them, so all end at 3 + 6 + 1 = 10 cells.
    std::vector<ReportArg> first = {"着目点", "検討", "ｘ"}, second = {"", "位置", ""},
                           units = {"", out1::unitM, out1::unitM};
    for (int k = 1; k <= 6; ++k) {
        first.push_back(SymbolCell("chinkaep", k, "@l/2"));
        second.push_back("");
        units.push_back("");
    }
    first.push_back("即時沈下量");
    second.push_back("");
    units.push_back(out1::unitMm);
    // The widths 11, 18, 10, 12, 10, 12 repeat those of the symbols chinkaep1 to chinkaep6; change
    // them together so that the figures keep fitting their columns.
    const StripTable t = {
        "即時沈下量",
        "　　Ｈ@_{n}　　　　 ＝",
        8,
        10,
        {7, 8, 9, 11, 18, 10, 12, 10, 12, 12},
        3,
        {{C::BORDER_TYPE_VERT, ReportArg(), first},
         {C::BORDER_TYPE_VERT, C::ALIGN_H_CENTER, second},
         {C::BORDER_TYPE_ALL, C::ALIGN_H_CENTER, units}},
        // Two header rows as the table is written; the first two cover the figures.
        {.Paging = C::PAGE_ALL, .Header = 2, .VSpace = 3, .Section = 1},
        6,
        true,
    };
    WriteStripTables(report, t, positions, loads, result.perLoad, result.terms);
}

// Kind 1 selects the immediate settlement, any other value the lateral displacement. Unlike the
// strip tables, this reads the shared Inp01, Inp03 and Inp04 records rather than arguments.
void WritePointTotals(clsZVOut& report, int kind)
{
    const bool immediate = kind == 1;
    const char* title = immediate ? "即時沈下量" : "側方変位量";
    // Values entered directly have no calculation to show, so a title and a sentence saying so
    // replace the heading for the totals.
    if (immediate ? Inp01.inputSokuji : Inp01.inputSokuhou) {
        Title(report, title, 2);
        Line(report, std::string("　　　") + title + "は直接入力した値を用いるため、その計算は省略する。", 2);
    } else
        Line(report, "合計", 3);
    ChartArgs chart = Table(4, {8, 52, 14, 14});
    chart.Switch = C::CHART_TYPE_SEPA_CELL_EX;
    chart.Paging = C::PAGE_SEPA;
    chart.Header = 2;
    report.CreateChart(chart);
    Row(report, C::BORDER_TYPE_VERT, {"着目点", "名称", "検討位置", title});
    Row(report, C::BORDER_TYPE_ALL, {"", "", out1::unitM, out1::unitMm});
    for (int j = 1; j <= Positions(); ++j)
        Row(report, C::BORDER_TYPE_ALL,
            {Number(j), UnitKeta::CellText(TrimRight(Inp03.posName[j])), FF(Inp03.position[j], 3, 3),
             FF(out1::ToMm(immediate ? Inp03.sokujiChinka[j] : Inp03.sokuhouHeni[j]), 6, 1)},
            ReportArg{C::ALIGN_H_CENTER, C::ALIGN_H_LEFT, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER});
    report.WriteChart({.Leftmargin = 9, .Header = 2, .VSpace = 3, .Section = 1});
    // Computed totals are the engine's sums of the strip loads' values, each printed rounded once.
    if (!(immediate ? Inp01.inputSokuji : Inp01.inputSokuhou) && StripLoads(Inp04) >= 2)
        Line(report, std::string("　　　") + out1::kRoundedCellsNote, 3);
    report.LineSpaces(1);
    // The diagram is drawn first because WriteGrap places it by the name returned here.
    const std::string name = Danmenzu::DrawChinkaDiagram(report, kind, 100, 160);
    report.WriteGrap(name, {}, {}, {}, {}, figure::kDiagramFigureWidth);
}

} // namespace Sokuzichinka

namespace SokuhouHenni {

void WriteSokuhouDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result)
{
    const StripTable t = {
        "側方変位量の計算",
        "　　Ｈ@_{n}　　　 　＝",
        7,
        4,
        {20, 20, 20, 20},
        2,
        {{C::BORDER_TYPE_VERT, C::ALIGN_H_CENTER, {"着目点", "検討位置", "ｘ", "側方変位量"}},
         {C::BORDER_TYPE_ALL, C::ALIGN_H_CENTER, {"", out1::unitM, out1::unitM, out1::unitMm}}},
        {.Leftmargin = 9, .Paging = C::PAGE_ALL, .Header = 2, .VSpace = 3, .Section = 1},
        0,
        true,
    };
    WriteStripTables(report, t, positions, loads, result.perLoad, result.terms);
}

void WriteSokuhouDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result)
{
    // No position column here, so the cells come to 2 + 4 + 1 = 7, and one units row under the
    // symbols is enough.
    std::vector<ReportArg> first = {"着目点", "ｘ"}, units = {"", out1::unitM};
    for (int k = 1; k <= 4; ++k) {
        first.push_back(SymbolCell("sokuhouep", k, "@/2"));
        units.push_back("");
    }
    first.push_back("側方変位量");
    units.push_back(out1::unitMm);
    // The four widths of 17 repeat those of the symbols sokuhouep1 to sokuhouep4.
    const StripTable t = {
        "側方変位量",
        "　　Ｈ@_{n}　　　 　＝",
        7,
        7,
        {8, 10, 17, 17, 17, 17, 12},
        2,
        {{C::BORDER_TYPE_VERT, ReportArg(), first}, {C::BORDER_TYPE_ALL, C::ALIGN_H_CENTER, units}},
        {.Leftmargin = 6, .Paging = C::PAGE_ALL, .Header = 2, .VSpace = 3, .Section = 1},
        4,
        false,
    };
    WriteStripTables(report, t, positions, loads, result.perLoad, result.terms);
}

} // namespace SokuhouHenni

namespace ChinkaSyukei_Chart {

// The verdict comes in through rigid and is not decided here; the numbers only have to print in
// agreement with it.
std::string SupportSentence(double largestMm, double limitMm, bool rigid)
{
    // Rounding keeps order, so a rigid verdict prints true at one decimal; a residual just above
    // the limit takes the decimals it needs to show that it is above (50.04 ＞ 50.00).
    int decimals = 1;
    // Compares the printed forms: 50.04 against 50 gives 50.0 and 50.0 at one decimal, so the loop
    // goes on to 50.04 and 50.00 and stops. The cap of 6 ends it for values that differ by less.
    while (!rigid && decimals < 6 &&
           !(text::ParseDouble(FF(largestMm, 0, decimals)) > text::ParseDouble(FF(limitMm, 0, decimals))))
        ++decimals;
    const std::string largest = FF(largestMm, 0, decimals) + " mm";
    const std::string limit = FF(limitMm, 0, decimals) + " mm";
    return rigid ? "最大残留沈下量 " + largest + " ≦ " + limit + " となり剛支持基礎とする。"
                 : "最大残留沈下量 " + largest + " ＞ " + limit + " となり柔支持基礎とする。";
}

void WriteChinkaSyukei(clsZVOut& report)
{
    Title(report, "地盤沈下量の集計", 2);
    ChartArgs chart = Table(8, {8, 52, 12, 12, 12, 12, 8, 8});
    chart.Leftmargin = 0;
    chart.Switch = C::CHART_TYPE_SEPA_CELL;
    chart.Paging = C::PAGE_SEPA;
    chart.Header = 2;
    report.CreateChart(chart);
    const std::string& mm = out1::unitMm;
    Row(report, C::BORDER_TYPE_VERT, {"着目点", "名称", "検討位置", "即時沈下量", "圧密沈下量", "残留沈下量", "許容値", "判定"});
    Row(report, C::BORDER_TYPE_ALL, {"", "", out1::unitM, mm, mm, mm, mm, ""});
    for (int j = 1; j <= Positions(); ++j) {
        // The sum is rounded once, not added from printed cells: 1.04 and 1.04 mm print as 1.0 and
        // 1.0, their residual as 2.1.
        const std::string residual = FF(out1::ToMm(Inp03.sokujiChinka[j] + Inp03.chinka[j]), 6, 1);
        // Judged on the printed values: one that rounds to the allowable value is not below it.
        const std::string allowable = FF(Inp01.residualAllow, 3, 1);
        // Strictly below: against 30.0, a residual of 29.96 prints 30.0 and fails, while 29.94
        // prints 29.9 and passes.
        const bool ok = text::ParseDouble(residual) < text::ParseDouble(allowable);
        Row(report, C::BORDER_TYPE_ALL,
            {Number(j), UnitKeta::CellText(TrimRight(Inp03.posName[j])), FF(Inp03.position[j], 3, 3),
             FF(out1::ToMm(Inp03.sokujiChinka[j]), 6, 1), FF(out1::ToMm(Inp03.chinka[j]), 6, 1), residual,
             allowable, ok ? "ＯＫ" : "ＮＧ"},
            ReportArg{C::ALIGN_H_CENTER, C::ALIGN_H_LEFT, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER,
                      C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER});
    }
    report.WriteChart({.Leftmargin = 2, .sScale = 0.8, .Paging = C::PAGE_SEPA, .Header = 2, .Section = 1});
    // Needs no condition, since each residual is a sum of two separately rounded cells.
    Line(report, std::string("　") + out1::kRoundedCellsNote, 3);
    report.LineSpaces(1);
    // The support verdict uses rigidResidual, a different limit from the residualAllow of the
    // rows, and counts equality as rigid. The largest residual and the verdict are read from out1,
    // so they must be set before this call.
    Line(report, SupportSentence(out1::maxResidualMm, Inp01.rigidResidual, out1::isRigidSupport), 2);
    report.LineSpaces(1);
    const std::string name = Danmenzu::DrawChinkaDiagram(report, 3, 100, 160);
    report.WriteGrap(name, {}, {}, {}, {}, figure::kDiagramFigureWidth);
}

} // namespace ChinkaSyukei_Chart
