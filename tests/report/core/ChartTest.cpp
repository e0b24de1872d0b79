/*
 * Checks the text the report writer produces for tables. A test describes a table to `zv` with
 * CreateChart and adds rows with CreateRowData or ADDRowData. WriteChart then turns the stored
 * table into lines: a `@Chart_Begin` head with the settings, a `Column=` line, the rows and
 * `@Chart_End`. Written() is compared with these lines in full, and `rec` holds the messages for
 * refused or faulty tables. The stored table outlives a writing, so it can be written again with
 * other settings. The last test looks at the row store without a writer.
 */
#include "WriterFixture.h"

namespace {

using C = clsConstZVOut;

// The settings of the report's ordinary tables.
ChartArgs Table(ReportArg cols, ReportArg widths)
{
    return {.Leftmargin = 2, .FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6,
            .TableBorder = 0.4, .CellBorder = 0.4, .ColNum = cols, .ColWidth = widths, .Switch = 4,
            .Paging = C::PAGE_SEPA, .Header = 1};
}

// Must agree with Table(): its margin, font, leading, borders and header come out here, and its
// PAGE_SEPA as Paging=0. VAlign and SplitLine are not set there and come from the chart's
// defaults.
const char* const kHead = "@Chart_Begin;LeftMargin=2;FontName=ＭＳ 明朝;FontSize=10;ExternalLeading=6;"
                          "TableBorder=0.4;CellBorder=0.4;Paging=0;Header=1;VAlign=center;SplitLine=1;";

TEST_F(WriterTest, TableOfSettlementCheckPositions)
{
    zv.CreateChart(Table(3, {15, 60, 10}));
    zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, {1, 1, 1}, {"記号", "名称", "位置(m)"});
    // The fourth argument aligns the cells: 1 adds `@c` and 0 adds `@l`, so {1, 0, 1} centres the
    // letter and the position but sets the name left.
    zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, {1, 0, 1}, {"A", "堤防天端", "12.50"});
    zv.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, {1, 0, 1}, {"B", "法尻", "-3.00"});
    zv.WriteChart();
    EXPECT_EQ(Written(), Doc({kHead, "Column=3;15;60;10;Switch=4;", "0;記号@c;名称@c;位置(m)@c;",
                              "0;A@c;堤防天端@l;12.50@c;", "0;B@c;法尻@l;-3.00@c;", "@Chart_End;"}));
}

TEST_F(WriterTest, TableWithoutRowsOrMarginAndOverridesForOneWriting)
{
    zv.CreateChart({.ColNum = 2, .ColWidth = {10, 20}, .Switch = 4});
    zv.WriteChart();
    // These settings hold for this writing alone: the next one has no Top, and its VAlign is
    // center again. A signed Left keeps its sign ("+2" gives `+2.0`), and VAlign 5, which has no
    // word, leaves nothing after `VAlign=`.
    zv.WriteChart({.Top = 10, .Left = "+2", .Paging = 1, .VAlign = 5, .Caption = "表1", .CaptAlign = 1,
                   .CaptPos = 2, .Section = 1});
    zv.WriteChart({.Left = 0, .NextPos = 1, .VSpace = 3, .Caption = "表2"});
    EXPECT_EQ(Written(),
              Doc({"@Chart_Begin;LeftMargin=0;Paging=0;VAlign=center;SplitLine=1;", "Column=2;10;20;Switch=4;",
                   "@Chart_End;",
                   "@Chart_Begin;Top=10.0;Left=+2.0;LeftMargin=3;Paging=1;VAlign=;Caption=表1@c;"
                   "CaptionPos=bottom;SplitLine=1;",
                   "Column=2;10;20;Switch=4;", "@Chart_End;",
                   "@Chart_Begin;Left=0.0;LeftMargin=0;Paging=0;VAlign=center;NextPos=1;VSpace=3;Caption=表2;"
                   "SplitLine=1;",
                   "Column=2;10;20;Switch=4;", "@Chart_End;"}));
}

TEST_F(WriterTest, TableWithoutSwitchOrEnoughWidthsIsRefused)
{
    const ChartArgs refused[] = {
        {.ColNum = 3, .ColWidth = {1, 2, 3}},                      // no switch
        {.ColNum = 3, .ColWidth = {1, 2}, .Switch = 4},             // too few widths
        {.ColNum = ReportArg::Empty(), .ColWidth = {1}, .Switch = 4},
        {.ColNum = 1, .ColWidth = ReportArg::Empty(), .Switch = 4},
    };
    // The row and the writing after a refused CreateChart give neither text nor a further message,
    // so the four messages counted below are one for each refused table.
    for (const auto& t : refused) {
        zv.CreateChart(t);
        zv.CreateRowData(0, {}, {}, {}, {"a", "b", "c"});
        zv.WriteChart();
    }
    // Spare widths are accepted: three columns take the first three of the four. A list in Switch
    // is written as `Switch=4` with the list behind it.
    zv.CreateChart({.ColNum = 3, .ColWidth = {1, 2, 3, 4}, .Switch = {1, 2}});
    zv.WriteChart();
    ASSERT_EQ(rec.Count(), 4u);
    for (const auto& m : rec.Messages()) {
        EXPECT_EQ(m.caption, "Kd4out");
        EXPECT_EQ(m.text, "表の列数、列幅または区切りの設定が正しくないため、表を出力できません。");
        EXPECT_EQ(m.icon, msg::Icon::Error);
    }
    EXPECT_EQ(Written(), Doc({"@Chart_Begin;LeftMargin=0;Paging=0;VAlign=center;SplitLine=1;",
                              "Column=3;1;2;3;Switch=4;1;2;", "@Chart_End;"}));
}

TEST_F(WriterTest, CellSpansAndAlignmentSuffixes)
{
    zv.CreateChart({.ColNum = 5, .ColWidth = {1, 1, 1, 1, 1}, .Switch = 4});
    // A span cannot reach past the last column: the 4 at column 3 of 5 is cut to 5 - 3 + 1 = 3,
    // and the 2 at column 5 leaves a plain cell. Cells covered by a span are still written, so the
    // row keeps its five fields.
    zv.CreateRowData(0, {}, {1, 1, 4, 1, 2}, {}, {"a", "b", "c", "d", "e"});
    // The last four lists are horizontal span, horizontal alignment, vertical span and vertical
    // alignment. A suffix puts the horizontal pair before the slash and the vertical pair after
    // it, so 2, 1, 2, 0 for the first cell give `@2c/2t`. A span of 1 and the unknown alignment 7
    // add nothing, which leaves `d` bare.
    zv.ADDRowData({"a", "b", "c", "d", "e"}, 0, false, {}, {2, {}, ReportArg::Empty(), 1, 1},
                  {1, {}, {}, 7, 2}, {2, 3, {}, {}, {}}, {0, {}, 1, {}, ReportArg::Empty()});
    zv.ADDRowData({"x", {}, ReportArg::Empty(), 3.5, "y@/2"}, 2);
    zv.WriteChart();
    EXPECT_EQ(Written(), Doc({"@Chart_Begin;LeftMargin=0;Paging=0;VAlign=center;SplitLine=1;",
                              "Column=5;1;1;1;1;1;Switch=4;", "0;a;b;c@3;d;e;",
                              "0;a@2c/2t;b@/3;c@/c;d;e@r;", "2;x;;;3.5;y@/2;", "@Chart_End;"}));
}

TEST_F(WriterTest, BorderNumbersPagingGroupsAndSplitLine)
{
    // Border numbers 0 to 10 are written behind the row's switch, while 11 does not appear. An
    // Empty border leaves a blank after its comma, as `4,1,` in the second row shows.
    const ReportArg borders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ReportArg::Empty()};
    zv.CreateChart({.ColNum = 5, .ColWidth = {1, 1, 1, 1, 1}, .Switch = 4, .Paging = C::PAGE_ROW});
    zv.CreateRowData(C::BORDER_TYPE_SEPA, borders, {}, {}, {}, true);
    zv.CreateRowData(C::BORDER_TYPE_SEPA, {1, ReportArg::Empty()});
    zv.CreateRowData(C::BORDER_TYPE_ALL, false, {}, {}, {}, false);
    zv.WriteChart();
    // The same rows written by cell lose their border numbers and the `@&` that ended the paging
    // group, and PAGE_GRP comes out as Paging=0. The next writing, by row, does get Paging=2.
    zv.WriteChart({.Switch = C::CHART_TYPE_ALL_CELL, .Paging = C::PAGE_GRP});
    zv.WriteChart({.Switch = C::CHART_TYPE_ALL_ROW, .Paging = C::PAGE_GRP, .CSVName = "t.csv"});
    const std::string all = "4,0,1,2,3,4,5,6,7,8,9,10,;;;;;;";
    EXPECT_EQ(Written(),
              Doc({"@Chart_Begin;LeftMargin=0;Paging=3;VAlign=center;SplitLine=1;", "Column=5;1;1;1;1;1;Switch=4;",
                   all + "@&", "4,1,;;;;;;", "0;;;;;;", "@Chart_End;",
                   "@Chart_Begin;LeftMargin=0;Paging=0;VAlign=center;SplitLine=1;", "Column=5;1;1;1;1;1;Switch=2;",
                   "4;;;;;;", "4;;;;;;", "0;;;;;;", "@Chart_End;",
                   "@Chart_Begin;LeftMargin=0;Paging=2;CSV=t.csv;VAlign=center;SplitLine=0;",
                   "Column=5;1;1;1;1;1;Switch=0;", "4;;;;;;", "4;;;;;;", "0;;;;;;", "@Chart_End;"}));
}

TEST_F(WriterTest, SideFileHoldsTheCellTextsAndTheDocumentOneGroup)
{
    zv.OutPath(dir.Path());
    // With a side file the cell texts go there, and the document's cells keep just their alignment
    // marks. The document holds the header and one group, 1 + 2 = 3 rows, while the side file gets
    // all five.
    zv.CreateChart({.ColNum = 2, .ColWidth = {5, 5}, .Switch = 4, .Header = 1, .CSVName = "t.csv", .GrpRowNum = 2});
    for (const char* r : {"頭", "1", "2", "3", "4"})
        zv.CreateRowData(0, {}, {}, {1, ReportArg::Empty()}, {r, "値"});
    zv.WriteChart();
    EXPECT_EQ(Written(), Doc({"@Chart_Begin;LeftMargin=0;Paging=0;CSV=t.csv;Header=1;VAlign=center;SplitLine=1;",
                              "Column=2;5;5;Switch=4;", "0;@c;;", "0;@c;;", "0;@c;;", "@Chart_End;"}));
    EXPECT_EQ(testsupport::ReadFileText(dir.File("t.csv")).value_or("?"),
              Doc({"頭,値", "1,値", "2,値", "3,値", "4,値"}));
    EXPECT_EQ(rec.Count(), 0u);
}

TEST_F(WriterTest, FailedSideFileOrShortRowsStillCloseTheTable)
{
    zv.OutPath(dir.File("missing"));
    zv.CreateChart({.ColNum = 3, .ColWidth = {5, 5, 5}, .Switch = 4, .CSVName = "t.csv"});
    // The folder does not exist, so the side file cannot be made. That costs one message, but the
    // table must still reach `@Chart_End`, or the document would be left with an open table.
    zv.WriteChart();
    EXPECT_EQ(rec.Count(), 1u);
    zv.OutPath("");
    zv.CreateChart({.ColNum = 3, .ColWidth = {5, 5, 5}, .Switch = 4});
    zv.CreateRowData(0, {}, {}, {1}, {"a", "b"});
    // A single value is not taken as a list: neither the border 7 nor "x" reaches the line, which
    // is `4;` and three empty cells. This row and the short one before it add one message
    // together, making two in all.
    zv.CreateRowData(4, 7, {}, {}, "x");
    zv.WriteChart();
    ASSERT_EQ(rec.Count(), 2u);
    EXPECT_EQ(rec.Last().caption, "Kd4out");
    EXPECT_EQ(Written(), Doc({"@Chart_Begin;LeftMargin=0;Paging=0;CSV=t.csv;VAlign=center;SplitLine=1;",
                              "Column=3;5;5;5;Switch=4;", "@Chart_End;",
                              "@Chart_Begin;LeftMargin=0;Paging=0;VAlign=center;SplitLine=1;",
                              "Column=3;5;5;5;Switch=4;", "0;a@c;b;;", "4;;;;", "@Chart_End;"}));
}

TEST(ZVOutChart, RowStoreAndArrayDimensions)
{
    clsZVOutChart t;
    // RowNum is the row being filled, counted from 1, so a new table already has one blank row.
    // ADDRowData fills that row and opens the next; cells inside a row count from 0.
    EXPECT_EQ(t.RowNum(), 1);
    t.ADDRowData({"a"}, 0, true, {}, {}, {}, {2}, {0});
    EXPECT_EQ(t.RowNum(), 2);
    EXPECT_TRUE(t.Row(1).PagingGrpEnd);
    EXPECT_EQ(t.Row(1).CombV.At(0).Text(), "2");
    EXPECT_TRUE(t.Row(2).data.IsAbsent());
    // These defaults put SplitLine=1 and VAlign=center into the heads expected above. Switch has
    // no default, which is why a table that does not set it is refused.
    EXPECT_EQ(t.SplitLine.ToNumber(), 1);
    EXPECT_EQ(t.VAlign.ToNumber(), 1);
    EXPECT_TRUE(t.Switch.IsEmpty());
    EXPECT_EQ(clsZVOut::GetArrayDims(ReportArg::Empty()), 0);
    EXPECT_EQ(clsZVOut::GetArrayDims(4), 0);
    EXPECT_EQ(clsZVOut::GetArrayDims({1, 2}), 1);
    EXPECT_EQ(clsZVOut::GetArrayDims(ReportArg{ReportArg{1, 2}, ReportArg{3, 4}}), 2);
}

} // namespace
