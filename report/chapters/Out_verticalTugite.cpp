// The joint springs of the longitudinal chapter: the joint type, the formulas with their legend,
// drawing and input table, and the table of the spring constants of every joint.
#include "report/chapters/Out_vertical.h"

#include "platform/text/Cp932.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// These numbers are the codes found in Inp11.jointType, and the switch in WriteTugiteSection
// compares them directly, so a new type needs a number that agrees with the input data.
enum JointType { kSteelBellows = 1, kRubberBellows = 2, kCollar = 3, kFlexible = 4, kPreRubber = 5, kDuctile = 6 };

// The joint type the springs were computed and the joint input was read for.
int JointTypeUsed()
{
    return Inp11.jointType;
}

// The lead must end with the opening bracket, because the unit added here brings just the closing
// one.
std::string MomentUnit(const char* lead)
{
    return std::string(lead) + (Inp01.unitSI ? "kN･m/rad)" : "tf･m/rad)");
}

// Height and width equal the extent StaticFigures gives the drawing of the same name, for example
// 55 by 100 for steelbr.dxf. A change of extent there has to be carried over here.
struct Drawing {
    const char* file;
    // The left value is a minimum, since WriteFormula moves the drawing further right when the
    // legend needs the room.
    int top, left, height, width;
};

// What differs between the joint types. WriteFormula holds the shared layout, so a joint type with
// a formula supplies one of these and no layout code.
struct Formula {
    std::vector<std::string> equations;
    std::vector<std::string> legend;
    Drawing drawing;
    // Lines taken by the block without its input table, kept by hand. Adding an equation or a
    // legend line means raising it, or the page check in WriteTugiteSection counts too few lines.
    int fixedLines;
    // Writes the joint input belonging to the formula; not called when the springs were entered
    // directly.
    void (*table)(clsZVOut&);
};

// Millimetres from the body's left edge to the end of a legend line of section 3: its margin and
// text in half-width columns of the 10 pt body (a full-width character takes two), sub- and
// superscripts counted as full characters.
double LegendLineEnd(const clsZVOut& zv, const std::string& line)
{
    // A 10 pt character is 10 × 25.4 / 72 = 3.53 mm wide, so a half-width column is 1.76 mm.
    constexpr double kColumnMm = 10 * 25.4 / 72 / 2;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Drops the three characters that open a sub- or superscript: two here and one by the
        // loop's own step. The text inside stays and its closing brace is dropped below.
        if (line.compare(i, 3, "@_{") == 0 || line.compare(i, 3, "@^{") == 0)
            i += 2;
        else if (line[i] != '}')
            plain += line[i];
    }
    // In CP932 a full-width character takes two bytes and a half-width one takes one, so the byte
    // count is the column count. The line for ｔ in the steel bellows legend has 7 full-width and 5
    // half-width characters: 19 columns, or about 33.5 mm past the margin.
    return (zv.RetSectionNum(3) + static_cast<double>(text::Cp932(plain).size())) * kColumnMm;
}

// Returns the number of lines used, from which WriteTugiteSection decides whether the spring table
// still fits on the page.
int WriteFormula(clsZVOut& zv, const Formula& f)
{
    Line(zv, "　　計算式", 2);
    for (const std::string& e : f.equations)
        Equation(zv, e, 3);
    Line(zv, "　　ここに、", 1);
    // The drawing beside the legend starts a little right of its longest line.
    double left = f.drawing.left;
    for (const std::string& l : f.legend) {
        Line(zv, l, 3);
        // Keeps a gap of 2 mm and rounds up to a whole millimetre, so the result never falls short
        // of the gap.
        left = std::max(left, std::ceil(LegendLineEnd(zv, l) + 2));
    }
    // Has to follow the loop, because the left edge is known once every legend line has been
    // measured.
    zv.WriteGrap(f.drawing.file, f.drawing.top, left, {}, f.drawing.height, f.drawing.width);
    if (Inp01.inputTugite)
        return f.fixedLines;
    zv.LineSpaces(1);
    f.table(zv);
    // The 3 is the blank line and the two header rows of JointTable, followed by one row per
    // joint. Steel bellows with 4 joints give 22 + 3 + 4 = 29.
    return f.fixedLines + 3 + JointCount();
}

// Input tables: header rows of symbols and units, then one row per joint.
void JointTable(clsZVOut& zv, ReportArg widths, std::vector<ReportArg> symbols, std::vector<ReportArg> units,
                const std::function<std::vector<ReportArg>(int)>& values)
{
    // One more than the symbols, for the joint position put in front. The widths passed in must
    // already include that column: six symbols need seven widths.
    const std::size_t columns = symbols.size() + 1;
    // Header = 2 stands for the symbol row and the unit row below, so it must change together with
    // them.
    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                    .CellBorder = 0.4, .ColNum = static_cast<int>(columns), .ColWidth = std::move(widths), .Switch = 4,
                    .Paging = C::PAGE_SEPA, .Header = 2});
    const ReportArg align(std::vector<ReportArg>(columns, ReportArg(C::ALIGN_H_CENTER)));
    symbols.insert(symbols.begin(), "継手位置");
    units.insert(units.begin(), "");
    zv.CreateRowData(C::BORDER_TYPE_VERT, false, {}, align, ReportArg(std::move(symbols)));
    zv.CreateRowData(C::BORDER_TYPE_ALL, false, {}, align, ReportArg(std::move(units)));
    for (int i = 1; i <= JointCount(); ++i) {
        std::vector<ReportArg> row = values(i);
        // A joint is named by the two neighbours it connects: joint 1 becomes "1～2". The spring
        // table shows the plain number instead.
        row.insert(row.begin(), std::to_string(i) + "～" + std::to_string(i + 1));
        zv.CreateRowData(C::BORDER_TYPE_ALL, false, {}, align, ReportArg(std::move(row)));
    }
    zv.WriteChart({.Leftmargin = 8, .Section = 2});
}

// A spring as the calculation takes it: a small one (a bending spring of 0.178) keeps its digits.
std::string Spring(double k)
{
    return UnitKeta::FormatSignificant(k, 8, 1, 3);
}

std::string M3(double v)
{
    return FormatFixed(v, 2, 3);
}

std::string Count(int n)
{
    return FormatFixed(n, 3, 0);
}

// The joints (by their numbers in the spring table) that `of` holds, as "1～3、5"; empty when none.
std::string JointList(const std::function<bool(int)>& of)
{
    std::string list;
    for (int i = 1; i <= JointCount(); ++i) {
        if (!of(i))
            continue;
        int last = i;
        // The bound is tested first, so the predicate is not asked about a number past the last
        // joint.
        while (last + 1 <= JointCount() && of(last + 1))
            ++last;
        // A run of two is also written as a range. For joints 1, 2, 3 and 5 the first pass adds
        // "1～3" and a later one adds "、5".
        list += (list.empty() ? "" : "、") + std::to_string(i) + (last > i ? "～" + std::to_string(last) : "");
        // Continues after the run; without this its members would be listed again as shorter runs.
        i = last;
    }
    return list;
}

// The joints without any spring.
std::string FreeJoints()
{
    return JointList([](int j) {
        // Elements 1 to 3 are the axial, shear and rotational springs. The initial angle in
        // element 4 does not count, so a joint with an angle but no springs is still free.
        const double(&k)[5] = Inp11.spring[j];
        return k[1] == 0.0 && k[2] == 0.0 && k[3] == 0.0;
    });
}

// Ends the sentence that the line before it leaves open at a comma, so it cannot stand alone.
constexpr const char* kFreeLine = "Ｋ@_{F}＝Ｋ@_{S}＝Ｋ@_{M}＝0（自由）として計算しています。";

// Why the joints whose springs are not the table's have the springs they have, each reason once.
void WriteTableSpringReasons(clsZVOut& report)
{
    const std::string diameter = "呼び径 φ" + std::to_string(Inp01.dakuDiameter);
    // Builds the test for one source code. The code is captured by value because the returned
    // lambda outlives the call that made it.
    const auto with = [](int source) { return [source](int j) { return Inp11.springSource[j] == source; }; };
    // Without recorded sources, zero springs are the sole sign of a gap in the table. Joints with
    // other values cannot be told apart and go unmentioned.
    if (!Inp11.hasSpringSources) {
        // (a file without the sources: the joints left free are named as the table's gaps)
        if (const std::string free = FreeJoints(); !free.empty()) {
            Line(report, "継手 " + free + " は、" + diameter + " のバネ定数を継手の表から得られないため、", 3);
            Line(report, kFreeLine, 3);
        }
        return;
    }
    // Source 1: the table has no value for this diameter. An empty list means no joint has this
    // reason, and its sentence is left out.
    if (const std::string joints = JointList(with(1)); !joints.empty()) {
        Line(report, "継手 " + joints + " は、" + diameter + " のバネ定数を継手の表から得られないため、", 3);
        Line(report, kFreeLine, 3);
    }
    // Source 2: the sections on both sides are not pipes, so the table is not applied and the
    // joint is left free.
    if (const std::string joints = JointList(with(2)); !joints.empty()) {
        Line(report, "継手 " + joints + " は、両側が管の断面でないため継手の表のバネ定数を用いず、", 3);
        Line(report, kFreeLine, 3);
    }
    // Source 3: the joint does have springs, but not ones made from the table, so the text points
    // to the values below instead of calling it free.
    if (const std::string joints = JointList(with(3)); !joints.empty()) {
        Line(report, "継手 " + joints + " は、継手の表から作成したバネ定数ではない下表の値で", 3);
        Line(report, "計算しています。", 3);
    }
}

} // namespace

namespace Out_vertical {

// Writes the joint type, then either the diameter with its remarks or the formula block, and ends
// with the spring table in both cases.
void WriteTugiteSection(clsZVOut& report)
{
    const int type = JointTypeUsed();
    Line(report, "　　継手の形式：" + Out_Sekkei::GetTugiteName(type), 2);
    // Ductile joints in input mode 0 are described by nominal diameter alone; in the other modes
    // they get the formula and table of dimensions.
    const bool byDiameter = type == kDuctile && Inp01.dakuInputMode == 0;
    // Springs entered directly were not taken from the table: no diameter stands above them.
    if (byDiameter && !Inp01.inputTugite) {
        Line(report, "呼び径 φ" + std::to_string(Inp01.dakuDiameter), 3);
        // The joints whose springs are not the table's are named with the reason: said here, not
        // left to a table of zeros or of other springs.
        WriteTableSpringReasons(report);
        report.LineSpaces(1);
    } else {
        // Stays at 1 for a type without a formula block.
        int lines = 1;
        switch (type) {
        case kSteelBellows: lines = WriteSteelBellowsFormula(report); break;
        case kRubberBellows: lines = WriteRubberBellowsFormula(report); break;
        case kCollar: lines = WriteCollarFormula(report); break;
        case kFlexible: lines = WriteFlexibleFormula(report); break;
        case kPreRubber: lines = WritePreRubberFormula(report); break;
        // A ductile joint by diameter arrives here when its springs were entered directly; it has
        // no formula to show.
        case kDuctile: lines = byDiameter ? 1 : WriteDuctileFormula(report); break;
        default: break;
        }
        // Sets aside SpanCount() + 3 lines for the spring table, whose header takes three. Steel
        // bellows with entered springs and 5 spans need 22 + 8 = 30 lines. An exact fit stays on
        // the page.
        if (clsZVOut::PAGE_LINES - lines - (SpanCount() + 3) < 0)
            report.NewPage();
        else
            report.LineSpaces(1);
    }
    WriteTugiteSpringTable(report);
}

void WriteTugiteSpringTable(clsZVOut& report)
{
    // Header = 3 matches the title, symbol and unit rows that follow.
    report.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 5, .ColWidth = {8, 20, 20, 20, 20}, .Switch = 4,
                        .Paging = C::PAGE_SEPA, .Header = 3});
    const ReportArg align = {1, 1, 1, 1, 1};
    report.CreateRowData(C::BORDER_TYPE_VERT, false, {}, align, {"継手", "軸方向", "せん断方向", "回転方向", "初期折れ角"});
    report.CreateRowData(C::BORDER_TYPE_VERT, false, {}, align, {"番号", "Ｋ@_{F}", "Ｋ@_{S}", "Ｋ@_{M}", " "});
    report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, align,
                         {"", out1::unitLineLoad, out1::unitLineLoad, Inp01.unitSI ? "(kN･m/rad)" : "(tf･m/rad)", "(°)"});
    for (int i = 1; i <= JointCount(); ++i) {
        // Elements 1 to 3 are Ｋ@_{F}, Ｋ@_{S} and Ｋ@_{M}, and element 4 is the initial angle in
        // degrees. Element 0 is not used here.
        const double(&k)[5] = Inp11.spring[i];
        report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, align,
                             {std::to_string(i), Spring(k[1]), Spring(k[2]), Spring(k[3]), FormatFixed(k[4], 2, 5)});
    }
    report.WriteChart({.Leftmargin = 8, .Section = 2});
}

// The equations are printed text; nothing is calculated from them here. They mark subscripts with
// a bare underscore, while legend lines use the @ form that LegendLineEnd recognises. A subscript
// holding just a blank keeps the colons aligned.
int WriteSteelBellowsFormula(clsZVOut& report)
{
    return WriteFormula(report, {{"　　　Ｋ_{F}＝@frac{2×Ｅ×Ｄ_{m}×ｔ^{3}}{3×(0.5×ｗ×Ｈ^{5})^{0.5}×ｍ}",
                                  "　　　Ｋ_{S}＝@frac{1.5×Ｋ_{F}×Ｄ_{m}^{2}}{Ｌ^{2}}",
                                  "　　　Ｋ_{M}＝@frac{π×Ｋ_{F}×Ｄ_{m}^{2}}{1.44×10^{3}}"},
                                 {"　　Ｋ@_{F}　：軸方向バネ定数" + out1::unitLineLoad,
                                  "　　Ｋ@_{S}　：せん断方向バネ定数" + out1::unitLineLoad,
                                  MomentUnit("　　Ｋ@_{M}　：回転方向バネ定数 ("),
                                  "　　Ｅ@_{ }　：鋼材のヤング率" + out1::unitPressure,
                                  "　　Ｄ@_{m}　：ベローズ部平均径 (m)", "　　ｔ@_{ }　：板厚 (m)", "　　ｍ@_{ }　：山の数",
                                  "　　ｗ@_{ }　：ベローズ山のピッチ (m)", "　　Ｈ@_{ }　：ベローズ山の高さ (m)",
                                  "　　Ｌ@_{ }　：継手部有効長さ (m)"},
                                 {"steelbr.dxf", 40, 80, 55, 100},
                                 22,
                                 WriteSteelBellowsTable});
}

// All three springs are divided by ｎ, so twice as many crests halve the printed stiffness.
int WriteRubberBellowsFormula(clsZVOut& report)
{
    return WriteFormula(report, {{"　　　Ｋ_{F}＝@frac{27.0×Ｄ^{1.15}}{ｎ}", "　　　Ｋ_{S}＝@frac{5.0×Ｄ^{1.17}}{ｎ}",
                                  "　　　Ｋ_{M}＝@frac{0.10×Ｄ^{3.13}}{ｎ}"},
                                 {"　　Ｋ@_{F}　：軸方向バネ定数" + out1::unitLineLoad,
                                  "　　Ｋ@_{S}　：せん断方向バネ定数" + out1::unitLineLoad,
                                  MomentUnit("　　Ｋ@_{M}　：回転方向バネ定数 ("), "　　Ｄ@_{ }　：継手呼び径 (m)",
                                  "　　ｎ@_{ }　：ベローズの山数"},
                                 {"gomubr.dxf", 25, 100, 47, 60},
                                 16,
                                 WriteRubberBellowsTable});
}

// Writes nothing and reports the same single line as a type without a formula.
int WriteCollarFormula(clsZVOut&)
{
    return 1;
}

int WriteFlexibleFormula(clsZVOut&)
{
    return 1;
}

// The rubber is a ring, so the inner opening is subtracted: with a = 2, b = 3, ao = 1.6 and bo =
// 2.6, the area in Ｋ_{F} is 6 - 4.16 = 1.84. Ｋ_{M} uses the second moment of the same ring, with a
// as the depth in bending.
int WritePreRubberFormula(clsZVOut& report)
{
    return WriteFormula(report, {{"　　　Ｋ_{F}＝Ｅ_{r}×@frac{(ａ×ｂ－ａ_{o}×ｂ_{o})}{ｔ}", "　　　Ｋ_{S}＝@frac{Ｇ×Ａ}{ｔ}",
                                  "　　　Ｋ_{M}＝@frac{Ｅ_{r}}{12}×@frac{ａ^{3}×ｂ－ａ_{o}^{3}×ｂ_{o}}{ｔ}"},
                                 {"　　Ｋ@_{F}@_{ }　     ：軸方向バネ定数" + out1::unitLineLoad,
                                  "　　Ｋ@_{S}@_{ }　     ：せん断方向バネ定数" + out1::unitLineLoad,
                                  MomentUnit("　　Ｋ@_{M}@_{ }　     ：回転方向バネ定数 ("),
                                  "　　Ｅ@_{r}@_{ }　     ：ゴム材の変形係数" + out1::unitPressure,
                                  "　　a,a@_{o},b,b@_{o}　：ゴム材の寸法 (m)",
                                  "　　Ｇ@_{ }@_{ }　     ：ゴム材のせん断弾性係数" + out1::unitPressure,
                                  "　　Ａ@_{ }@_{ }　     ：ゴム材の支圧面積 (m@^{2})",
                                  "　　ｔ@_{ }@_{ }　     ：ゴム材の厚さ (m)"},
                                 {"pregomu.dxf", 10, 85, 80, 100},
                                 19,
                                 WritePreRubberTable});
}

// Gives a formula for the shear spring alone. It is reached when the ductile joint is not
// described by diameter.
int WriteDuctileFormula(clsZVOut& report)
{
    return WriteFormula(report, {{"　　　Ｋ_{S}＝@frac{π×Ｄ×Ｘ×Ｅ_{d}}{6×Ｔ}"},
                                 {"　　Ｋ@_{S}　：せん断方向バネ定数" + out1::unitLineLoad, "　　Ｄ@_{ }　：呼び径 (m) ",
                                  "　　Ｘ@_{ }　：Ｘの寸法 (m)",
                                  "　　Ｅ@_{d}　：ダクタイル鋳鉄管のヤング率" + out1::unitPressure,
                                  "　　Ｔ@_{ }　：受け口管厚＋挿口管厚 (m)"},
                                 {"daku.dxf", 5, 90, 60, 60},
                                 12,
                                 WriteDuctileJointTable});
}

void WriteSteelBellowsTable(clsZVOut& report)
{
    // Symbols, units and the values returned below are matched by position, so a column has to be
    // added or moved in all three and in the widths.
    JointTable(report, {10, 10, 10, 10, 10, 10, 10}, {"Ｄ@_{m}", "ｔ", "ｍ", "ｗ", "Ｈ", "Ｌ"},
               {"(m)", "(m)", "", "(m)", "(m)", "(m)"}, [](int i) -> std::vector<ReportArg> {
                   const SteelBellowsRecord& j = Inp11.steelBellows[i];
                   return {M3(j.meanDiameter),      M3(j.plateThickness),    Count(j.corrugationCount),
                           M3(j.corrugationPitch), M3(j.corrugationHeight), M3(j.effectiveLength)};
               });
}

void WriteRubberBellowsTable(clsZVOut& report)
{
    JointTable(report, {10, 10, 10}, {"Ｄ", "ｎ"}, {"(m)", ""}, [](int i) -> std::vector<ReportArg> {
        const RubberBellowsRecord& j = Inp11.rubberBellows[i];
        return {M3(j.nominalDiameter), Count(j.corrugationCount)};
    });
}

void WritePreRubberTable(clsZVOut& report)
{
    // Outer and inner dimensions alternate here and in the values below. The area Ａ is printed
    // from its own input field, not worked out from the four dimensions.
    JointTable(report, {8, 8, 8, 8, 8, 12, 12, 12, 12}, {"ａ", "ａ@_{o}", "ｂ", "ｂ@_{o}", "Ｅ@_{r}", "Ｇ", "Ａ", "ｔ"},
               {"(m)", "(m)", "(m)", "(m)", out1::unitPressure, out1::unitPressure, "(m@^{2})", "(m)"},
               [](int i) -> std::vector<ReportArg> {
                   const PrestrainedRecord& j = Inp11.prestrained[i];
                   return {M3(j.dimA),
                           M3(j.dimAo),
                           M3(j.dimB),
                           M3(j.dimBo),
                           FormatFixed(j.deformationModulus, 4, 3),
                           FormatFixed(j.shearModulus, 4, 3),
                           M3(j.bearingArea),
                           M3(j.thickness)};
               });
}

void WriteDuctileJointTable(clsZVOut& report)
{
    // Ｔ is the sum of the socket and spigot walls, t1 + t2 in the drawing, held as one value in
    // the record.
    JointTable(report, {8, 15, 15, 15}, {"Ｄ", "Ｘ", "Ｔ"}, {"(m)", "(m)", "(m)"}, [](int i) -> std::vector<ReportArg> {
        const DuctileRecord& j = Inp11.ductile[i];
        return {M3(j.nominalDiameter), M3(j.xDimension), M3(j.wallThicknessSum)};
    });
}

} // namespace Out_vertical
