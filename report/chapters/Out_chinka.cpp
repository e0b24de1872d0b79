// The ground-displacement chapter: its driver, introduction and check positions, the predicates
// that switch its sections, and the method sections of the immediate settlement and the lateral
// displacement.
#include "report/chapters/Out_chinka.h"

#include "report/chapters/ChinkaText.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/SharedLookups.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"

using namespace chinkatext;

namespace Out_chinka {

// ---- Predicates ----

bool HasSokujiLoad()
{
    // WriteChinkaChapter uses this to choose between the two strip-load calculations and a single
    // note that replaces both.
    return Inp04.loadCount != 0;
}

// One layer is enough: it must be of kind 2 and also have a non-zero method, so a kind 2 layer
// with method 0 does not switch the consolidation section on. Layers are numbered from 1, and the
// clamped count keeps the index within the arrays.
bool HasChinkaLayer()
{
    for (int i = 1; i <= SoilLayers(); ++i)
        if (Inp02.soilKind[i] == 2 && Inp02.chinkaMethod[i] != 0)
            return true;
    return false;
}

// Finds the first layer whose depth equals the foundation depth within the tolerance of
// IsNearEqual and returns the number after it: a match at layer 2 gives 3. Without a match the
// result is 1, the top layer. A match at the last layer gives the layer count plus 1, so the
// result is not always the number of an existing layer.
int GetBaseLayerIndex()
{
    for (int i = 1; i <= SoilLayers(); ++i)
        if (UnitKeta::IsNearEqual(Inp02.depth[i], Inp02.foundationDepth))
            return i + 1;
    return 1;
}

bool IsChinkaTimeOn()
{
    return Inp06.timeCalc == 1;
}

// ---- Driver ----

void WriteChinkaChapter(clsZVOut& report)
{
    // The introduction comes first because it opens the level 1 heading under which the level 2
    // sections that follow stand.
    WriteChinkaIntro(report);
    // Set when the strip-load note is written, so that a consolidation note after it can go on the
    // same page.
    bool noteOnPage = false;
    if (HasSokujiLoad()) {
        // This flag leaves out only the method and its digest or detail; the point totals below
        // are written in either case.
        if (!Inp01.inputSokuji) {
            report.NewPage();
            WriteSokujiMethod(report);
            report.NewPage();
            // A value other than 1 or 2 writes neither form, and the section goes from the method
            // straight to the totals.
            if (out1::jibanDetail == 1)
                Sokuzichinka::WriteSokujiDigest(report, Inp03, Inp04, Out01);
            else if (out1::jibanDetail == 2)
                Sokuzichinka::WriteSokujiDetail(report, Inp03, Inp04, Out01);
        }
        report.NewPage();
        Sokuzichinka::WritePointTotals(report, 1);
        // This break serves both cases: the lateral method starts here, or its totals do when
        // inputSokuhou is set. That is why the break before the totals at the end of the inner
        // block belongs to that block.
        report.NewPage();
        if (!Inp01.inputSokuhou) {
            WriteSokuhouMethod(report);
            report.NewPage();
            if (out1::jibanDetail == 1)
                SokuhouHenni::WriteSokuhouDigest(report, Inp03, Inp04, Out02);
            else if (out1::jibanDetail == 2)
                SokuhouHenni::WriteSokuhouDetail(report, Inp03, Inp04, Out02);
            report.NewPage();
        }
        Sokuzichinka::WritePointTotals(report, 2);
    } else {
        // (a section left out says why)
        noteOnPage = true;
        report.NewPage();
        Title(report, "即時沈下量及び側方変位量の計算", 2);
        Line(report, "　　　帯状荷重が設定されていないため、即時沈下量及び側方変位量の計算は省略する。", 2);
    }
    // Results need both a layer to calculate and values that were not entered directly. If both
    // conditions fail, the note below gives direct input as the reason, since inputChinka is
    // tested first there.
    if (HasChinkaLayer() && !Inp01.inputChinka) {
        report.NewPage();
        WriteChinkaResults(report);
    } else {
        // With no strip loads and no consolidation layer, both notes stand on one page, a blank
        // line apart. After the strip-load sections the note opens a page of its own.
        if (noteOnPage) // (two such notes share a page)
            report.LineSpaces(1);
        else
            report.NewPage();
        Title(report, "圧密沈下量の計算", 2);
        Line(report, Inp01.inputChinka ? "　　　圧密沈下量は直接入力した値を用いるため、その計算は省略する。"
                                       : "　　　圧密沈下量を計算する粘性土層がないため、その計算は省略する。",
             2);
    }
    // The summary is written whichever sections were left out above.
    report.NewPage();
    ChinkaSyukei_Chart::WriteChinkaSyukei(report);
}

void WriteChinkaIntro(clsZVOut& report)
{
    Title(report, "地盤沈下量及び地盤の側方変位量の計算", 1);
    Line(report, "　本体の縦方向の設計に考慮する地盤の沈下は、函体直近の基礎地盤を対象として、基礎地盤面位置における", 1);
    Line(report, "函体設置後の残留沈下分布として即時沈下量と圧密沈下量の和である。", 1);
    Line(report, "　なお、地盤の沈下量は、砂質土で即時沈下量、粘性土では即時沈下量と圧密沈下量を考慮する。", 1);
    report.LineSpaces(1);
    Line(report, "　　　荷重");
    Line(report, "　１）即時沈下量Ｓ@_{ｉ}は、プレロード等の事前載荷重の有無にかかわらず、函体施工以後に行う基礎地盤面より上");
    Line(report, "　　　の盛土の全荷重を用いて算出する。");
    Line(report, "　２）圧密沈下量Ｓ@_{ｃ}は、函体施工以後に行う盛土荷重のうち、地盤の初期鉛直応力に対して増分となる荷重を用");
    Line(report, "　　　いて算出する。");
    report.LineSpaces(2);
    Line(report, "　　　沈下量検討位置", 2);
    WriteKentouTable(report);

    // Without this return, a count of 0 would still give one page below, since (0 - 1) / 20
    // truncates to 0 and 1 is added, and a figure without loads would be drawn.
    const int loads = StripLoads();
    if (loads < 1)
        return;
    // Twenty loads go on a page, rounded up: 20 loads give 19 / 20 + 1 = 1 page, and 21 give 20 /
    // 20 + 1 = 2.
    const int pages = (loads - 1) / 20 + 1;
    for (int page = 1; page <= pages; ++page) {
        report.NewPage();
        Line(report, "寸法値：" + out1::unitMm + "　　荷重強度：" + out1::unitPressure);
        // The figure is drawn for one page number, counted from 1, and placed by the returned
        // name. The size 240 by 160 is given to both calls and must stay the same in both.
        const std::string name = Danmenzu::DrawSokujiLoad(report, page, 240, 160);
        report.WriteGrap(name, 10, 0, {}, 240, 160);
    }
}

void WriteKentouTable(clsZVOut& report)
{
    ChartArgs table = Table(3, {15, 60, 10});
    table.Switch = C::CHART_TYPE_SEPA_CELL_EX;
    // The table may run over several pages, so its one heading row is declared as a header.
    table.Paging = C::PAGE_SEPA;
    table.Header = 1;
    report.CreateChart(table);
    Row(report, C::BORDER_TYPE_ALL, {"記号", "名称", "位置(m)"});
    for (int k = 1; k <= Positions(); ++k) {
        // Trailing blanks are cut before the cell text is made; a name with nothing left becomes a
        // single blank, so the cell is never handed over empty.
        std::string name = UnitKeta::CellText(TrimRight(Inp03.posName[k]));
        if (name.empty())
            name = " ";
        Row(report, C::BORDER_TYPE_ALL, {Number(k), name, FF(Inp03.position[k], 3, 3)},
            ReportArg{C::ALIGN_H_CENTER, C::ALIGN_H_LEFT, C::ALIGN_H_CENTER});
    }
    report.WriteChart({.Leftmargin = 2, .Section = 2});
    report.LineSpaces(1);
}

// ---- Immediate settlement method ----

void WriteSokujiMethod(clsZVOut& report)
{
    const std::string& m = out1::unitM;
    const std::string& p = out1::unitPressure;

    Title(report, "即時沈下量の算出", 2);
    Line(report, "　　即時沈下量は、原則として盛土等の載荷による地盤のせん断変形に伴う沈下として求める。", 1);
    report.LineSpaces(1);
    Line(report, "　　堤体横断方向の即時沈下分布は以下に示す参考式を用いて算定する。", 1);
    // The adjacent literals join into one formula, and the seams fall inside tokens such as @frac.
    // A blank or separator added at a line end would break the markup.
    report.WriteEqua("　Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{@frac{－3ａ_{i}･ｑ_{i}}{Ｅ_{m}･π}}logsin(tan^{-1}@frac{ａ_{i}}{Ｈ})･@[1.0－@"
                     "frac{0.75}{π}･@{(1＋@frac{ｘ}{ａ_{i}})log|1＋@frac{ｘ}{ａ_{i}}|＋(1－@frac{ｘ}{ａ_{i}})log|1－@frac{ｘ}{ａ_"
                     "{i}}|@}@]",
                     {}, 9, {}, 9, {}, 1);
    Line(report, "　　ここに、", 1);
    Line(report, "　　　　　 Ｓ@_{ix}　　：函軸方向ｘの位置の基礎地盤の即時沈下量 " + m, 1);
    Line(report, " 　　　　　ｑ@_{i }　　：盛土荷重 " + p, 1);
    Line(report, " 　　　　　Ｅ@_{m }　　：地盤の換算変形係数 " + p, 1);
    Line(report, " 　　　　　2ａ@_{i }　 ：載荷幅 " + m, 1);
    Line(report, " 　　　　　Ｈ@_{  }　　：即時沈下の影響を考慮する深さ " + m, 1);
    Line(report, " 　　　　　ｎ@_{  }　　：等分布の荷重数", 1);
    Line(report, " 　　　　　ｘ@_{  }　　：それぞれの等分布荷重中心からの距離 " + m, 1);
    Model_Graph::DrawModelFigure(report);
    report.LineSpaces(15);
    report.NewPage();

    Title(report, "地盤の変形係数", 3);
    Line(report, "　　　多層地盤の換算変形係数Ｅ@_{m}は、下式で算出する。", 2);
    report.LineSpaces(1);
    Line(report, "      Ｂ≠Ｌの場合", 2);
    // Both forms are printed whatever B and L are. The second is needed because with B = L every
    // logarithm here is log 1 = 0, which leaves 0 / 0.
    report.WriteEqua("　　　 Ｅ_{m}＝@frac{log@frac{(Ｂ＋2ｈ_{n}･tanθ)･Ｌ}{(Ｌ＋2ｈ_{n}･tanθ)･Ｂ}}{∑@frac{1}{Ｅ_{i}}log@"
                     "frac{(Ｂ＋2ｈ_{i}･tanθ)(Ｌ＋2ｈ_{ｉ－1}･tanθ)}{(Ｌ＋2ｈ_{i}･tanθ)(Ｂ＋2ｈ_{ｉ－1}･tanθ)}}",
                     {}, {}, {}, 9, {}, 2);
    report.LineSpaces(1);
    Line(report, "      Ｂ＝Ｌの場合", 2);
    report.WriteEqua("　　　 Ｅ_{m}＝@frac{－@frac{1}{Ｂ＋2ｈ_{n}･tanθ}＋@frac{1}{Ｂ}}{∑@frac{1}{Ｅ_{i}}@(－@frac{1}{Ｂ＋"
                     "2ｈ_{i}･tanθ}＋@frac{1}{Ｂ＋2ｈ_{ｉ－1}･tanθ}@)}",
                     {}, {}, {}, 9, {}, 2);
    report.LineSpaces(1);
    Line(report, "　　　ここに、", 2);
    Line(report, "　　　　　 　Ｅ@_{m}　　：地盤の変化を考慮に入れた換算変形係数" + p, 2);
    // The layers and depths as the calculation took them: from the foundation level down to the
    // influence depth, so that the table recomputes to E_m.
    const std::vector<out1::ModulusLayer> layers = out1::ModulusLayers(Inp02.depthSokuji, 0.0);
    double total = 0;
    for (const out1::ModulusLayer& l : layers)
        total += l.thickness;
    // The printed depth is the sum of the listed thicknesses, so it agrees with the total row of
    // the table: 2, 3 and 5 m give 10.000. Only when there are no layers does the influence depth
    // stand in for it.
    const double hn = layers.empty() ? out1::influenceDepth : total;
    Line(report, " 　　　　　　Ｂ@_{ }　　：載荷幅 (= " + FF(Inp04.widthB, 1, 3) + " m)", 2);
    Line(report, " 　　　　　　Ｌ@_{ }　　：載荷奥行 (= " + FF(Inp04.depthL, 1, 3) + " m)", 2);
    Line(report,
         " 　　　　　　ｈ@_{n}　　：影響を調べなければならない深さで、載荷幅の3倍以上とする。 (= " + FF(hn, 1, 3) +
             " m)",
         2);
    Line(report, " 　　　　　　Ｅ@_{i}　　：細分した第ｉ番目の層の変形係数 " + p, 2);
    // The angle is fixed text, not read from the input, so it does not follow a change made in the
    // calculation.
    Line(report, " 　　　　　　θ@_{ }　　：荷重の分散角度(= 30°)", 2);
    report.LineSpaces(1);
    Line(report, " 　　　　　　床付面深度 ＝ " + FF(Inp02.foundationDepth, 1, 3) + " (m)", 2);

    ChartArgs layerTable = Table(4, {15, 20, 20, 25});
    layerTable.Switch = C::CHART_TYPE_SEPA_CELL_EX;
    // Two header rows: the headings and the units under them. The same count is given again to
    // WriteChart.
    layerTable.Header = 2;
    report.CreateChart(layerTable);
    Row(report, C::BORDER_TYPE_VERT, {"層", "層厚", "深度", "Ｅ@_{i}"});
    Row(report, C::BORDER_TYPE_ALL, {"", m, m, p});
    // A running sum from the top of the listed layers, not from the ground surface: thicknesses
    // 1.5 and 2.0 print depths 1.500 and 3.500.
    double depth = 0;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        depth += layers[k].thickness;
        // The first cell numbers the rows from 1, while the modulus is looked up by the soil layer
        // index stored in the entry. The two numbers can differ, so k must not be used to index
        // eSokuji.
        Row(report, C::BORDER_TYPE_ALL,
            {Number(static_cast<int>(k) + 1), FF(layers[k].thickness, 2, 3), FF(depth, 2, 3),
             FF(Inp02.eSokuji[layers[k].layer], 5, 2)});
    }
    Row(report, C::BORDER_TYPE_ALL, {"合計", FF(total, 2, 3), "", ""});
    report.WriteChart({.Leftmargin = 8, .Header = 2, .VSpace = 3, .Section = 3});
    // The depths and 合計 are sums of the thicknesses as the calculation took them.
    if (layers.size() >= 2)
        Line(report, std::string("　　　　") + out1::kRoundedCellsNote, 2);
    report.LineSpaces(1);
    // Taken from the calculation's result record, not worked out again from the table above.
    Line(report, " 　　　　　　Ｅ@_{m}    ＝" + FF(Out01.modulusEm, 1, 3) + " " + p, 2);
    report.NewPage();

    Title(report, "荷重条件", 3);
    Line(report, "　 即時沈下計算に用いる荷重は、下表の通りとなる。", 3);
    report.LineSpaces(1);
    report.CreateChart([] {
        ChartArgs a = Table(5, {9, 12, 12, 16, 30});
        a.Switch = C::CHART_TYPE_SEPA_CELL_EX;
        return a;
    }());
    const ReportArg centred5{C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER,
                             C::ALIGN_H_CENTER};
    // Written directly because Row cannot pass spans. The 2 in the second list lets the load
    // position heading cover the start and end columns, and the empty third text keeps the cell
    // count at five.
    report.CreateRowData(C::BORDER_TYPE_SEPA, ReportArg{1, 4, 7, 9}, ReportArg{0, 2, 0, 0, 0}, centred5,
                         ReportArg{"ブロック", "載荷位置 (m)", "", "荷重強度", "備考"});
    Row(report, C::BORDER_TYPE_ALL, {"", "開始位置", "終了位置", p, ""});
    // Loads are numbered from 1, as are their letters, and the clamped count keeps the index
    // inside the record's arrays. The name column alone is aligned left.
    for (int i = 1; i <= StripLoads(); ++i)
        Row(report, C::BORDER_TYPE_ALL,
            {out1::seqLetters[i], FF(Inp04.loadStart[i], 4, 3), FF(Inp04.loadEnd[i], 4, 3),
             FF(Inp04.loadIntensity[i], 6, 3), UnitKeta::CellText(TrimRight(Inp04.loadName[i]))},
            ReportArg{C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_LEFT});
    report.WriteChart({.Leftmargin = 9, .Header = 2, .VSpace = 3, .Section = 1});
    report.LineSpaces(1);
}

// ---- Lateral displacement method ----

void WriteSokuhouMethod(clsZVOut& report)
{
    const std::string& m = out1::unitM;
    const std::string& p = out1::unitPressure;
    Title(report, "側方変位量の計算", 2);
    Line(report, "　　側方変位量は、地盤を弾性体と見なして弾性変位量として求めることができる。本体の設計に考慮する", 1);
    Line(report, "　　側方変位量の算定は、側方変位が卓越する層までを対象とする。", 1);
    // As above, the literals split tokens at their seams and must join without anything between
    // them. The factor (1＋ν)(1－2ν) is 1.3 × 0.4 = 0.52 for ν = 0.3.
    report.WriteEqua("　Ｒ_{ix}＝@sum{ｉ＝1;ｎ}{－@frac{(1＋ν)(1－2ν)･ｑ_{i}･ａ_{i}}{Ｅ_{m}･π}}@(@frac{ｂ_{i}}{2ａ_{i}}log@"
                     "frac{(ａ_{i}－ｘ)^{2}＋ｂ_{i}^{2}}{(ａ_{i}＋ｘ)^{2}＋ｂ_{i}^{2}}＋@frac{ａ_{i}－ｘ}{ａ_{i}}tan^{-1}@frac{"
                     "ｂ_{i}}{ａ_{i}－ｘ}－@frac{ａ_{i}＋ｘ}{ａ_{i}}tan^{-1}@frac{ｂ_{i}}{ａ_{i}＋ｘ}@)",
                     {}, 9, {}, 9, {}, 1);
    report.LineSpaces(1);
    Line(report, "　　ここに、", 1);
    Line(report, "　　　　　 Ｒ@_{ix}　　：函軸方向ｘの位置の地盤の側方変位量 " + m, 1);
    Line(report, " 　　　　　ｑ@_{i }　　：盛土荷重 " + p, 1);
    Line(report, " 　　　　　Ｅ@_{m }　　：地盤の換算変形係数 " + p, 1);
    Line(report, " 　　　　　ν@_{  }　　：地盤のポアソン比　(= " + FF(Inp01.poissonSoil, 1, 2) + ")", 1);
    Line(report, " 　　　　　2ａ@_{i }　 ：載荷幅 " + m, 1);
    // The record holds the full loading depth 2b, while the formula uses b: a printed 20.000 m
    // means b = 10 m.
    Line(report, " 　　　　　2ｂ@_{i }　 ：載荷奥行  (= " + FF(Inp04.depth2b, 1, 3) + " m)", 1);
    Line(report, " 　　　　　ｎ@_{  }　　：等分布荷重数", 1);
    Line(report, " 　　　　　ｘ@_{  }　　：それぞれの等分布荷重の中心からの距離 " + m, 1);
}

} // namespace Out_chinka
