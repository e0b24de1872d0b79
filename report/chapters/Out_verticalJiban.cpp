// The subgrade-reaction basis of the longitudinal chapter: the converted deformation modulus with
// its layer tables, the k_v and k_s theory and the lists of the coefficients.
#include "report/chapters/Out_vertical.h"

#include "report/chapters/TateBasisText.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// Rows of every table of this file: centred cells, no spans, no paging group.
void Row(clsZVOut& zv, int borderType, std::vector<ReportArg> cells)
{
    // The alignment list takes its length from the cells, so one helper serves tables of three,
    // four and seven columns. It has to be built before the next line moves the cells away.
    const std::vector<ReportArg> align(cells.size(), ReportArg(C::ALIGN_H_CENTER));
    zv.CreateRowData(borderType, false, {}, ReportArg(align), ReportArg(std::move(cells)));
}

// Holds only the look the tables share. Callers that need paging or header rows set those fields
// on the returned value before CreateChart.
ChartArgs TableArgs(int columns, ReportArg widths)
{
    return {.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
            .CellBorder = 0.4, .ColNum = columns, .ColWidth = std::move(widths), .Switch = 4};
}

// The thinnest base slab over the sections the axis blocks use, as the calculation takes it
// (zeros included); 9999.9 when no block names a section.
double MinBaseSlab()
{
    // The result is the reference that WriteEomTable subtracts from each block's own slab. With
    // slabs of 0.5, 0.4 and 0.6 it is 0.4, so the block with 0.6 counts as 0.2 thicker. A slab of
    // 0 is not skipped and then becomes the minimum.
    double least = 9999.9;
    // Spans and blocks count from 1, and the clamps keep both indices inside the fixed arrays
    // whatever counts were entered.
    for (int s = 1; s <= std::clamp(Inp05.spanCount, 0, rpt::kSpans); ++s)
        for (int b = 1; b <= std::clamp(Inp05.blockCount[s], 0, rpt::kBlocks); ++b)
            if (const int k = SectionOf(s, b))
                least = std::min(least, Inp07.page[k][2].bottomSlab);
    return least;
}

// Explains the Ｌ column, so it follows only the computed table; the table of entered values has no
// such column. The leading full-width spaces push the text to the right.
void NoteLine(clsZVOut& zv)
{
    zv.TextWriteEx("　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　　Ｌ：底版の幅", {}, {}, {},
                   {}, 9, 0.9, 3);
}

std::string BlockCell(int s, int b)
{
    return std::to_string(s) + "－" + std::to_string(b);
}

std::string PositionCell(const TateValSpanRecord& blocks, int b)
{
    return FormatFixed(blocks.blockStart[b], 3, 3) + "～" + FormatFixed(blocks.blockEnd[b], 3, 3);
}

// The two captions differ in their leading spaces so that both come to five full-width characters
// and end at the same place.
void CaptionLine(clsZVOut& zv, bool isNormal)
{
    Line(zv, isNormal ? "　　　常時" : "　　地震時");
}

} // namespace

namespace Out_vertical {

void WriteEomTheory(clsZVOut& report)
{
    Title(report, "地盤反力係数", 2);
    Title(report, "地盤の変形係数", 3);
    Line(report, "　　　多層地盤の換算変形係数Ｅ@_{om}は、下式で算出する。");
    report.LineSpaces(1);
    Line(report, "      Ｂ≠Ｌの場合");
    // This form cannot serve a square loaded area: with Ｂ＝Ｌ every logarithm is log 1 = 0 and the
    // fraction becomes 0/0. That is why a second equation follows for that case.
    Equation(report, "　　Ｅ_{om}＝@frac{log@frac{(Ｂ＋2ｈ_{n}･tanθ)･Ｌ}{(Ｌ＋2ｈ_{n}･tanθ)･Ｂ}}{∑@frac{1}{Ｅ_{i}}log@frac{("
                     "Ｂ＋2ｈ_{i}･tanθ)(Ｌ＋2ｈ_{i－1}･tanθ)}{(Ｌ＋2ｈ_{i}･tanθ)(Ｂ＋2ｈ_{i－1}･tanθ)}}");
    report.LineSpaces(1);
    Line(report, "      Ｂ＝Ｌの場合");
    Equation(report,
             "　　　 Ｅ_{om}＝@frac{－@frac{1}{Ｂ＋2ｈ_{n}･tanθ}＋@frac{1}{Ｂ}}{∑@frac{1}{Ｅ_{i}}@(－@frac{1}{Ｂ＋2h_{i}･"
             "tanθ}＋@frac{1}{Ｂ＋2ｈ_{ｉ－1}･tanθ}@)}",
             2);
    report.LineSpaces(1);
    Line(report, "　　　ここに、");
    Line(report, "　　　　　　 Ｅ@_{om}　：地盤の変化を考慮に入れた換算変形係数 " + out1::unitPressure);
    Line(report, "　　　　　　 Ｂ@_{  }　：載荷幅 " + out1::unitM);
    Line(report, "　　　　　　 Ｌ@_{  }　：載荷奥行 " + out1::unitM);
    // This is the depth as entered. WriteEomTable prints its own ｈ_n for each block, summed from
    // the layer rows.
    Line(report, "　　　　　　 ｈ@_{ n}　：影響を調べなければならない深さで、載荷幅の3倍以上とする。 (= " +
                     FormatFixed(Inp02.depthTate, 1, 3) + " m)");
    Line(report, "　　　　　　 Ｅ@_{ i}　：細分した第ｉ番目の層の変形係数 " + out1::unitPressure);
    // The angle is fixed text and not read from the input, so it must be kept in step with the
    // calculation by hand.
    Line(report, "　　　　　　 θ@_{  }　：荷重の分散角度 （= 30°）");
}

void WriteKvTheory(clsZVOut& report)
{
    Title(report, "鉛直方向地盤反力係数", 3);
    Line(report, "　　　直接基礎及び浮き直接基礎の樋門の設計に用いる鉛直方向地盤反力係数は次式による。");
    // At Ｂ_v = 0.3 the bracket is 1 and ｋ_v equals ｋ_vo; wider foundations get less. For Ｂ_v = 4.8
    // the ratio is 16 and the factor 16^(－3/4) = 0.125.
    Equation(report, "　　ｋ_{v}＝ｋ_{vo}･(@frac{Ｂ_{v}}{0.3})^{－3/4}");
    Line(report, "　　　ここに、");
    Line(report, "　　　　　　 ｋ@_{v }　：鉛直方向地盤反力係数 " + out1::unitWeight);
    Line(report, "　　　　　　 ｋ@_{vo}　：直径30cmの剛体円盤による平板載荷試験の値に相当する鉛直方向地盤反力係数で、各種");
    Line(report, "　　　　　　 　@_{  }　 土質試験、調査により求めた変形係数から推定する場合は、次式により求める。");
    Equation(report, "　　　　 　 　　 _{ }ｋ_{vo}＝@frac{1}{0.3}･α･Ｅ_{om}", 2);
    Line(report, "　　　　　　 Ｂ@_{v }　：荷重作用方向に直交する基礎の換算載荷幅 " + out1::unitM);
    Line(report, "　　　　　　 Ｅ@_{om}　：地盤の変形係数 " + out1::unitPressure);
    Line(report, "　　　　　　 α@_{  }　：地盤反力係数の推定に用いる係数  (= " + FormatFixed(Inp01.alphaNormal, 1, 1) + ")");
    Line(report, "　　　　　　 Ａ@_{v }　：鉛直方向の載荷面積 " + out1::unitM2);
    Line(report, "　　　　　　 Ｄ@_{  }　：底版の幅 " + out1::unitM);
    Line(report, "　　　　　　 ｌ@_{  }　：函体のスパン長 " + out1::unitM);
    Line(report, "　　　　　　 β@_{  }　：函体の特性値 " + out1::unitPerM);
    Line(report, "　　　　　　 Ｅ･Ｉ：函体の曲げ剛性 " + out1::unitRigidity);
    // β contains ｋ_v, ｋ_v depends on Ｂ_v, and the table below picks Ｂ_v by β･l, so the three
    // quantities depend on one another.
    Equation(report, "　　　　 　 　　 _{ }β＝ ^{4}@sqrt{@frac{ｋ_{v}･Ｄ}{4Ｅ･Ｉ}}", 2);
    Line(report, "　　　　　　 基礎の換算載荷幅Ｂ@_{v}");

    // Each case takes a pair of rows: one with the drawing and vertical borders only, then an
    // empty one with all borders that closes it. Keep the pairs together when adding a case.
    report.CreateChart(TableArgs(3, {25, 15, 25}));
    const ReportArg ones = {1, 1, 1};
    Row(report, C::BORDER_TYPE_ALL, {"函体剛性の評価", "Ｂ@_{v}", "摘要"});
    report.ADDRowData({"剛体", "{@Grap=Egoutai.dxf;}@/2", "β･1≦1.5の場合"}, C::BORDER_TYPE_VERT, false, {}, {}, ones,
                      {2, 2, 2}, ones);
    Row(report, C::BORDER_TYPE_ALL, {"", "", ""});
    report.ADDRowData({"弾性体", "{@Grap=Edanseitai.dxf;}a/2", "β･1＞1.5の場合"}, C::BORDER_TYPE_VERT, false, {}, {},
                      ones, {2, 2, 2}, ones);
    Row(report, C::BORDER_TYPE_ALL, {"", "", ""});
    report.WriteChart({.Leftmargin = 8, .Header = 1, .VSpace = 3, .Section = 3});
}

void WriteKsTheory(clsZVOut& report)
{
    Title(report, "水平方向せん断地盤反力係数", 3);
    Line(report, "　　　直接基礎及び浮き直接基礎の樋門の設計に用いる水平方向せん断地盤反力係数は次式による。");
    Equation(report, "　　　ｋ_{s}＝λ･ｋ_{v}");
    Line(report, "　　　ここに、");
    Line(report, "　　　　　　 ｋ@_{s}　：水平せん断地盤反力係数 " + out1::unitWeight);
    Line(report, "　　　　　　 λ@_{ }　：鉛直方向地盤反力係数に対する水平方向せん断地盤反力係数の比");
    // λ comes from the input and is printed to three decimals. With λ = 0.333 and ｋ_v = 30000, ｋ_s
    // is 9990.
    Line(report, "　　　　　　 　@_{ }　 ＝" + FormatFixed(Inp01.ratioHV, 1, 3));
    Line(report, "　　　　　　 ｋ@_{v}　：鉛直方向地盤反力係数 " + out1::unitWeight);
    report.LineSpaces(1);
}

void WriteJibanReacList(clsZVOut& report, int& linesUsed)
{
    // Counts the blocks of all spans, which is the number of body rows in each of the two tables.
    int n = 0;
    for (int s = 1; s <= SpanCount(); ++s)
        n += BlockCount(s);
    Title(report, "地盤反力係数の一覧", 3);
    // The flag chooses the source: computed coefficients from Out05, or the values entered in
    // Inp09. The same test is repeated below so that both load cases use the same kind of table.
    if (!Inp01.inputTateVal) {
        WriteJibanReacCalcTable(report, true);
        NoteLine(report);
    } else {
        WriteJibanReacTable(report, true);
        report.LineSpaces(1);
    }
    // Estimates the room for both tables, each with n rows and three more lines, plus four lines
    // around them. With linesUsed = 10 and n = 5 that is 10 + 4 + 16 = 30. If the total exceeds a
    // page, the seismic table starts on a new one.
    if (linesUsed + 2 + 2 * (n + 3) > clsZVOut::PAGE_LINES)
        report.NewPage();
    if (!Inp01.inputTateVal) {
        WriteJibanReacCalcTable(report, false);
        NoteLine(report);
    } else {
        WriteJibanReacTable(report, false);
    }
}

void WriteJibanReacCalcTable(clsZVOut& report, bool isNormal)
{
    CaptionLine(report, isNormal);
    ChartArgs args = TableArgs(7, {14, 18, 13, 17, 17, 13, 13});
    args.Paging = 0;
    args.Header = 2;
    report.CreateChart(args);
    Row(report, C::BORDER_TYPE_VERT, {"スパン番号", "位置", "Ｌ", "ｋ@_{v}", "ｋ@_{s}", "ｋ@_{v}×Ｌ", "ｋ@_{s}×Ｌ"});
    Row(report, C::BORDER_TYPE_ALL, {"ブロック番号", out1::unitM, out1::unitM, out1::unitWeight, out1::unitWeight,
                                     out1::unitPressure, out1::unitPressure});
    for (int s = 1; s <= SpanCount(); ++s) {
        // The span record supplies only the block positions here; the coefficients come from
        // Out05.
        const TateValSpanRecord& blocks = isNormal ? Inp09.normal[s] : Inp09.seismic[s];
        for (int b = 1; b <= BlockCount(s); ++b) {
            const int k = SectionOf(s, b);
            // Entries 1 and 2 are ｋ_v and ｋ_s, and entries 3 and 4 are their products with Ｌ, so a
            // coefficient at i has its product at i + 2. Entry 0 is not read.
            const double(&coef)[5] = isNormal ? Out05.coefNormal[s][b] : Out05.coefSeismic[s][b];
            // (a pipe's width is its diameter, entered to 0.1 mm)
            const UnitKeta::Operand width = UnitKeta::Operand::Exact(k > 0 ? Inp07.page[k][3].footingWidth : 0, 3, 4);
            // k at the digits that make the printed k×L follow from k and L.
            auto kCell = [&](int i) {
                // The product is fixed first, at the two decimals its own column prints, because
                // the digits of k are chosen to match that text.
                const std::string product = FormatFixed(coef[i + 2], 8, 2);
                const std::vector<std::string> operands = UnitKeta::FollowingOperands(
                    {{coef[i], 4, 4}, width}, product, [](const std::vector<double>& v) { return v[0] * v[1]; });
                // Only the number of decimals is taken from the returned operand: "123.4567" has 8
                // characters with the dot at index 3, which gives 4. A text without a dot gives 0.
                // The coefficient is then formatted again to the column's width.
                const std::size_t dot = operands[0].find('.');
                return FormatFixed(coef[i], 10, dot == std::string::npos ? 0 : int(operands[0].size() - dot - 1));
            };
            // A block without a section shows the no-value mark for Ｌ, while its coefficients and
            // products are still printed as stored.
            Row(report, C::BORDER_TYPE_ALL,
                {BlockCell(s, b), PositionCell(blocks, b),
                 k > 0 ? UnitKeta::FormatExact(width.value, 3, 3, 4) : std::string(kNoValue), kCell(1), kCell(2),
                 FormatFixed(coef[3], 8, 2), FormatFixed(coef[4], 8, 2)});
        }
    }
    report.WriteChart({.Leftmargin = 1, .Header = 2, .VSpace = 3, .Section = 3});
}

void WriteJibanReacTable(clsZVOut& report, bool isNormal)
{
    CaptionLine(report, isNormal);
    ChartArgs args = TableArgs(4, {14, 18, 26, 26});
    args.Paging = 0;
    args.Header = 2;
    report.CreateChart(args);
    Row(report, C::BORDER_TYPE_VERT, {"スパン番号", "位置", "鉛直方向地盤反力係数", "水平せん断地盤反力係数"});
    // The unit is that of the ｋ×Ｌ columns in the computed table, not that of ｋ itself.
    Row(report, C::BORDER_TYPE_ALL, {"ブロック番号", out1::unitM, out1::unitPressure, out1::unitPressure});
    for (int s = 1; s <= SpanCount(); ++s) {
        const TateValSpanRecord& blocks = isNormal ? Inp09.normal[s] : Inp09.seismic[s];
        for (int b = 1; b <= BlockCount(s); ++b)
            Row(report, C::BORDER_TYPE_ALL,
                {BlockCell(s, b), PositionCell(blocks, b), FormatFixed(blocks.kVertical[b], 8, 2),
                 FormatFixed(blocks.kAxial[b], 8, 2)});
    }
    report.WriteChart({.Leftmargin = 1, .Header = 2, .VSpace = 3, .Section = 3});
}

} // namespace Out_vertical

namespace Out_vertical_sub {

void WriteEomTable(clsZVOut& report)
{
    // Taken once before the loops, since it is the same for every block.
    const double tMin = MinBaseSlab();
    const int layerCount = std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers);
    int remaining = clsZVOut::PAGE_LINES;
    for (int s = 1; s <= SpanCount(); ++s) {
        for (int b = 1; b <= BlockCount(s); ++b) {
            const int k = SectionOf(s, b);
            // The height is estimated from the total layer count, not from the rows the block
            // really gets, so it is known before the rows are built. Six layers reserve 17 lines.
            const int need = layerCount + 11;
            if (remaining - need < 0) {
                report.NewPage();
                remaining = clsZVOut::PAGE_LINES - need;
            } else {
                remaining -= need;
            }
            // Stays null for a block without a section. Such a block still gets its table, with no
            // extra slab thickness and with the no-value mark for Ｂ and Ｌ.
            const SectionPageRecord* page = k > 0 ? &Inp07.page[k][2] : nullptr;
            // From the block's bottom: the first layer less the block's extra slab thickness.
            const std::vector<out1::ModulusLayer> rows =
                out1::ModulusLayers(Inp02.depthTate, page ? page->bottomSlab - tMin : 0.0);
            // The sum of the listed thicknesses is printed both as ｈ_n and in the 合計 row, so the
            // two agree.
            double h = 0;
            for (const out1::ModulusLayer& r : rows)
                h += r.thickness;

            report.LineSpaces(1);
            Line(report, GetSpanCaption(s, b), 3);
            // The section's own span length has priority; when it is practically zero the block
            // length of the axis input is used.
            const double L = !page ? 0.0 : page->spanLength >= 1e-10 ? page->spanLength : Inp05.blockLength[s][b];
            Line(report, "　　Ｂ@_{ }　＝" + (page ? FormatFixed(page->footingWidth, 1, 3) : kNoValue) + out1::unitM, 3);
            Line(report, "　　Ｌ@_{ }　＝" + (page ? FormatFixed(L, 1, 3) : kNoValue) + out1::unitM, 3);
            Line(report, "　　ｈ@_{n}　＝" + FormatFixed(h, 1, 3) + out1::unitM, 3);

            ChartArgs args = TableArgs(4, {10, 15, 15, 20});
            report.CreateChart(args);
            Row(report, C::BORDER_TYPE_VERT, {"層", "層厚", "深度", "Ｅ@_{i}"});
            Row(report, C::BORDER_TYPE_ALL, {"", out1::unitM, out1::unitM, out1::unitPressure});
            int number = 0;
            // The printed number counts the rows from 1, while r.layer finds the modulus in the
            // input. The two need not be equal, so do not swap them.
            for (const out1::ModulusLayer& r : rows)
                Row(report, C::BORDER_TYPE_ALL,
                    {std::to_string(++number), FormatFixed(r.thickness, 3, 3), FormatFixed(r.bottom, 3, 3),
                     FormatFixed(Inp02.eTate[r.layer], 6, 2)});
            Row(report, C::BORDER_TYPE_ALL, {"合計", FormatFixed(h, 3, 3), "", ""});
            report.WriteChart({.Leftmargin = 6, .Paging = 1, .Header = 2, .VSpace = 3, .Section = 2});
            // The depths and 合計 are sums of the thicknesses as the calculation took them.
            if (rows.size() >= 2)
                Line(report, std::string("　　") + out1::kRoundedCellsNote, 3);

            report.LineSpaces(1);
            // Read from the calculation results, not worked out again from the rows above.
            Line(report, "　　Ｅ@_{om}　＝" + FormatFixed(Out05.modulusEom[s][b], 1, 3) + out1::unitPressure, 3);
            report.LineSpaces(1);
        }
    }
}

} // namespace Out_vertical_sub
