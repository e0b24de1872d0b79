/*
 * Builds a small report on disk for tests to lay out and export. WriteReport draws the DXF figures
 * first, then drives one clsZVOut through the contents block, the numbered chapters and a closing
 * page, and returns the path of the finished file. WriteChapter adds to that same open writer, so
 * it runs between open and close. The report refers to its figures by bare file name, so the names
 * and the folder must stay in step.
 */
#pragma once
// A report written by the report writer with every construct the chapters use and the rest of the
// format: the contents block, headings, text lines with markup, plain and blank lines, figures in
// both placements and inside cells, tables with spans, border types, headers, paging groups and
// captions, equation blocks, a text block. Its figures are written by our DXF writer.
#include "platform/dxf/DxfDrawing.h"
#include "report/core/clsZVOut.h"

#include <filesystem>
#include <string>

namespace sample {

// Everything is placed in proportion to w and h, so one routine serves all three figures: for 160
// by 100 the circle has its centre at (40, 50) and radius 20.
inline void WriteFigure(const std::filesystem::path& file, double w, double h, const char* label)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(w, h);
    d.SetColor(7);
    d.DrawLine(0, 0, w, 0);
    d.DrawLine(w, 0, w, h);
    d.DrawLine(w, h, 0, h);
    d.DrawLine(0, h, 0, 0);
    d.SetColor(1);
    d.SetLineType(4);
    d.DrawLine(0, h / 2, w, h / 2);
    // Put back before the circle, so that only the middle line is drawn with line type 4.
    d.SetLineType(0);
    d.SetColor(5);
    d.DrawCircle(w / 4, h / 2, h / 5);
    d.DrawArc(3 * w / 4, h / 2, h / 5, 0, 180);
    d.BeginPolyline();
    d.AddVertex(w * 0.1, h * 0.1);
    d.AddVertex(w * 0.5, h * 0.3);
    d.AddVertex(w * 0.9, h * 0.1, true);
    d.SetColor(7);
    d.TextHeight(h / 12);
    d.DrawText(w * 0.05, h * 0.8, label, h / 12);
    d.DrawDimension(0, 0, w, 0, -h / 8, "");
    d.SaveDxf(file);
}

// One chapter of about 25 body lines worth of every kind; `n` numbers it.
inline void WriteChapter(clsZVOut& zv, int n)
{
    
    zv.NewPage();
    zv.CreateFont(clsZVOut::FONT_MINCHO, 10, {}, 6);
    zv.TextWriteTitle("設計条件 " + std::to_string(n), 1, {}, clsZVOut::FONT_GOTHIC, 11, {}, 9);
    zv.TextWriteTitle("函体の諸元", 2, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9);
    zv.TextWriteEx("即時沈下量Ｓ@_{ｉ}は次式で求める。係数は 1.2×10@^{-3} である。", {}, {}, {}, {}, 9, {}, 1);
    // This line has a blank subscript and the next a filled one, with the same spacing after, so
    // the pair shows whether the columns line up.
    zv.TextWriteEx("Ｈ@_{ }  ＝ 2.500 m    (列がそろう)", {}, {}, {}, {}, {}, {}, 2);
    zv.TextWriteEx("Ｓ@_{ｉ} ＝ 0.125 m    (列がそろう)", {}, {}, {}, {}, {}, {}, 2);
    zv.TextWriteEx(std::string("長い段落は本文の幅で折り返す。") + "これは折り返しを確かめるための長い文である。" +
                   "文字は固定ピッチで並ぶ。ABCabc0123", {}, {}, {}, {}, {}, {}, 1);
    zv.WriteEqua("Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{@frac{Δｅ_{i}}{1＋ｅ_{0}}×Ｈ_{i}}＋@sqrt{ａ^{2}＋ｂ^{2}}", {}, 10, {}, 9, {}, 1);
    zv.WriteEqua("Ｐ＝@(@frac{Ｗ}{Ｂ}＋@[ｑ_{o}@]@)×@{ｋ@}", {}, 10, {}, 9, {}, 1);
    zv.TextWriteTitle("沈下の計算", 3, {}, clsZVOut::FONT_GOTHIC, {}, {}, 9);
    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                    .CellBorder = 0.4, .ColNum = 5, .ColWidth = {15, 20, 20, 25, 40}, .Switch = 4, .Paging = 0,
                    .Header = 2, .VAlign = 1, .VSpace = 3, .Caption = "表-" + std::to_string(n) + " 載荷条件",
                    .CaptAlign = 1, .CaptPos = 0, .SplitLine = 1, .Section = 1});
    // Header = 2 above takes in this row and the next. The 2 stretches the second cell over two
    // columns, hence the empty text after it; the next row names the start and end beneath.
    zv.CreateRowData(4, {1, 4, 7, 9}, {0, 2, 0, 0, 0}, {1, 1, 1, 1, 1},
                     {"ブロック", "載荷位置 (m)", "", "荷重強度", "備考"});
    zv.CreateRowData(0, false, {}, {1, 1, 1, 1, 1}, {"", "開始位置", "終了位置", "kN/m2", ""});
    for (int i = 0; i < 6; ++i)
        zv.CreateRowData(0, false, {}, {1, 1, 1, 1, 0},
                         {std::string(1, static_cast<char>('A' + i)), std::to_string(i * 5) + ".000",
                          std::to_string(i * 5 + 5) + ".000", i == 3 ? "{@BColor=yellow;@Underline=single;120.500}" : "98.000",
                          i % 2 ? "盛土荷重" : ""});
    zv.WriteChart();
    zv.LineSpaces(1);
    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 9, .TableBorder = 0.4, .CellBorder = 0.4,
                    .ColNum = 3, .ColWidth = {20, 30, 60}, .Switch = 4, .Paging = 3, .Header = 1,
                    .Caption = "図入りの表", .CaptPos = 2});
    zv.CreateRowData(0, false, {}, {1, 1, 1}, {"層", "性質", "図"});
    // The 2 carries the first cell down over the next row, whose own first text is therefore
    // empty.
    zv.ADDRowData({"Ａ", "粘性土", "{@Grap=cell.dxf;}"}, 0, false, {}, {}, {1, 1, 1}, {2, 0, 0}, {1, 1, 1});
    zv.ADDRowData({"", "Ｃ＝12@n φ＝0", "均等"}, 2, true, {}, {}, {0, 3, 3});
    zv.ADDRowData({"Ｂ", "砂質土", "@frac{1}{2}"}, 0, true, {}, {}, {1, 1, 2});
    zv.WriteChart();
    // No position is given here, unlike the closing page's figure, so this one stands in the flow
    // of the text.
    zv.WriteGrap("fig.dxf", {}, {}, 6, {}, 11);
    zv.TextWriteEx("図の下に本文が続く。", {}, {}, {}, {}, {}, {}, 1);
}

inline std::filesystem::path WriteReport(const std::filesystem::path& folder, int chapters = 1)
{
    WriteFigure(folder / "fig.dxf", 160, 100, "横断図");
    WriteFigure(folder / "cell.dxf", 60, 30, "小図");
    WriteFigure(folder / "page.dxf", 160, 240, "全体図");
    const auto doc = folder / "Kd4Tmp.out";
    clsZVOut zv;
    zv.ZVOut_Open(doc);
    // These rows go in ahead of any chapter, as tests expect the contents on the first page. The
    // three section rows match title levels 1 to 3 used in the chapters.
    for (const char* l : {"@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;", "@Head=目　次;",
                          "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;",
                          "@Section2;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
                          "@Section3;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;", "@Contents_End;"})
        zv.SetRowData(l);
    for (int i = 1; i <= chapters; ++i)
        WriteChapter(zv, i);
    zv.NewPage();
    zv.TextWriteTitle("全体図", 1, {}, clsZVOut::FONT_GOTHIC, 11, {}, 9);
    zv.WriteGrap("page.dxf", 10, 0, {}, 200, 160, 1, 0);
    zv.Text_Begin(clsZVOut::FONT_MINCHO, 10);
    zv.SetRowData("テキストブロックの行");
    zv.Text_End();
    // Closed before the path is returned, since callers load the file straight away.
    zv.ZVOut_Close();
    return doc;
}

} // namespace sample
