// The grid's cell model and geometry, without a window.
#include "main/toolkit/grid/CGrid.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Columns 50 px, rows 20 px, lines 1 px; one fixed column and row unless told.
struct Model : CGrid {
    explicit Model(int cols = 4, int rows = 4, int fc = 1, int fr = 1)
    {
        // The default sizes are set before InitCells so that the new cells are created with them.
        SetDefaultColWidth(50);
        SetDefaultRowHeight(20);
        InitCells(cols, rows, fc, fr, 12);
    }
    QString T(int c, int r) const { return CellText(c, r); }
    void Fill()
    {
        // Each text is the cell's own address, header cells included, so after a move it tells
        // where the content came from.
        for (int c = 0; c < GetColCount(); ++c)
            for (int r = 0; r < GetRowCount(); ++r)
                SetCellText(c, r, QString("%1,%2").arg(c).arg(r));
    }
};

TEST(GridModel, SetCellDoubleFormatsByCellFormat)
{
    struct Case { const char* format; double value; int result; const char* text; };
    const Case cases[] = {
        {"+6.3f", -0.5, 0, "old"},      // negatives refused by "+"
        {"6.2f", 2.675, 1, "2.68"},     // tie lifted above the half
        {"6.3f", 1.5, 1, "1.500"},      // leading blanks removed
        {"d", 3.9, 1, "3"},             // truncated toward zero
        {"d", -3.9, 1, "-3"},
        {"d", 1e20, 1, "2147483647"},   // kept inside the int range
        {"", 1.5, 1, "1.500000"},       // no format: %f
        {"5x%sf", 1.25, 1, "1.250000"}, // not a plain conversion: printed plainly
    };
    // A refused value must return 0 and leave "old" in place, which is why each case starts from a
    // filled cell in a fresh grid.
    for (const Case& c : cases) {
        Model g;
        g.SetCellText(1, 1, "old");
        g.SetCellFormat(1, 1, c.format);
        // 2.675 is stored as slightly less than 2.675, so plain two-decimal printing would give
        // 2.67; the expected 2.68 needs the lift before formatting.
        EXPECT_EQ(g.SetCellDouble(1, 1, c.value), c.result) << c.format << " " << c.value;
        EXPECT_EQ(g.T(1, 1), QString(c.text)) << c.format << " " << c.value;
    }
}

TEST(GridModel, ValueTextStoredByType)
{
    Model g;
    g.SetCellFormat(1, 1, "7.3f");
    // The number is read up to the first character that does not belong to it, then printed again
    // by the format: "12.5abc" becomes 12.5 and then "12.500".
    g.SetCellValueText(1, 1, "12.5abc");
    EXPECT_EQ(g.T(1, 1), "12.500");
    EXPECT_DOUBLE_EQ(g.GetCellDouble(1, 1), 12.5);
    g.SetCellFormat(2, 1, "10s");
    g.SetCellValueText(2, 1, "12.5");
    EXPECT_EQ(g.T(2, 1), "12.5");
    EXPECT_DOUBLE_EQ(g.GetCellDouble(2, 1), 0.0);   // a text cell has no number
    EXPECT_DOUBLE_EQ(g.GetCellDouble(3, 1), 0.0);   // empty
    // Cell (9, 9) lies outside the 4 x 4 grid: writing reports 0 and asking for the kind gives -1.
    EXPECT_EQ(g.SetCellText(9, 9, "x"), 0);
    EXPECT_EQ(g.GetCellKind(9, 9), -1);
}

TEST(GridModel, ListsIndexCycleAndChoose)
{
    Model g;
    EXPECT_EQ(g.AddList("A\nB\nC", 5), 0);   // below the font height
    // List numbers start at 1 because 0 reports failure, and the refused list above used up no
    // number.
    const int abc = g.AddList("A\nB\nC", 60);
    const int single = g.AddList("A", 60);
    ASSERT_EQ(abc, 1);
    EXPECT_EQ(g.SetCellType(1, 1, kList, 3), 0);   // no such list: kind unchanged
    EXPECT_EQ(g.GetCellKind(1, 1), kEdit);
    g.SetCellType(1, 1, kToggle, abc);
    g.SetCellType(2, 1, kToggle, single);

    for (auto [text, index] : {std::pair{"A", 0}, {"B", 1}, {"C", 2}, {"D", -1}}) {
        g.SetCellText(1, 1, text);
        EXPECT_EQ(g.GetListIndex(1, 1), index) << text;
    }
    g.SetCellText(2, 1, "A");
    EXPECT_EQ(g.GetListIndex(2, 1), 0);

    // "X" is not among the choices, so its index is -1 and the first action lands on choice 0.
    // After the last choice the cycle starts again.
    g.SetCellText(1, 1, "X");
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        g.OnCellAction(1, 1);
        seen << g.T(1, 1);
    }
    EXPECT_EQ(seen, QStringList({"A", "B", "C", "A"}));
    // With a single choice the cycle comes back to the same text.
    g.OnCellAction(2, 1);
    EXPECT_EQ(g.T(2, 1), "A");

    // -1 empties the cell, and an index past the end is lowered to the last choice, so 7 gives
    // "C".
    for (auto [n, text] : {std::pair{-1, ""}, {0, "A"}, {2, "C"}, {7, "C"}}) {
        g.SetListSel(1, 1, n, false);
        EXPECT_EQ(g.T(1, 1), QString(text)) << n;
    }
    // A given text replaces the cell's, and a single blank ends up as empty text. A null pointer
    // keeps what the cell holds.
    const QString blank(" ");
    g.SetCellReadOnly(3, 1, &blank);
    EXPECT_EQ(g.T(3, 1), "");
    g.SetCellText(3, 2, "keep");
    g.SetCellReadOnly(3, 2, nullptr);
    EXPECT_EQ(g.T(3, 2), "keep");
    EXPECT_EQ(g.GetCellKind(3, 2), kReadOnly);
}

TEST(GridModel, RangeCheckAndHelpText)
{
    struct Case { bool colRange, rowRange; const char* format; const char* text; int inRange; const char* help; };
    // The first value exceeds the bound 10 by 5e-9 and still passes, so the comparison has a small
    // tolerance; 10.1 does not pass.
    const Case cases[] = {
        {true, false, "+6.3f", "10.000000005", 1, " 0.000 ～ 10.000 までの範囲で入力してください。"},
        {true, false, "+6.3f", "10.1", 0, nullptr},
        {true, false, "+6.3f", "-0.1", 0, nullptr},
        {false, false, "+6.3f", "99", 1, ""},
        {true, false, "2d", "0", 1, nullptr},   // bounds 0.9 and 3.7 count as 0 and 3
        {true, false, "2d", "3", 1, nullptr},
        {true, false, "2d", "4", 0, nullptr},
        {true, false, "20s", "anything", 1, " 最大半角20 文字以内で入力してください。"},
        {true, true, "4.1f", "15", 1, " 10.0 ～ 20.0 までの範囲で入力してください。"},   // row range shown
        {true, true, "4.1f", "1", 1, nullptr},                                          // column range passes
        {true, true, "4.1f", "25", 0, nullptr},
    };
    for (const Case& c : cases)
    for (const bool before : {true, false}) {
        // Ranges are switched on before the cells exist, or after, as the dialogs do.
        struct Ranged : CGrid {
            // The ranges are set up in the constructor so that InitCells can run on either side of
            // the enabling calls; both orders must give the same results.
            Ranged(bool col, bool row, bool before)
            {
                if (before) {
                    EnableColRange(col);
                    EnableRowRange(row);
                }
                InitCells(4, 4, 1, 1, 12);
                if (!before) {
                    EnableColRange(col);
                    EnableRowRange(row);
                }
            }
        } g(c.colRange, c.rowRange, before);
        SCOPED_TRACE(before ? "enabled before the cells" : "enabled after the cells");
        const bool isInt = QString(c.format).endsWith('d');
        // Fractional bounds are used for the integer format on purpose: taken as they stand, 0.9
        // would refuse the 0 that the cases accept.
        g.SetColRange(1, isInt ? 0.9 : 0.0, isInt ? 3.7 : 10.0);
        // Both ranges are filled in for each case, but only enabled ones count: 99 passes when
        // neither is on.
        g.SetRowRange(1, 10.0, 20.0);
        g.SetCellFormat(1, 1, c.format);
        g.SetCellText(1, 1, c.text);
        const int type = CGrid::ValueTypeOf(c.format);
        // With both ranges on, passing one is enough: 15 fits only the row's 10 to 20, 1 fits only
        // the column's 0 to 10, and 25 fits neither.
        EXPECT_EQ(g.IsValueInRange(1, 1, type), c.inRange) << c.format << " " << c.text;
        EXPECT_EQ(g.IsOutOfRange(1, 1), c.inRange == 0) << c.format << " " << c.text;
        // A null help text means it is not compared, whereas "" demands an empty one.
        if (c.help) {
            EXPECT_EQ(g.CellHelpText(1, 1), QString(c.help)) << c.format;
        }
    }
    Model g;
    g.AddList("A\nB", 40);
    g.SetCellType(1, 1, kList, 1);
    g.SetCellType(2, 1, kToggle, 1);
    g.SetCellKind(3, 1, kClick);
    g.SetCellKind(1, 2, kReadOnly);
    EXPECT_EQ(g.CellHelpText(1, 1), " リストから選択してください。[Space] [Alt+↑･↓] key");
    EXPECT_EQ(g.CellHelpText(2, 1), " ダブルクリック or [Space] key で選択してください。");
    EXPECT_EQ(g.CellHelpText(3, 1), " クリック or [Space] key で選択してください。");
    EXPECT_EQ(g.CellHelpText(1, 2), "");
}

TEST(GridModel, JoinSplitAndHitTest)
{
    Model g;
    // Geometry: column 0 from x = 0 (50 px + line), the scrolling band from XF = 51.
    g.LayoutAxis(0, 400, false);
    // Axis 0 is columns and axis 1 rows. Both are laid out and their visible cells worked out
    // before the hit tests below.
    g.LayoutAxis(1, 400, false);
    g.UpdateVisible(0, 400);
    g.UpdateVisible(1, 400);
    EXPECT_EQ(g.FixedEdge(0), 51);

    // In order: a block across the fixed column's edge, one across the fixed row's edge, a single
    // cell, corners in reverse order, and a column past the end.
    struct Refusal { int c1, r1, c2, r2; };
    for (const Refusal& r : {Refusal{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {2, 1, 1, 1}, {1, 1, 4, 1}})
        EXPECT_EQ(g.JoinCells(r.c1, r.r1, r.c2, r.r2), 0) << r.c1 << r.r1 << r.c2 << r.r2;

    ASSERT_EQ(g.JoinCells(1, 1, 2, 2), 1);
    // The merged size takes in the grid line between the cells: 101 wide and 41 high.
    EXPECT_EQ(g.Cell(1, 1)->width, 50 + 1 + 50);
    EXPECT_EQ(g.Cell(1, 1)->height, 20 + 1 + 20);
    EXPECT_EQ(g.JoinCells(2, 2, 3, 3), 0);   // overlaps the merged block
    struct Hit { int x, y, c, r; };
    // Columns repeat every 51 px and rows every 21 px. The point (140, 55) falls in column 2, row
    // 2, but reports (1, 1), the first cell of the merged block; x = 155 is already column 3.
    for (const Hit& h : {Hit{60, 30, 1, 1}, {140, 55, 1, 1}, {155, 55, 3, 2}, {10, 10, 0, 0}, {60, 70, 1, 3}}) {
        int c = -1, r = -1;
        EXPECT_EQ(g.HitTest(h.x, h.y, &c, &r), 1) << h.x << "," << h.y;
        EXPECT_EQ(c, h.c) << h.x << "," << h.y;
        EXPECT_EQ(r, h.r) << h.x << "," << h.y;
    }
    int c = 0, r = 0;
    EXPECT_EQ(g.HitTest(300, 30, &c, &r), 0);   // right of the last column

    ASSERT_EQ(g.SplitCell(1, 1), 1);
    // Splitting must give all four cells their own size back, not just the first one.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(g.Cell(i, j)->width, 50);
            EXPECT_EQ(g.Cell(i, j)->height, 20);
        }
    // With two fixed rows, cells inside the header may be merged, since the block does not cross
    // into the data rows.
    Model h(3, 4, 1, 2);
    EXPECT_EQ(h.JoinCells(0, 0, 0, 1), 1);   // two header rows of column 0
    EXPECT_EQ(h.Cell(0, 0)->height, 41);
    EXPECT_EQ(h.SplitCell(0, 0), 1);
    EXPECT_EQ(h.Cell(0, 1)->height, 20);
}

TEST(GridModel, WidthChangeFollowsMergedHeader)
{
    Model g(4, 3, 1, 1);
    g.JoinCells(1, 0, 3, 0);
    EXPECT_EQ(g.ChangeColWidth(2, 50), 0);   // unchanged width
    EXPECT_EQ(g.ChangeColWidth(2, 70), 1);
    // Changing a column in the middle of the merged header must also widen the header's first
    // cell, here to 172.
    EXPECT_EQ(g.Cell(1, 0)->width, 50 + 1 + 70 + 1 + 50);
    EXPECT_EQ(g.Cell(2, 1)->width, 70);
    EXPECT_EQ(g.ChangeColWidth(9, 70), 0);
    // A height of 0 is refused, as is a column that does not exist.
    EXPECT_EQ(g.ChangeRowHeight(1, 0), 0);
}

TEST(GridModel, RowAndColumnOperations)
{
    // Keeps only the part after the comma, so the result lists the row each text came from.
    const auto rows = [](const Model& g, int c) {
        QStringList out;
        for (int r = 0; r < g.GetRowCount(); ++r)
            out << g.T(c, r).section(',', 1);
        return out.join(' ');
    };
    struct Case { const char* name; std::function<int(Model&)> op; int result; const char* after; };
    // The arguments of MoveRowBlock are target, source and count. It copies, so source rows that
    // are not overwritten keep their text, and an overlap must not read rows already replaced: 1
    // to 3 copied onto 2 to 4 gives "1 1 2 3". OpenRows and RemoveRows shift within a fixed row
    // count: opening drops the last rows, removing leaves old texts at the end. InsertRows and
    // DeleteRows change the count.
    const Case cases[] = {
        {"MoveRowBlock forward overlap", [](Model& g) { return g.MoveRowBlock(2, 1, 3); }, 1, "0 1 1 2 3 5 6 7 8 9"},
        {"MoveRowBlock backward overlap", [](Model& g) { return g.MoveRowBlock(1, 2, 3); }, 1, "0 2 3 4 4 5 6 7 8 9"},
        {"MoveRowBlock same place", [](Model& g) { return g.MoveRowBlock(2, 2, 3); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"MoveRowBlock past end", [](Model& g) { return g.MoveRowBlock(8, 1, 3); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"OpenRows", [](Model& g) { return g.OpenRows(2, 2); }, 1, "0 1 2 3 2 3 4 5 6 7"},
        {"OpenRows at end", [](Model& g) { return g.OpenRows(8, 2); }, 1, "0 1 2 3 4 5 6 7 8 9"},
        {"OpenRows past end", [](Model& g) { return g.OpenRows(9, 2); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"RemoveRows", [](Model& g) { return g.RemoveRows(2, 3); }, 1, "0 1 5 6 7 8 9 7 8 9"},
        {"RemoveRows all data", [](Model& g) { return g.RemoveRows(1, 9); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"RemoveRows zero", [](Model& g) { return g.RemoveRows(1, 0); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"CopyRowDown", [](Model& g) { return g.CopyRowDown(1, 2); }, 1, "0 1 1 1 4 5 6 7 8 9"},
        {"CopyRowDown past end", [](Model& g) { return g.CopyRowDown(8, 2); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"InsertRows", [](Model& g) { return g.InsertRows(1, 2); }, 1, "0 1 2 1 2 3 4 5 6 7 8 9"},
        {"DeleteRows", [](Model& g) { return g.DeleteRows(2, 3); }, 1, "0 1 5 6 7 8 9"},
        {"DeleteRows negative", [](Model& g) { return g.DeleteRows(2, -3); }, 0, "0 1 2 3 4 5 6 7 8 9"},
        {"SetRowCount fixed", [](Model& g) { return g.SetRowCount(1); }, 0, "0 1 2 3 4 5 6 7 8 9"},
    };
    for (const Case& c : cases) {
        // One header row and nine data rows, so a count of 9 from row 1 would take all the data,
        // which is refused.
        Model g(3, 10, 1, 1);
        g.Fill();
        EXPECT_EQ(c.op(g), c.result) << c.name;
        EXPECT_EQ(rows(g, 1), QString(c.after)) << c.name;
    }

    Model g(4, 3, 1, 1);
    g.Fill();
    // The width marks column 2 so that it can be followed through the insertion.
    g.ChangeColWidth(2, 77);
    ASSERT_EQ(g.InsertCols(1, 2), 1);
    ASSERT_EQ(g.GetColCount(), 6);
    QStringList cols;
    for (int c = 0; c < 6; ++c)
        cols << g.T(c, 1).section(',', 0, 0);
    // The two new columns hold the texts of the columns they pushed aside, and the old column 2 is
    // now column 4, with its width.
    EXPECT_EQ(cols, QStringList({"0", "1", "2", "1", "2", "3"}));
    EXPECT_EQ(g.GetColWidth(4), 77);

    Model s(5, 3, 1, 1);
    s.SetCurCell(4, 2);
    EXPECT_EQ(s.SetColCount(3), 1);
    // The current cell was in column 4, which is gone, so it is brought back to the last remaining
    // column.
    EXPECT_EQ(s.CurCol(), 2);
    // One column would leave only the fixed one, so this is refused.
    EXPECT_EQ(s.SetColCount(1), 0);
    EXPECT_EQ(s.SetRowCount(6), 1);
    // Added rows take the width of their column and the default height.
    EXPECT_EQ(s.Cell(2, 5)->width, 50);
    EXPECT_EQ(s.Cell(2, 5)->height, 20);
}

TEST(GridModel, ScrollBarDecisionsAndRanges)
{
    // Total width of 4 columns of 50 with 5 lines: 205; total height of 4 rows of 20: 85.
    struct Case { int ww, wh, bars; };
    // Each direction is decided alone: at 204 x 85 the horizontal bar's own thickness does not
    // bring up a vertical one, though the height fits exactly.
    for (const Case& c : {Case{205, 85, CGrid::kBarNone}, {204, 85, CGrid::kBarH}, {205, 84, CGrid::kBarV},
                          {100, 50, CGrid::kBarBoth}}) {
        Model g;
        EXPECT_EQ(g.DecideBars(c.ww, c.wh), c.bars) << c.ww << "x" << c.wh;
    }
    // Ten columns, client 160 wide: the last two columns fit whole from column 8 on.
    Model g(10, 3, 1, 1);
    // Set past the useful range before the layout, so that LayoutAxis has something to lower.
    g.SetFirstScroll(0, 9);
    g.LayoutAxis(0, 160, true);
    // Beside the fixed column 160 - 51 = 109 px remain. Two columns need 102 and three need 153,
    // so column 8 is the last useful start.
    EXPECT_EQ(g.ScrollMax(0), 8);
    EXPECT_EQ(g.FirstScroll(0), 8);   // lowered to the largest position
    g.UpdateVisible(0, 160);
    EXPECT_EQ(g.LastVisible(0), 9);
    g.SetFirstScroll(0, 1);
    // The result is the right end of the painted columns, 204, including the one that is cut off.
    // Column 3 starts at 153, inside the 160 px, so it is painted but does not count as visible.
    EXPECT_EQ(g.UpdateVisible(0, 160), 51 + 3 * 51);   // column 3 is cut at the client edge
    EXPECT_EQ(g.LastVisible(0), 2);
    EXPECT_EQ(g.LastPainted(0), 3);
    g.SetFirstScroll(0, 5);
    g.LayoutAxis(0, 160, false);
    EXPECT_EQ(g.FirstScroll(0), 1);   // no bar: back to the first data column
}

TEST(GridModel, ExtentAndFitSize)
{
    Model g(6, 4, 1, 1);
    g.barExtent = 16;
    EXPECT_EQ(g.GetExtent(0, 0), QSize(6 * 51 + 1, 4 * 21 + 1));
    // Width that admits exactly three whole columns.
    EXPECT_EQ(g.GetFitSize(3 * 51 + 2, 1000).width(), 3 * 51 + 1);
    g.barsShown = CGrid::kBarV;
    // A vertical bar that is shown takes 16 + 1 px from the width on offer: 172 - 17 = 155 still
    // holds three columns, and the 17 is added to the result again.
    EXPECT_EQ(g.GetFitSize(3 * 51 + 2 + 17, 1000).width(), 3 * 51 + 1 + 16 + 1);
    EXPECT_EQ(g.GetExtent(3, 0).height(), 4 * 21 + 1 + 16 + 1);   // fewer columns: room for a bar
}

TEST(GridModel, NavigationAndTabOrder)
{
    Model g;
    g.SetCellKind(2, 1, kReadOnly);
    // The result is a column for left and right and a row for up and down. With no enterable cell
    // in that direction it is the starting one.
    EXPECT_EQ(g.NextCell(1, 1, GridDir::Right), 3);
    EXPECT_EQ(g.NextCell(3, 1, GridDir::Left), 1);
    EXPECT_EQ(g.NextCell(3, 1, GridDir::Right), 3);
    EXPECT_EQ(g.NextCell(1, 1, GridDir::Left), 1);   // never into the fixed column
    EXPECT_EQ(g.NextCell(1, 3, GridDir::Down), 3);
    EXPECT_EQ(g.NextCell(2, 0, GridDir::Down), 2);   // (2,1) read-only is skipped

    int c = 0, r = 0;
    g.SetCurCell(1, 1);
    // The flag chooses the direction, false being forward. The read-only (2, 1) is passed over,
    // and from the end of a row the search goes on in the next.
    ASSERT_TRUE(g.TabTarget(false, c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(3, 1));
    g.SetCurCell(3, 1);
    ASSERT_TRUE(g.TabTarget(false, c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(1, 2));
    g.SetCurCell(3, 3);
    // No target at the last cell going forward, or at the first going backward; this is where Tab
    // leaves the grid.
    EXPECT_FALSE(g.TabTarget(false, c, r));
    g.SetCurCell(1, 1);
    EXPECT_FALSE(g.TabTarget(true, c, r));
    g.SetCurCell(1, 2);
    ASSERT_TRUE(g.TabTarget(true, c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(3, 1));

    // With (1, 1) and (2, 1) both read-only, the first cell to enter is (3, 1). The backward
    // search starts from the end and finds (3, 3).
    g.SetCellKind(1, 1, kReadOnly);
    ASSERT_TRUE(g.FindEntryCell(false, c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(3, 1));
    ASSERT_TRUE(g.FindEntryCell(true, c, r));
    EXPECT_EQ(QPoint(c, r), QPoint(3, 3));
    g.SetAllReadOnly();
    EXPECT_FALSE(g.FindEntryCell(false, c, r));
}

TEST(GridModel, PressPicksCellsHeadersOrAll)
{
    // 4 x 4, one fixed column and row, (2, 2) current before each press.
    enum Setup { kPlain, kFirstReadOnly, kRow3ReadOnly, kAllReadOnly, kHeaderJoined, kDataJoined };
    struct Case {
        const char* what;
        Setup setup;
        int c, r;
        bool extend;
        int mode;        // -1: the press selects nothing
        QRect block;
        QPoint current;
    };
    // QRect built from two points includes both corners, so the cases can name the first and last
    // cell of a block directly.
    const auto B = [](int l, int t, int rt, int b) { return QRect(QPoint(l, t), QPoint(rt, b)); };
    // An extended press keeps the current cell (2, 2) as its anchor: pressing (1, 3) selects
    // columns 1 to 2 and rows 2 to 3. A plain header press moves the current cell to the first one
    // in the selection that is not read-only. In the last case that cell belongs to a merged
    // block, so its first cell (1, 2) becomes current, outside the selected row.
    const Case cases[] = {
        {"data cell", kPlain, 3, 1, false, CGrid::kSelCells, B(3, 1, 3, 1), {3, 1}},
        {"data cell extended", kPlain, 1, 3, true, CGrid::kSelCells, B(1, 2, 2, 3), {2, 2}},
        {"corner: first cell not read-only", kFirstReadOnly, 0, 0, false, CGrid::kSelAll, B(1, 1, 3, 3), {1, 2}},
        {"corner extended", kPlain, 0, 0, true, CGrid::kSelAll, B(1, 1, 3, 3), {2, 2}},
        {"corner, all read-only", kAllReadOnly, 0, 0, false, -1, {}, {}},
        {"row header", kPlain, 0, 3, false, CGrid::kSelRows, B(1, 3, 3, 3), {1, 3}},
        {"row header extended", kPlain, 0, 1, true, CGrid::kSelRows, B(1, 1, 3, 2), {2, 2}},
        {"row header, row read-only", kRow3ReadOnly, 0, 3, false, -1, {}, {}},
        {"column header", kFirstReadOnly, 1, 0, false, CGrid::kSelCols, B(1, 1, 1, 3), {1, 2}},
        {"column header extended", kPlain, 3, 0, true, CGrid::kSelCols, B(2, 1, 3, 3), {2, 2}},
        {"merged column header", kHeaderJoined, 1, 0, false, CGrid::kSelCols, B(1, 1, 2, 3), {1, 1}},
        {"merged header extended", kHeaderJoined, 1, 0, true, CGrid::kSelCols, B(1, 1, 2, 3), {2, 2}},
        {"row through a merged cell", kDataJoined, 0, 3, false, CGrid::kSelRows, B(1, 3, 3, 3), {1, 2}},
    };
    for (const Case& k : cases) {
        Model g;
        switch (k.setup) {
        case kFirstReadOnly: g.SetCellKind(1, 1, kReadOnly); break;
        case kRow3ReadOnly:
            for (int c = 1; c < 4; ++c)
                g.SetCellKind(c, 3, kReadOnly);
            break;
        case kAllReadOnly: g.SetAllReadOnly(); break;
        case kHeaderJoined: ASSERT_EQ(g.JoinCells(1, 0, 2, 0), 1); break;
        case kDataJoined: ASSERT_EQ(g.JoinCells(1, 2, 2, 3), 1); break;
        case kPlain: break;
        }
        // Set after the setup, so each press starts from the same anchor whatever was merged or
        // locked.
        g.SetCurCell(2, 2);
        const auto pick = g.PickAt(k.c, k.r, k.extend);
        ASSERT_EQ(pick.has_value(), k.mode >= 0) << k.what;
        // For a mode of -1 the result is empty and must not be read.
        if (!pick)
            continue;
        EXPECT_EQ(pick->mode, k.mode) << k.what;
        EXPECT_EQ(pick->block, k.block) << k.what;
        EXPECT_EQ(QPoint(pick->col, pick->row), k.current) << k.what;
    }
}

} // namespace
