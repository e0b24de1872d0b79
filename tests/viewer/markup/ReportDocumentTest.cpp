// The report document as the report writer writes it, read back: every line form, the cell
// suffixes, the inline markup and damaged input.
#include "platform/messages/MessageService.h"
#include "fuzz/HostileInputs.h"
#include "platform/text/Cp932.h"
#include "report/core/clsZVOut.h"
#include "tests/support/FileHelpers.h"
#include "viewer/markup/InlineMarkup.h"
#include "viewer/markup/ReportDocument.h"

#include <gtest/gtest.h>

namespace {

using markup::BlockKind;
using markup::Inline;
using C = clsConstZVOut;

// Declared ahead because the two overloads call each other: a node dumps its argument lists, and a
// list dumps its nodes.
std::string Dump(const markup::InlineList& list);

// Turns a parsed node into a compact notation, so a whole tree can be compared as one string:
// "@frac{a@^{2}}{@sqrt{b}}" becomes "frac(a^(2)|sqrt(b))". Text is written bare, so a form that
// fell back to literal text looks just like the characters it was read from.
std::string Dump(const Inline& n)
{
    // at() throws if the parser built a node with too few arguments, which fails the test instead
    // of reading past the end.
    auto arg = [&](std::size_t i) { return Dump(n.args.at(i)); };
    switch (n.kind) {
    case Inline::Kind::Text: return n.text;
    case Inline::Kind::Sup: return "^(" + arg(0) + ")";
    case Inline::Kind::Sub: return "_(" + arg(0) + ")";
    case Inline::Kind::Frac: return "frac(" + arg(0) + "|" + arg(1) + ")";
    case Inline::Kind::Sum: return "sum(" + arg(0) + "|" + arg(1) + "|" + arg(2) + ")";
    case Inline::Kind::Sqrt: return "sqrt(" + arg(0) + ")";
    // Only the opening sign is held in the node's text, so the closing one shows as a bare "big":
    // "@(a@)" gives "big(abig".
    case Inline::Kind::Bracket: return "big" + n.text + arg(0) + "big";
    case Inline::Kind::Break: return "<br>";
    case Inline::Kind::Figure: return "fig(" + n.text + ")";
    case Inline::Kind::Highlight: return "hl(" + n.text + (n.underline ? ",u:" : ":") + arg(0) + ")";
    case Inline::Kind::Bad: return "bad(" + n.text + ")";
    }
    return "?";
}

std::string Dump(const markup::InlineList& list)
{
    std::string s;
    for (const auto& n : list)
        s += Dump(n);
    return s;
}

// Reduces a document to its block kinds in order, separated by spaces, so that one comparison
// shows a missing, extra or misplaced block.
std::string Kinds(const markup::Document& doc)
{
    // Indexed by the numeric value of BlockKind, so the names must stand in the order of the
    // enumerators. A kind added to the enum needs its name at the same position here, or later
    // kinds get the wrong name or run past the end.
    static const char* const names[] = {"contents", "page", "setup", "text", "title", "plain", "blank",
                                        "figure", "table", "equation", "textblock", "include", "unknown"};
    std::string s;
    for (const auto& b : doc.blocks)
        s += std::string(s.empty() ? "" : " ") + names[static_cast<int>(b.kind)];
    return s;
}

// Takes the in-memory route: the text is encoded to CP932 and goes through DecodeLines and Parse,
// without a file or Load.
markup::Document ParseText(const std::string& utf8)
{
    return markup::Parse(markup::DecodeLines(text::Cp932(utf8)));
}

// Fixture for the round trip: a test fills zv with writer calls, then Read() closes the file and
// parses it. The test must open zv on path itself, after preparing any files it needs beside it.
class WriteThenRead : public ::testing::Test {
protected:
    // Closing comes first, so that the file is complete before Load opens it. If loading fails,
    // the expectation records it and an empty document is returned, so a caller should check
    // Kinds() before indexing blocks.
    markup::Document Read()
    {
        EXPECT_TRUE(zv.ZVOut_Close());
        auto doc = markup::Load(path);
        EXPECT_TRUE(doc.has_value());
        return doc.value_or(markup::Document{});
    }

    // Member order matters: path is built from dir, so dir must come first. Members are destroyed
    // in reverse, so the writer goes before the folder that holds its output.
    testsupport::TempFolder dir;
    std::filesystem::path path = dir.File("Kd4Tmp.out");
    msg::Recorder rec;
    clsZVOut zv;
};

TEST_F(WriteThenRead, EveryLineFormComesBackAsItsBlock)
{
    ASSERT_TRUE(zv.ZVOut_Open(path));
    // The contents block is written as raw lines through SetRowData, and the reader must gather
    // all six into one block with its sections.
    for (const char* l : {"@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;", "@Head=目　次;",
                          "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;",
                          "@Section2;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
                          "@Section3;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;", "@Contents_End;"})
        zv.SetRowData(l);
    zv.CreateFont(clsZVOut::FONT_MINCHO, 10, {}, 6);
    zv.SPage(0, 0);
    zv.TextWriteTitle("計算条件", 1, {}, clsZVOut::FONT_GOTHIC, 11, {}, 9, {}, C::ALIGN_H_CENTER);
    // The text holds both a subscript and ";a=b", which looks like another key of the line. It has
    // to come back whole as the value of Text.
    zv.TextWriteEx("即時沈下量Ｓ@_{ｉ}は;a=b", {}, {}, {}, {}, 9, {}, 1);
    zv.TextWrite("plain", 1);
    zv.LineSpaces(1);
    zv.WriteGrap("elogp.dxf", {}, {}, {}, {}, 21);
    // The "+10" tests a position relative to the current one: the reader must keep the sign as a
    // flag and 10 as the number.
    zv.WriteGrap("side.dxf", "+10", 0, {}, 240, 160, C::ALIGN_H_CENTER, C::ALIGN_V_BOTTOM, C::POS_NEXT);
    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .TableBorder = 0.4, .CellBorder = 0.4,
                    .ColNum = 5, .ColWidth = ReportArg{15, 20, 20, 25, 30}, .Switch = 4, .Paging = 3,
                    .Header = 2, .Caption = "荷重;表", .CaptAlign = 1, .CaptPos = 0});
    // The second cell spans two columns, so the third gets an empty text here and is expected back
    // as covered. The list 1, 4, 7, 9 returns as the row's hidden borders, and alignment 1 as 'c'.
    zv.CreateRowData(4, ReportArg{1, 4, 7, 9}, ReportArg{0, 2, 0, 0, 0},
                     ReportArg{1, 1, 1, 1, 1}, ReportArg{"ブロック", "載荷位置", "", "荷重", "備考"});
    zv.CreateRowData(0, {}, {}, {}, ReportArg{"", "開始", "終了", "kN/m2", ""});
    // Semicolons separate the cells of a row, yet two of these texts hold semicolons inside
    // braces, so the reader must not split there. The first cell spans two rows and covers the
    // first cell of the next one; the 0 in the last list comes back as the vertical placement 't'.
    zv.ADDRowData(ReportArg{"A", "{@Grap=in.dxf;}", "x", "@sum{a;b}{c}", "{@BColor=yellow;@Underline=single;9}"},
                  0, true, {}, {}, {}, ReportArg{2, 0, 0, 0, 0}, ReportArg{0, ReportArg(), ReportArg(), ReportArg(), ReportArg()});
    zv.ADDRowData(ReportArg{"", "y", "z", "w", "v"}, 2, true);
    zv.WriteChart();
    // One call with the text writes a one-line equation block. The calls below build the same kind
    // of block from several lines, where the indent of 2 becomes two leading spaces.
    zv.WriteEqua("Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{Ｓ_{i}}", {}, 9, {}, 9, {}, 1);
    zv.CreateEqua(clsZVOut::FONT_MINCHO, 10);
    zv.CreateEquaData("a＝@frac{b}{c}", 2);
    zv.CreateEquaData("@sqrt{d}");
    zv.WriteEqua();
    zv.Text_Begin(clsZVOut::FONT_MINCHO, 10);
    zv.SetRowData("block line");
    zv.Text_End();
    zv.NewPage();
    // No such file exists, so the include cannot be replaced by its content and ends the document
    // as an unknown block.
    zv.FileAdd("missing.out", "C:\\work\\");
    const auto doc = Read();

    // CreateFont leaves no block of its own: the setup block of SPage follows the contents
    // directly.
    EXPECT_EQ(Kinds(doc), "contents setup title text plain blank figure figure table equation equation "
                          "textblock page unknown");
    const auto& b = doc.blocks;
    EXPECT_EQ(b[0].head, "目　次");
    EXPECT_EQ(b[0].sections[2].Text("Line"), "3");
    EXPECT_EQ(b[1].keys.Text("Paper"), "A4");
    EXPECT_EQ(b[2].text, "計算条件");
    EXPECT_EQ(b[2].level, 1);
    EXPECT_EQ(b[2].keys.Text("Align"), "center");
    EXPECT_EQ(b[3].text, "即時沈下量Ｓ@_{ｉ}は;a=b");
    // Level 1 in the writer's call arrives as a margin of 3. The plain line and the one-line
    // equation below show the same step.
    EXPECT_EQ(b[3].keys.Number("LeftMargin"), 3);
    EXPECT_EQ(b[4].indent, 3);
    EXPECT_EQ(b[4].text, "plain");
    EXPECT_EQ(b[6].file, "elogp.dxf");
    EXPECT_EQ(b[6].keys.Number("Width"), 21);
    // An argument left empty must leave the key out, which is not the same as a key with the value
    // 0.
    EXPECT_FALSE(b[6].keys.Has("Top"));
    EXPECT_TRUE(b[7].keys.IsRelative("Top"));
    EXPECT_EQ(b[7].keys.Number("Top"), 10);
    EXPECT_EQ(b[7].keys.Text("Valign"), "bottom");

    const markup::Table& t = b[8].table;
    // The "@c" comes from CaptAlign = 1. It stays in the caption's value here, unlike the suffix
    // of a cell, which is split off into the cell's fields.
    EXPECT_EQ(b[8].keys.Text("Caption"), "荷重;表@c") << "a piece without '=' continues the value before it";
    EXPECT_EQ(t.columns, 5);
    EXPECT_EQ(t.widths, (std::vector<double>{15, 20, 20, 25, 30}));
    EXPECT_EQ(t.switchValue, "4");
    // Rows 0 and 1 come from the two CreateRowData calls, rows 2 and 3 from the two ADDRowData
    // calls.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(t.rows[0].borderType, 4);
    EXPECT_EQ(t.rows[0].hiddenBorders, (std::vector<int>{1, 4, 7, 9}));
    EXPECT_EQ(t.rows[0].cells[1].hSpan, 2);
    EXPECT_TRUE(t.rows[0].cells[2].covered);
    EXPECT_EQ(t.rows[0].cells[0].hAlign, 'c');
    EXPECT_EQ(t.rows[2].cells[0].vSpan, 2);
    EXPECT_EQ(t.rows[2].cells[0].vAlign, 't');
    EXPECT_TRUE(t.rows[3].cells[0].covered);
    EXPECT_FALSE(t.rows[3].cells[1].covered);
    EXPECT_TRUE(t.rows[2].groupEnd);
    EXPECT_EQ(t.rows[3].borderType, 2);
    EXPECT_EQ(Dump(markup::ParseInline(t.rows[2].cells[1].text)), "fig(in.dxf)");
    EXPECT_EQ(Dump(markup::ParseInline(t.rows[2].cells[3].text)), "sum(a|b|c)");
    EXPECT_EQ(Dump(markup::ParseInline(t.rows[2].cells[4].text)), "hl(yellow,u:9)");

    EXPECT_EQ(b[9].lines, std::vector<std::string>{"Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{Ｓ_{i}}"});
    EXPECT_EQ(b[9].keys.Number("LeftMargin"), 3);
    EXPECT_EQ(b[10].lines, (std::vector<std::string>{"  a＝@frac{b}{c}", "@sqrt{d}"}));
    EXPECT_EQ(b[11].lines, std::vector<std::string>{"block line"});
    EXPECT_EQ(b[13].text, "@ADD C:\\work\\missing.out") << "a missing include is shown, not dropped";
    // The last block is left out because the missing include is expected to carry a problem.
    // Writing i + 1 < size() keeps the bound from wrapping on an empty document, and the streamed
    // front() is evaluated only when the check fails, when there is a problem to show.
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        EXPECT_TRUE(b[i].problems.empty()) << i << ": " << b[i].problems.front();
}

TEST_F(WriteThenRead, IncludesAreTakenInAtTheirPlaceAndCyclesAreRefused)
{
    // The included file includes the main document again, which makes the cycle. Its name is in
    // another case than the one FileAdd gives below.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("Part.OUT"), text::Cp932("取り込み\r\n@ADD Kd4Tmp.out\r\n")));
    ASSERT_TRUE(zv.ZVOut_Open(path));
    zv.TextWrite("before");
    zv.FileAdd("part.out");
    zv.TextWrite("after");
    const auto doc = Read();
    // The included line stands between "before" and "after". The include that would close the
    // cycle becomes an unknown block with a problem, and reading goes on after it.
    ASSERT_EQ(Kinds(doc), "plain plain unknown plain");
    EXPECT_EQ(doc.blocks[1].text, "取り込み") << "found whatever the case of its name";
    EXPECT_FALSE(doc.blocks[2].problems.empty());
    EXPECT_EQ(doc.blocks[3].text, "after");
}

TEST_F(WriteThenRead, CellTextsOfASideFileFillTheTable)
{
    ASSERT_TRUE(zv.ZVOut_Open(path));
    // Sets the folder for the side files to the one the document is in, where the reader finds
    // t.csv.
    zv.OutPath(dir.Path());
    zv.CreateChart({.ColNum = 2, .ColWidth = {5, 5}, .Switch = 4, .Paging = 2, .Header = 1, .CSVName = "t.csv"});
    zv.CreateRowData(0, false, {}, {1, 1}, {"見出し", "値"});
    zv.ADDRowData({"a", "1.5"}, 0);
    zv.WriteChart();
    zv.CreateChart({.ColNum = 1, .ColWidth = {5}, .Switch = 4, .CSVName = "gone.csv"});
    zv.ADDRowData({"x"}, 0);
    zv.WriteChart();
    // Removed only after the table is written, so the document still names a side file that is no
    // longer there when Read() loads it.
    std::filesystem::remove(dir.File("gone.csv"));
    const auto doc = Read();
    ASSERT_EQ(Kinds(doc), "table table");
    const auto& rows = doc.blocks[0].table.rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cells[0].text, "見出し");
    EXPECT_EQ(rows[0].cells[0].hAlign, 'c') << "the placement stays in the document";
    EXPECT_EQ(rows[1].cells[1].text, "1.5");
    EXPECT_FALSE(doc.blocks[1].problems.empty()) << "a missing side file is marked";
}

// SplitCellSuffix returns whether the end of the raw text is a complete placement suffix, and only
// then is the cell's content checked. A span not given stays 1 and an alignment not given stays 0.
TEST(CellSuffix, OnlyAWholeSuffixAtTheEndIsPlacement)
{
    struct Case {
        const char* raw;
        bool split;
        const char* text;
        int hSpan, vSpan;
        char hAlign, vAlign;
    };
    // The part before the slash is horizontal, the part after it vertical: "@2l/2t" is two
    // columns, left, two rows, top. Only the last "@" counts, so "a@b@e" keeps "a@b". In
    // "mail@example" the letter e would be an alignment, but more text follows; "@n" is a line
    // break and must stay in the text.
    const Case cases[] = {
        {"記号@c", true, "記号", 1, 1, 'c', 0},
        {"x@3", true, "x", 3, 1, 0, 0},
        {"@2l/2t", true, "", 2, 2, 'l', 't'},
        {"a@/3", true, "a", 1, 3, 0, 0},
        {"a@/t", true, "a", 1, 1, 0, 't'},
        {"mail@example", false, "", 1, 1, 0, 0},
        {"Ｓ@_{ｉ}", false, "", 1, 1, 0, 0},
        {"a@", false, "", 1, 1, 0, 0},
        {"a@/", false, "", 1, 1, 0, 0},
        {"a@n", false, "", 1, 1, 0, 0},
        {"a@b@e", true, "a@b", 1, 1, 'e', 0},
    };
    for (const auto& c : cases) {
        markup::Cell cell;
        EXPECT_EQ(markup::SplitCellSuffix(c.raw, cell), c.split) << c.raw;
        // The remaining columns of such a case are fillers and say nothing about the cell.
        if (!c.split)
            continue;
        EXPECT_EQ(cell.text, c.text) << c.raw;
        EXPECT_EQ(cell.hSpan, c.hSpan) << c.raw;
        EXPECT_EQ(cell.vSpan, c.vSpan) << c.raw;
        EXPECT_EQ(cell.hAlign, c.hAlign) << c.raw;
        EXPECT_EQ(cell.vAlign, c.vAlign) << c.raw;
    }
}

TEST(InlineMarkup, EveryFormAndItsLiteralFallbacks)
{
    // Each pair is the source and its dump. Subscript and superscript work with or without "@". An
    // unpaired bracket falls back to the plain character, an unknown key in braces stays literal,
    // and a form whose brace is not closed becomes one bad node holding everything up to the end
    // of the text.
    const std::pair<const char*, const char*> cases[] = {
        {"即時沈下量Ｓ@_{ｉ}は", "即時沈下量Ｓ_(ｉ)は"},
        {"Ｓ_{ix}＝@sum{ｉ＝1;ｎ}{Ｓ_{i}}", "Ｓ_(ix)＝sum(ｉ＝1|ｎ|Ｓ_(i))"},
        {"x@^{2}+y^{3}", "x^(2)+y^(3)"},
        {"@frac{a@^{2}}{@sqrt{b}}", "frac(a^(2)|sqrt(b))"},
        {"@(a@[b@]@)c", "big(abig[bbigbigc"},
        {"@{@frac{1}{2}@}", "big{frac(1|2)big"},
        {"a@nb", "a<br>b"},
        {"Ｈ@_{ }", "Ｈ_( )"},
        {"1.2×10@^{-3}", "1.2×10^(-3)"},
        {"{@BColor=yellow;@Underline=single;12.5}", "hl(yellow,u:12.5)"},
        {"{@Grap=a.dxf;}", "fig(a.dxf)"},
        {"a@x b@", "a@x b@"},
        {"lone @( only", "lone ( only"},
        {"lone @] only", "lone ] only"},
        {"{plain}", "{plain}"},
        {"{@Foo=1;x}", "{@Foo=1;x}"},
        {"ok @frac{a}{b", "ok bad(@frac{a}{b)"},
        {"@sqrt{x", "bad(@sqrt{x)"},
        {"@^{", "bad(@^{)"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Dump(markup::ParseInline(in)), out) << in;
    // Plain text drops the forms but keeps their content: a break becomes a newline, and a big
    // bracket gets both its signs back.
    EXPECT_EQ(markup::PlainText(markup::ParseInline("Ｓ@_{ｉ}@n@(x@)")), "Ｓｉ\n(x)");
}

TEST(InlineMarkup, ReadALineAtATimeItIsWhatItIsReadWhole)
{
    // Breaks at the top level end the parts; those inside forms, brackets and literals do not.
    const char* const cases[] = {"", "a", "a@n", "@n@n", "a@nb@nc", "x^{a@nb}@ny", "a@(b@nc@)@nd",
                                 "{@BColor=red;a@nb}@nc", "ok @frac{a}{b@nc", "a{b@nc}d@ne", "@n{@Grap=f.dxf;}@n"};
    // Next(lines) hands out up to that many top-level lines at a time. For "a@nb@nc" by 2 the
    // parts are "a<br>b" and "c"; joined with the break between the calls they must equal the dump
    // of the whole.
    for (const char* text : cases)
        for (const std::size_t lines : {1u, 2u, 100u}) {
            markup::InlineLines reader(text);
            std::string joined;
            for (int part = 0; !reader.Done(); ++part) {
                // Bounds the loop, so that a reader that fails to reach its end makes the test
                // fail instead of hanging.
                ASSERT_LT(part, 100) << text;
                joined += (part ? "<br>" : "") + Dump(reader.Next(lines));
            }
            EXPECT_EQ(joined, Dump(markup::ParseInline(text))) << text << " by " << lines;
        }
}

TEST(DamagedDocument, ShowsWhatItCanAndMarksTheRest)
{
    // Neither the contents, the table nor the equation is closed. The first two end where the next
    // block starts and the last at the end of the input, so each fault must stay within its own
    // block.
    const auto doc = ParseText("@Contents_Begin;FontName=ＭＳ ゴシック;\r\n@Head=目次;\r\n"
                               "@Chart_Begin;Header=1;Bogus=2;\r\nColumn=2;10;x;Switch=4;\r\n"
                               "0;a@2;b;\r\n9,q;one;\r\n0;a;b;c;junk\r\n"
                               "@Font;FontSize=10.0;\r\n@Title;Section=1;Text=見出し\r\n"
                               "@Whatever;\r\n@equation_Begin;\r\na@frac{b\r\n");
    EXPECT_EQ(Kinds(doc), "contents table text title unknown equation");
    const auto& b = doc.blocks;
    EXPECT_FALSE(b[0].problems.empty()) << "contents block not closed";
    const auto& t = b[1].table;
    EXPECT_EQ(t.columns, 2);
    ASSERT_EQ(t.rows.size(), 3u);
    // The span of "a@2" wins over the text "b" given for the cell it covers.
    EXPECT_TRUE(t.rows[0].cells[1].covered);
    // Border 9 is not accepted and falls back to 0, and the row with one cell is filled up to the
    // table's two columns.
    EXPECT_EQ(t.rows[1].borderType, 0);
    EXPECT_EQ(t.rows[1].cells.size(), 2u);
    // A lower bound, so that the faults may be reported in more marks than this without breaking
    // the test.
    EXPECT_GE(b[1].problems.size(), 6u) << "unknown key, bad width, bad border, short and long rows, "
                                           "row tail, unclosed";
    EXPECT_FALSE(b[2].problems.empty()) << "a text line without Text=";
    EXPECT_EQ(b[3].text, "見出し");
    // Two suffixes stand in a row: "@c/2c" is split off first, then "@/2", leaving only the
    // figure. The second row gives the two-row span a row to cover. The other cell asks for two
    // columns from the last one, so its span is cut to 1.
    const auto nested = ParseText("@Chart_Begin;\r\nColumn=2;1;1;Switch=4;\r\n0;{@Grap=a.dxf;}@/2@c/2c;x@2;\r\n0;;;\r\n@Chart_End;\r\n");
    const markup::Cell& c = nested.blocks[0].table.rows[0].cells[0];
    EXPECT_EQ(c.text, "{@Grap=a.dxf;}") << "a suffix of the text's own before the writer's";
    EXPECT_EQ(c.vSpan, 2);
    EXPECT_EQ(c.hAlign, 'c');
    EXPECT_EQ(nested.blocks[0].table.rows[0].cells[1].hSpan, 1) << "cut at the table's edge";
    EXPECT_EQ(b[4].text, "@Whatever;");
    EXPECT_EQ(b[5].lines, std::vector<std::string>{"a@frac{b"});
    EXPECT_FALSE(b[5].problems.empty());
}

TEST(DamagedDocument, UndecodableBytesAndCutFilesAreReadLineByLine)
{
    testsupport::TempFolder dir;
    // 0x82 begins a two-byte character in CP932, but 0xFF cannot be its second byte. The other
    // 0x82 stands just before the CR and must not swallow it, or the next line would be joined to
    // this one.
    const std::string bytes = text::Cp932("@Font;Text=良い\r\n") + "\x82\xff\x82\r\n" + text::Cp932("最後");
    ASSERT_TRUE(testsupport::WriteFile(dir.File("d.out"), bytes));
    const auto doc = markup::Load(dir.File("d.out"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(Kinds(*doc), "text plain plain");
    EXPECT_EQ(doc->blocks[0].text, "良い");
    EXPECT_FALSE(doc->blocks[1].problems.empty());
    EXPECT_EQ(doc->blocks[2].text, "最後") << "a last line without CR LF";
    EXPECT_FALSE(markup::Load(dir.File("none.out")));
}

// A NUL is one more damaged character: the lines holding one are shown marked, the rest of the
// report as written. Only a file that is not CP932 text at all (UTF-16 is full of NULs) is refused.
TEST(DamagedDocument, ANulMarksItsLineAndDoesNotRefuseTheReport)
{
    testsupport::TempFolder dir;
    // The two kanji take 4 bytes in CP932, so with 19,994 x's and the line end the line has 20,000
    // bytes, and 60 of them make 1.2 MB.
    const std::string body = text::Cp932(std::string(20000, 'x').replace(0, 6, "本文") + "\r\n");
    std::string utf16;
    // A zero byte after each ASCII character gives little-endian UTF-16, here without a byte order
    // mark.
    for (const char c : std::string_view("@Font;Text=abc\r\n"))
        utf16 += std::string{c, '\0'};
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> marked; // lines marked; empty with `refused`
        bool refused;
    };
    std::string one, few, run;
    for (int i = 0; i < 60; ++i) {
        one += i == 30 ? text::Cp932("本文") + std::string(1, '\0') + text::Cp932("の行\r\n") : body;
        few += i % 10 == 3 ? std::string("ab\0\0c\r\n", 7) : body;
        // 32 KB of NULs inside a report of 1.2 MB, as a copy that lost a block leaves it.
        run += i == 30 ? text::Cp932("本文") + std::string(32768, '\0') + text::Cp932("の行\r\n") : body;
    }
    const std::string contents = text::Cp932("@Contents_Begin;\r\n@Head=目次;\r\n@Contents_End;\r\n@Title;Section=1;Text=章;\r\n");
    for (const Case& c : {Case{"one NUL in a long report", one, {31}, false},
                          Case{"a NUL in six lines", few, {4, 14, 24, 34, 44, 54}, false},
                          Case{"a run of 32 KB of NULs", run, {31}, false},
                          Case{"a NUL as the first byte", std::string(1, '\0') + contents + body, {1}, false},
                          Case{"UTF-16 without its mark", hostile::Repeat(utf16, 100), {}, true}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testsupport::WriteFile(dir.File("n.out"), c.bytes));
        std::string error;
        const auto doc = markup::Load(dir.File("n.out"), &error);
        if (c.refused) {
            EXPECT_FALSE(doc);
            continue;
        }
        ASSERT_TRUE(doc) << error;
        std::vector<int> marked;
        for (const auto& b : doc->blocks)
            for (const std::string& p : b.problems)
                if (p == "文字が読めません") // the mark names the line
                    marked.push_back(b.line);
        // Comparing the whole list checks the order too, and that no line is marked twice.
        EXPECT_EQ(marked, c.marked);
        // The search finds the keyword at offset 1 only in the case with the leading NUL, which
        // must still open a contents block. The long reports do not hold it and start with a plain
        // line.
        EXPECT_EQ(doc->blocks.front().kind, c.bytes.find("@Contents_Begin;") < 2 ? markup::BlockKind::Contents
                                                                                : markup::BlockKind::Plain)
            << "a damaged line is read as what it says";
        for (const auto& b : doc->blocks)
            EXPECT_EQ(b.text.find('\0'), std::string::npos) << "line " << b.line << ": no NUL reaches the page";
    }
}

// Past the bytes one document may take, the document is read up to its last whole line there and
// the cut is marked; ten times our largest report (14.2 MB) stays under it, whole.
TEST(DamagedDocument, ADocumentPastTheByteLimitIsCutAtALineAndMarked)
{
    testsupport::TempFolder dir;
    const std::string line = "@Font;Text=" + std::string(99989, 'a') + "\r\n"; // 100,000 bytes
    ASSERT_TRUE(testsupport::WriteFile(dir.File("big.out"), hostile::Repeat(line, 170)));
    std::string error;
    const auto doc = markup::Load(dir.File("big.out"), &error);
    ASSERT_TRUE(doc) << error;
    // 16 MB is 16,777,216 bytes, so 167 lines of about 100,000 bytes fit and the 168th would cross
    // the limit. The mark is a block of its own, which makes 168.
    ASSERT_EQ(doc->blocks.size(), 168u) << "167 whole lines of 16 MB, and the mark";
    EXPECT_EQ(doc->blocks.back().line, 168);
    EXPECT_EQ(doc->cut, "文書が 16 MB を超えるため、168 行目から後は表示しません") << "told when it opens";
    // Index 166 is the last line kept. Its full length shows that the cut fell between lines, not
    // inside this one.
    EXPECT_EQ(doc->blocks[166].text, std::string(99989, 'a'));
    EXPECT_TRUE(doc->blocks[166].problems.empty());
    EXPECT_EQ(doc->blocks.back().problems, std::vector<std::string>{"文書が大きすぎます: ここから後を省きます"});
    // 150 lines come to about 15 MB, under the limit, so each line must be there and no cut
    // reported.
    ASSERT_TRUE(testsupport::WriteFile(dir.File("big.out"), hostile::Repeat(line, 150)));
    const auto whole = markup::Load(dir.File("big.out"), &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->blocks.size(), 150u);
    EXPECT_EQ(whole->cut, "");
}

} // namespace
