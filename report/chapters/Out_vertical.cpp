/*
 * Drives the longitudinal chapter and prints its basic equations. WriteTateChapter chooses the
 * rigid or flexible equations, then the subgrade-reaction derivation or a sentence saying why it
 * is omitted, then loads, springs and results. Sections written elsewhere arrive as callables in
 * TateSections. The choices come from shared input records such as Inp01, Inp08 and Inp10, which
 * must be filled beforehand. The count of used lines passes from the driver to WriteJibanReacList,
 * and one TateOutFiles object is shared by the force and stress sections. GetSpanCaption builds
 * block captions from the same records.
 */
#include "report/chapters/Out_vertical.h"

#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/TateBasisSections.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

namespace Out_vertical {

using namespace tatebasis;
using C = clsConstZVOut;

// Filled by position in the order TateSections declares. The first five members have the same
// type, so exchanging two of them compiles and silently prints sections under the wrong headings.
TateSections ReportSections()
{
    return {HakotaiS1::WriteSectionProperties,
            EnchokuGoutai::WriteKvDerivation,
            WriteLoadSection,
            WriteYaitaSection,
            WriteLoadCaseSection,
            WriteForceSection,
            WriteStressSection};
}

namespace {

// Calling an empty std::function throws std::bad_function_call; the test turns an unset entry into
// a section that writes nothing.
void Call(const std::function<void(clsZVOut&)>& section, clsZVOut& zv)
{
    if (section)
        section(zv);
}

} // namespace

void WriteTateChapter(clsZVOut& report)
{
    WriteTateChapter(report, ReportSections());
}

void WriteTateChapter(clsZVOut& report, const TateSections& sections)
{
    // Either function also writes the chapter heading, so exactly one of them must run, and first.
    if (out1::isRigidSupport)
        WriteBasicRigid(report);
    else
        WriteBasicFlexible(report);
    report.NewPage();

    int linesUsed = 0;
    // With coefficients typed in there is nothing to derive, so the theory, the E_om table, the
    // section properties and the k_v derivation all drop out together.
    if (!Inp01.inputTateVal) {
        WriteEomTheory(report);
        report.NewPage();
        Out_vertical_sub::WriteEomTable(report);
        report.NewPage();
        Call(sections.hakotai, report);
        report.NewPage();
        WriteKvTheory(report);
        report.NewPage();
        Call(sections.kvSection, report);
        report.NewPage();
        WriteKsTheory(report);
        // The k_s theory starts on a fresh page and counts as 9 lines; the short branch below
        // counts its title and sentence as 3. If either text changes length, its number has to
        // change too, because the list that follows plans its page from it.
        linesUsed = 9;
    } else {
        // (the section is there, saying why it has no derivation)
        Title(report, "地盤反力係数", 2);
        Line(report, "　　　地盤反力係数は直接入力した値を用いるため、その算定は省略する。");
        linesUsed = 3;
    }
    // linesUsed is taken by non-const reference, so it must be a variable; the driver doesn't read
    // it again.
    WriteJibanReacList(report, linesUsed);

    report.NewPage();
    Title(report, "荷重計算", 2);
    // One flag, the first of span 1 in ordinary case 1, decides for the whole section. Directly
    // entered coefficients rule the calculation out whatever the flag says.
    if (Inp08.loadN[1].span[1].autoFlag[1] && !Inp01.inputTateVal)
        Call(sections.load, report);
    else // (the section is there, saying why it has no calculation)
        Line(report, "　　　ケース１の荷重は荷重データの設定に入力した値を用いるため、荷重計算は省略する。");
    if (Inp10.pileCount > 0) {
        report.NewPage();
        Title(report, "矢板(杭)バネ定数", 2);
        Call(sections.yaita, report);
    }
    if (elsInp.spanCount > 1) {
        report.NewPage();
        Title(report, "継手部バネ定数", 2);
        WriteTugiteSection(report);
    }
    // Gets neither a page break nor a heading from the driver, unlike the spring sections above.
    Call(sections.loadCases, report);
    // Both print the result files: read once, when the first of them asks.
    Vertical_chart2::TateOutFiles results;
    // These two take a second argument and so can't go through Call; the empty test is repeated by
    // hand. Both receive the same object, so what the first has read is there for the second.
    if (sections.force)
        sections.force(report, results);
    if (sections.stress)
        sections.stress(report, results);
}

// ---- Basic equations ----

namespace {

void Symbol(clsZVOut& zv, const char* symbol, const std::string& unit)
{
    Line(zv, std::string("　　　　　　 ") + symbol + unit);
}

// One routine serves both supports so that the shared text stays identical. The flexible form
// subtracts the ground displacements w_g and u_g from the culvert's own w and u; the rigid form
// has k_v･w and k_s･u alone.
void WriteBasic(clsZVOut& zv, bool rigid)
{
    const bool flexible = !rigid;
    Title(zv, "本体縦方向の検討", 1);
    Title(zv, "基本式", 2);
    if (rigid) {
        Line(zv, "　　　函体縦方向の計算は、直接基礎において弾性床上の梁として計算する。");
        Equation(zv, "　　@frac{ＥＩ}{Ｂ}･@frac{ｄ^{4}ｗ}{ｄｘ^{4}}＋ｋ_{v}･ｗ＝ｑ");
        Equation(zv, "　　@frac{ＥＡ}{Ｕ}･@frac{ｄ^{2}ｕ}{ｄｘ^{2}}＋ｋ_{s}･ｕ＝ｐ");
    } else {
        Line(zv, "　　　函体縦方向の計算は、地盤変位を考慮した弾性床上の梁として計算する。");
        Equation(zv, "　　@frac{ＥＩ}{Ｂ}･@frac{ｄ^{4}ｗ}{ｄｘ^{4}}＋ｋ_{v}･(ｗ－ｗ_{g})＝ｑ");
        Equation(zv, "　　@frac{ＥＡ}{Ｕ}･@frac{ｄ^{2}ｕ}{ｄｘ^{2}}＋ｋ_{s}･(ｕ－ｕ_{g})＝ｐ");
    }
    Line(zv, "　　　ここに、");
    Symbol(zv, "ｗ@_{ }　：函体のたわみ ", out1::unitM);
    // w_g, and u_g further down, are explained only where the equations above contain them.
    if (flexible)
        Symbol(zv, "ｗ@_{g}　：地盤変位 ", out1::unitM);
    Symbol(zv, "ｋ@_{v}　：鉛直方向地盤反力係数 ", out1::unitWeight);
    Symbol(zv, "Ｂ@_{ }　：函体の幅 ", out1::unitM);
    Symbol(zv, "ＥＩ@_{ }：函体の剛性 ", out1::unitRigidity);
    Symbol(zv, "ｑ@_{ }　：函軸鉛直方向荷重 ", out1::unitPressure);
    Symbol(zv, "ｕ@_{ }　：函軸方向変位 ", out1::unitM);
    if (flexible)
        Symbol(zv, "ｕ@_{g}　：地盤変位 ", out1::unitM);
    Symbol(zv, "ｋ@_{s}　：水平方向せん断地盤反力係数 ", out1::unitWeight);
    Symbol(zv, "Ｕ@_{ }　：函体の周長 ", out1::unitM);
    Symbol(zv, "ＥＡ@_{ }：函体の函軸方向剛性 ", out1::unitForce);
    Symbol(zv, "ｐ@_{ }　：函軸方向荷重 ", out1::unitPressure);
    zv.LineSpaces(1);
    if (rigid) {
        zv.LineSpaces(1);
    } else {
        Line(zv, "　　　函軸鉛直方向荷重ｑには、土かぶり土重（鉛直土圧）は考慮しないものとする。");
        zv.LineSpaces(1);
    }
    Line(zv, "　　　１）計算に必要な諸条件");
    Line(zv, rigid ? "　　　　　直接基礎の本体の縦方向の計算に必要な諸条件を以下に示す。その適用は一般に表1の通りである。"
                   : "　　　　　柔構造樋門の本体の縦方向の計算に必要な諸条件を以下に示す。その適用は一般に表1の通りである。");
    // The circled numbers run on from this list into the one chosen below: ① to ④ are common, then
    // ⑤ to ⑧ for rigid or ⑤ to ⑩ for flexible. Table 1 refers to conditions by these numbers, so
    // inserting or moving one means changing the table cells as well.
    static const char* const kCommon[] = {
        "　　　　　　①　函体諸元（スパン割、断面諸元）",
        "　　　　　　②　スパンの結合条件（継手の変形特性）",
        "　　　　　　③　境界条件（樋門本体の左端、右端の支持条件）",
        "　　　　　　④　鉛直方向地盤反力係数・水平方向せん断地盤反力係数",
    };
    // A string without a circled number continues the item before it, so these five strings hold
    // four conditions.
    static const char* const kRigid[] = {
        "　　　　　　⑤　鉛直土圧（自動車荷重を含む場合がある）",
        "　　　　　　⑥　その他の外力（函体・門柱等の自重、土重、水重、土圧等）",
        "　　　　　　⑦　しゃ水鋼矢板等の影響（鋼矢板と函体との結合条件、鋼矢板諸元、鋼矢板に作用する",
        "　　　　　　　　正負の周囲摩擦力の影響等）",
        "　　　　　　⑧　緊張材の影響（緊張材の諸元、配置、緊張力、各種ロス等）",
    };
    static const char* const kFlexible[] = {
        "　　　　　　⑤　キャンバー量の函軸方向分布",
        "　　　　　　⑥　地盤変位の影響（基礎地盤の沈下量及び側方変位量の函軸方向分布）",
        "　　　　　　⑦　その他の外力（函体・門柱等の自重、土重、水重、土圧等）",
        "　　　　　　⑧　初期折れ角（キャンバー盛土施工時の継手部設置角）",
        "　　　　　　⑨　しゃ水鋼矢板等の影響（鋼矢板と函体との結合条件、鋼矢板諸元、鋼矢板に作用する",
        "　　　　　　　　正負の周囲摩擦力の影響等）",
        "　　　　　　⑩　緊張材の影響（緊張材の諸元、配置、緊張力、各種ロス等）",
    };
    for (const char* l : kCommon)
        Line(zv, l);
    if (rigid)
        for (const char* l : kRigid)
            Line(zv, l);
    else
        for (const char* l : kFlexible)
            Line(zv, l);
    zv.LineSpaces(1);
    Line(zv, rigid ? "　　　　　　表1　剛支持樋門の本体の縦方向の設計に必要な条件量"
                   : "　　　　　　表1　柔構造樋門の本体の縦方向の設計に必要な条件量");

    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                    .CellBorder = 0.4, .ColNum = 3, .ColWidth = {30, 35, 22}, .Switch = 4, .Section = 1});
    const ReportArg centred = {C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER};
    const ReportArg middle = {C::ALIGN_V_CENTER, C::ALIGN_V_CENTER, C::ALIGN_V_CENTER};
    // The first heading is two rows high and the second covers two columns, which is why the next
    // row starts with an empty cell and supplies the two subheadings.
    zv.ADDRowData({"基　本　式", "考慮すべき条件", ""}, C::BORDER_TYPE_SEPA, false, {1, 4, 4}, {1, 2, 0}, centred,
                  {2, 0, 0}, middle);
    zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred, {"", "一般に考慮", "必要に応じて考慮"});
    if (rigid) {
        zv.ADDRowData({"弾性床上の梁", "①  ②  ③  ④  ⑤  ⑥", "⑦  ⑧"}, C::BORDER_TYPE_SEPA, false, {1, 3, 5}, {},
                      centred, {2, 2, 2}, middle);
        zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred, {"", "", ""});
    } else {
        // The name of the equation is too long for one line, so its cell has no row span and the
        // text continues in the next row. The two condition cells do span both rows and are left
        // empty there; in the rigid table all three span.
        zv.ADDRowData({"地盤変位の影響を考慮した", "①  ②  ③  ④  ⑥  ⑦  ⑨", "⑤  ⑧  ⑩"}, C::BORDER_TYPE_SEPA, false,
                      {1, 3, 5}, {}, centred, {0, 2, 2}, middle);
        zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred, {"弾性床上の梁", "", ""});
    }
    zv.WriteChart({.Leftmargin = 3, .Section = 1});
}

} // namespace

void WriteBasicRigid(clsZVOut& report)
{
    WriteBasic(report, true);
}

void WriteBasicFlexible(clsZVOut& report)
{
    WriteBasic(report, false);
}

} // namespace Out_vertical

namespace Out_vertical_sub {

std::string GetSpanCaption(int span, int block)
{
    std::string caption = "スパン " + std::to_string(span) + " - " + std::to_string(block);
    // The span indexes spanName below, so a number outside 1 to kSpans gets the bare caption
    // instead of an out-of-range read.
    if (span < 1 || span > rpt::kSpans)
        return caption;
    std::string name = UnitKeta::CellText(tatebasis::TrimRight(Inp05.spanName[span]));
    if (!name.empty()) {
        name = "　" + name;
        const int k = tatebasis::SectionOf(span, block);
        const std::string section = k > 0 ? UnitKeta::CellText(tatebasis::TrimRight(Inp07.page[k][2].name)) : std::string();
        if (!section.empty())
            name += " ( " + section + " )";
    }
    return caption + name;
}

} // namespace Out_vertical_sub
