// The viewer's document reader: lines, blocks, tables with their spans, inline markup, and the
// file reader with its includes and side files. Every table is whole afterwards.
#include "fuzz/HostileInputs.h"
#include "fuzz/FuzzTarget.h"

#include "platform/messages/MessageService.h"
#include "report/core/clsZVOut.h"
#include "viewer/markup/InlineMarkup.h"
#include "viewer/markup/ReportDocument.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Aborts when a parsed table is not a whole grid: one width for each column, exactly that many
// cells in each row, and spans that stay inside the grid. It runs on the document parsed from
// memory and again on the one loaded from a file.
void CheckTables(const markup::Document& doc)
{
    for (const markup::Block& b : doc.blocks) {
        const markup::Table& t = b.table;
        if (static_cast<int>(t.widths.size()) != t.columns)
            std::abort();
        const int rows = static_cast<int>(t.rows.size());
        for (int r = 0; r < rows; ++r) {
            const auto& cells = t.rows[static_cast<std::size_t>(r)].cells;
            if (static_cast<int>(cells.size()) != t.columns)
                std::abort();
            for (int c = 0; c < t.columns; ++c) {
                const markup::Cell& cell = cells[static_cast<std::size_t>(c)];
                // A covered cell is let through whatever its spans say; the other cells must span
                // at least one column and row and end inside the table. With 3 columns, a cell at
                // c = 1 may have hSpan 2 (1 + 2 = 3) but not 3 (1 + 3 = 4).
                if (!cell.covered && (cell.hSpan < 1 || cell.vSpan < 1 || c + cell.hSpan > t.columns || r + cell.vSpan > rows))
                    std::abort();
            }
        }
    }
}

// Nothing is compared here: the parsed texts are dropped, and the pass is there to drive the
// inline parser over block texts, block lines and table cells, so that a crash or a hang on them
// shows.
void ReadTexts(const markup::Document& doc)
{
    for (const markup::Block& b : doc.blocks) {
        markup::PlainText(markup::ParseInline(b.text));
        for (const std::string& l : b.lines)
            markup::PlainText(markup::ParseInline(l));
        for (const auto& row : b.table.rows)
            for (const auto& cell : row.cells)
                markup::ParseInline(cell.text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view s = fuzz::AsText(data, size);
    const markup::Document doc = markup::Parse(markup::DecodeLines(s));
    CheckTables(doc);
    ReadTexts(doc);
    // The whole input also goes straight to the inline parser, line breaks included, so markup
    // that the block reader would split or drop still reaches it.
    markup::ParseInline(s);
    markup::Cell cell;
    // Only the first 64 bytes are tried as a cell text; substr from 0 also takes a shorter or
    // empty input.
    markup::SplitCellSuffix(s.substr(0, 64), cell);
    // From a file: the input includes itself or its side files by name.
    std::string error;
    // The scratch name is the one the first seed adds with FileAdd, which is how an input comes to
    // include itself.
    if (const auto loaded = markup::Load(fuzz::ScratchFile(s, "doc.out"), &error)) {
        CheckTables(*loaded);
        ReadTexts(*loaded);
    } else if (error.empty()) {
        // A load may fail on any input, but it has to say why: no document and no error text is a
        // failure.
        std::abort();
    }
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    static msg::Recorder quiet;
    const std::filesystem::path file = fuzz::ScratchFile("", "seed.out");
    clsZVOut zv;
    zv.ZVOut_Open(file);
    zv.SetRowData("@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;");
    zv.SetRowData("@Head=目　次;");
    zv.SetRowData("@Contents_End;");
    zv.TextWriteTitle("設計条件", 1, {}, clsZVOut::FONT_GOTHIC, 11, {}, 9);
    zv.TextWriteEx("即時沈下量Ｓ@_{ｉ}は 1.2×10@^{-3} である。", {}, {}, {}, {}, 9, {}, 1);
    zv.WriteEqua("Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{@frac{Δｅ_{i}}{1＋ｅ_{0}}×Ｈ_{i}}＋@sqrt{ａ^{2}}＋@(@[ｑ@]@)", {}, 10, {}, 9, {}, 1);
    zv.CreateChart({.ColNum = 3, .ColWidth = {15, 20, 20}, .Switch = 4, .Paging = 3, .Header = 1, .CSVName = "t.csv",
                    .Caption = "表", .CaptAlign = 1});
    zv.CreateRowData(4, {1, 4}, {2, 0, 0}, {1, 1, 1}, {"見出し", "", "値"});
    zv.ADDRowData({"a", "{@BColor=yellow;@Underline=single;1.5}", "{@Grap=f.dxf;}"}, 0, true, {}, {}, {1, 1, 1}, {2, 0, 0});
    zv.ADDRowData({"", "b@n c", "@frac{1}{2}"}, 2);
    zv.WriteChart();
    zv.WriteGrap("f.dxf", {}, {}, 6, {}, 11);
    zv.Text_Begin(clsZVOut::FONT_MINCHO, 10);
    zv.SetRowData("テキストブロック");
    zv.Text_End();
    zv.NewPage();
    zv.FileAdd("doc.out");
    // Closing comes before the file is read back, so that the seed holds the finished document.
    zv.ZVOut_Close();
    std::ifstream in(file, std::ios::binary);
    std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Handwritten seeds for odd values: numbers such as nan, 1e300 and 9e99, a column width that
    // is no number, an include path leading out of the folder, and a brace that is never closed.
    return {written, "@Chart_Begin;Header=nan;\r\nColumn=2;1;x;Switch=4;\r\n0;a@2/3;b;\r\n4,1,3;{@Grap=a;}@/2;\r\n",
            "@Grap=x.dxf;Top=+1;Height=nan;Width=1e300\r\n@ADD ../x\r\n@Title;Section=9e99;Text=^{@frac{a}{b}"};
}

std::vector<std::string> FuzzLargeSeeds()
{
    return hostile::AllDocuments();
}
