#include "report/chapters/Out_Sekkei.h"

#include "report/chapters/InputText.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"

#include <string>
#include <utility>
#include <vector>

using namespace inputtext;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// Labels and their blanks fill 30 columns, so the values of a group stand in one column.
std::string Blanks(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string Wide(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "　";
    return s;
}

enum CulvertType { kOneCell = 1, kTwoCell = 2, kConcretePipe = 3, kSteelPipe = 4, kDuctilePipe = 5 };

// The inner section after the label's blanks; empty for a type without one.
std::string InnerSection()
{
    const std::string d0 = FormatFixed(Inp05.innerWidth, 1, 3);
    const std::string d1 = FormatFixed(Inp05.innerWidth2, 1, 3);
    const std::string d2 = FormatFixed(Inp05.innerHeight, 1, 3);
    const std::string d3 = FormatFixed(out1::ToMm(Inp05.innerDiameter), 4, 1);
    const std::string d4 = FormatFixed(out1::ToMm(Inp05.outerDiameter), 4, 1);
    switch (Inp01.culvertType) {
    case kOneCell: return d0 + "×" + d2 + " m";
    case kTwoCell: return "(" + d0 + "＋" + d1 + ")" + "×" + d2 + " m";
    case kConcretePipe: return "φ@_{  }＝" + d4 + " mm";
    case kSteelPipe:
    case kDuctilePipe: return "φ@_{  }＝" + d3 + " mm";
    default: return "";
    }
}

void WriteStructure(clsZVOut& zv)
{
    Title(zv, "構造形式", 2);
    Line(zv, "断面構造形式" + Wide(6) + Blanks(6) + Out_Sekkei::GetKeijyoName(), 3);
    Line(zv, "樋門長" + Wide(4) + Blanks(12) + Wide(2) + Out_Sekkei::FormatDecimals(Out_Sekkei::GetTotalLength(), 3) + " m",
         3);
    const std::string inner = InnerSection();
    if (Inp01.culvertType > 0 && Inp05.spanCount > 0 && !Inp01.inputTateVal && !inner.empty())
        Line(zv, "内空断面" + Blanks(22) + inner, 3);
    if (elsInp.spanCount > 1)
        Line(zv, "継手形式" + Wide(5) + Blanks(2) + Wide(1) + Blanks(8) + Out_Sekkei::GetTugiteName(), 3);
}

void WriteUnitWeights(clsZVOut& zv)
{
    Title(zv, "単位体積重量", 2);
    const int type = Inp01.culvertType;
    struct Material {
        const char* name;
        double value;
        bool shown;
    };
    const Material materials[] = {
        {"鉄筋コンクリート", Inp01.unitWeightRC, true},
        {"鋼", Inp01.unitWeightSteel, type == kSteelPipe},
        {"ダクタイル", Inp01.unitWeightDuctile, type == kDuctilePipe},
        {"モルタル", Inp01.unitWeightMortar, type == kDuctilePipe},
        {"水", Inp01.unitWeightWater, true},
        {"雪", Inp01.unitWeightSnow, Inp01.snowDepth > 0},
    };
    zv.CreateChart(Table(10, {25, 30}));
    Row(zv, C::BORDER_TYPE_VERT, {"材料名", "単位体積重量"});
    Row(zv, C::BORDER_TYPE_ALL, {"", out1::unitWeight});
    for (const Material& m : materials)
        if (m.shown)
            Row(zv, C::BORDER_TYPE_ALL, {m.name, FormatFixed(m.value, 3, 2)}, {C::ALIGN_H_LEFT, C::ALIGN_H_CENTER});
    zv.WriteChart({.Leftmargin = 3, .Section = 2});
    zv.LineSpaces(1);
}

void WriteAllowableStresses(clsZVOut& zv)
{
    Title(zv, "許容応力度", 2);
    // The symbols of the stress-check section.
    const std::string unit = " " + out1::unitStress;
    Line(zv, "コンクリート許容圧縮応力度" + Blanks(4) + " σ@_{ca} ＝ " + FormatFixed(Inp01.allowConcComp, 0, 1) + unit, 3);
    Line(zv, "コンクリート許容せん断応力度" + Blanks(2) + " τ@_{ma} ＝ " + FormatFixed(Inp01.allowConcShear, 0, 2) + unit,
         3);
    Line(zv, "鉄筋許容曲げ引張応力度（常時）" + std::string(" σ@_{sa} ＝ ") + FormatFixed(Inp01.allowRebarNormal, 0, 1) + unit,
         3);
    Line(zv, Wide(10) + "（地震時）" + " σ@_{sa} ＝ " + FormatFixed(Inp01.allowRebarSeismic, 0, 1) + unit, 3);
}

void WriteConstants(clsZVOut& zv)
{
    Title(zv, "その他", 2);
    const int type = Inp01.culvertType;
    // Moduli are printed as mantissas of the powers of ten that the unit texts carry.
    const double f = Inp01.unitSI ? 1e-5 : 1e-6;
    struct Constant {
        bool shown;
        std::string label;
        int blanks;
        const char* symbol;
        std::string value;
    };
    const Constant constants[] = {
        {true, "ヤング係数比", 18, "　n@_{  } ＝ ", FormatFixed(Inp01.youngRatio, 0, 0)},
        {true, "コンクリートの弾性係数", 8, "　E@_{k } ＝ ",
         FormatFixed(Inp01.youngConcrete * f * 10, 0, 2) + "×" + out1::unitModulusE4},
        {type == kSteelPipe, "鋼の弾性係数" + Blanks(10), 8, "　E@_{s } ＝ ",
         FormatFixed(Inp01.youngSteel * f, 0, 2) + "×" + out1::unitModulusE5},
        {type == kDuctilePipe, "ダクタイルの弾性係数" + Blanks(2), 8, "　E@_{d } ＝ ",
         FormatFixed(Inp01.youngDuctile * f, 0, 2) + "×" + out1::unitModulusE5},
        {true, "地盤のポアソン比" + Blanks(2), 12, " ν@_{  } ＝ ", FormatFixed(Inp01.poissonSoil, 0, 2)},
        {type == kSteelPipe, "鋼のポアソン比" + Blanks(4), 12, " ν@_{s } ＝ ", FormatFixed(Inp01.poissonSteel, 0, 2)},
        {type == kDuctilePipe, "ダクタイルのポアソン比" + Blanks(4), 4, " ν@_{d } ＝ ",
         FormatFixed(Inp01.poissonDuctile, 0, 2)},
    };
    for (const Constant& c : constants)
        if (c.shown)
            Line(zv, c.label + Blanks(c.blanks) + c.symbol + c.value, 3);
}

void WriteDrawings(clsZVOut& zv)
{
    const bool outline = Inp05.spanCount > 0;
    const int parts = outline ? Danmenzu::SokumenzuParts(65, 160) : 1;
    if (outline) {
        zv.NewPage();
        zv.LineSpaces(1);
        Title(zv, "樋門概略図", 2);
        Line(zv, "側面図 (mm)", 3);
        if (parts > 1) {
            // A culvert whose views are split along its length: each view's parts in the text's
            // flow, three a page, each after the first of its page a little under the one before
            // (the flow stands at its bottom), so that their frames stand apart; the plan view and
            // the levee each from a page of their own.
            auto writeParts = [&](auto draw) {
                for (int part = 1; part <= parts; ++part) {
                    if (part > 1 && part % 3 == 1)
                        zv.NewPage();
                    const bool under = part % 3 != 1;
                    zv.WriteGrap(draw(part), under ? ReportArg("+3") : ReportArg(), {}, 5, 65, 160);
                }
            };
            writeParts([&](int part) { return Danmenzu::DrawSokumenzuPart(zv, part, 65, 160); });
            zv.NewPage();
            zv.LineSpaces(1);
            Line(zv, "平面図 (mm)", 3);
            writeParts([&](int part) { return Danmenzu::DrawHeimenzuPart(zv, part, 65, 160); });
        } else {
            zv.WriteGrap(Danmenzu::DrawSokumenzu(zv, 65, 160), 12, 5, {}, 65, 160);
            zv.LineSpaces(17);
            Line(zv, "平面図 (mm)", 3);
            zv.WriteGrap(Danmenzu::DrawHeimenzu(zv, 65, 160), 75, 5, {}, 65, 160);
            zv.LineSpaces(12);
        }
    }
    if (Inp02.layerCount > 0 && Inp06.layerCount > 0) {
        const int strata = Danmenzu::TeitaiParts(110, 170);
        if (strata > 1 || (outline && parts > 1)) {
            // A strata figure split along the culvert, or after split views: under the units of
            // its captions in the text's flow, its parts each as high as it draws, each after the
            // first a little under the one before, as many a page as hold them (the page's body
            // is 262 mm high as the viewer lays out A4); after the views' last parts where the
            // first part finds room there, else from a page of its own.
            // mm: the body, the lines above the figure after the views (a line, a blank one, the
            // heading and the units) or atop a page (the heading and the units), between parts
            constexpr double kBody = 262, kAfterViews = 16.5, kAtTop = 12.5, kGap = 3;
            std::vector<std::pair<std::string, double>> drawn;
            for (int part = 1; part <= strata; ++part) {
                double height = 110;
                const std::string file = Danmenzu::DrawTeitaiPart(zv, part, 110, 170, &height);
                drawn.push_back({file, height});
            }
            const int onLast = outline && parts > 1 ? (parts - 1) % 3 + 1 : 3;
            double room = kBody - 8 - onLast * 65 - (onLast - 1) * kGap - kAfterViews;
            if (outline && parts > 1 && drawn.front().second <= room) {
                Line(zv, "　", 3); // the flow under the views' last frame: a line apart from it
            } else {
                zv.NewPage();
                room = kBody - kAtTop;
            }
            zv.LineSpaces(1);
            Title(zv, "堤体形状", 2);
            Line(zv, "Ｌ：(m)　γ：" + out1::unitWeight + " Ｅ：" + out1::unitPressure, 3);
            bool firstOnPage = true;
            for (const auto& [file, height] : drawn) {
                if (!firstOnPage && height + kGap > room) {
                    zv.NewPage();
                    room = kBody;
                    firstOnPage = true;
                }
                zv.WriteGrap(file, firstOnPage ? ReportArg() : ReportArg("+3"), {}, 0, height, 170);
                room -= height + (firstOnPage ? 0 : kGap);
                firstOnPage = false;
            }
            return;
        }
        // The whole figure under the views on their page, or from a page of its own.
        const bool ownPage = !outline;
        if (ownPage)
            zv.NewPage();
        zv.LineSpaces(1);
        Title(zv, "堤体形状", 2);
        Line(zv, "Ｌ：(m)　γ：" + out1::unitWeight + " Ｅ：" + out1::unitPressure, 3);
        zv.WriteGrap(Danmenzu::DrawTeitaiPart(zv, 1, 110, 170), ownPage ? 20 : 150, 0, {}, 110, 170);
    }
}

} // namespace

namespace Out_Sekkei {

void WriteSekkeiChapter(clsZVOut& report)
{
    Title(report, "設計条件", 1);
    report.TextWriteEx("　" + UnitKeta::CellText(TrimRight(Inp01.title)), {}, {}, {}, {}, 9);
    WriteStructure(report);
    WriteUnitWeights(report);
    WriteAllowableStresses(report);
    WriteConstants(report);
    WriteDrawings(report);
}

} // namespace Out_Sekkei
