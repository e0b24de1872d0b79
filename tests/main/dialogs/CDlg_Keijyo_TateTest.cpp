/*
 * Drives the dialog that splits a culvert axis into spans and blocks, and the block dialog below
 * it, through real widgets. The fixture fills shared globals with two cross-sections and a local
 * record with three spans; Open() copies that record into a shown dialog, so a test changes `axis`
 * or g_Kihon before calling it. Edits go into the grid or number edits, SaveInput() checks them,
 * and a recorder holds the message. Callbacks take the place of nested dialogs. The globals are
 * restored afterwards because they outlive a test.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <cstring>
#include <vector>

#include "main/dialogs/CDlg_Keijyo_Tate.h"
#include "main/dialogs/CDlg_Keijyo_TateBlock.h"
#include "main/dialogs/CDlg_Keijyo_Tate_Danmen.h"
#include "main/dialogs/FieldBinding.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"

namespace {

struct AxisDialog : ::testing::Test {
    void SetUp() override
    {
        // These copies must be taken before the reset and edits below, because TearDown() writes
        // them back.
        kihon = g_Kihon;
        sections = g_KeijyoYoko;
        count = theApp.m_danmenCount;
        theApp.ResetKeijyoYoko();
        // Sections 0 and 1 are defined, so a block that names section 5 fails the save.
        theApp.m_danmenCount = 2;
        for (int s = 0; s < 2; ++s)
            for (int p = 0; p < kSectionPages; ++p) {
                SectionPage& pg = g_KeijyoYoko.page[s][p];
                pg.typeCode = 1;
                pg.footingWidth = s == 0 ? 3.0 : 3.4;
                pg.topThickness = pg.bottomThickness = pg.footingThickness = 0.4;
                pg.wallThickness = 0.4;
            }
        g_Kihon.culvertType = 1;
        g_Kihon.jointType = 1;
        axis.spanCount = 3;
        for (int i = 0; i < 3; ++i) {
            axis.blockCount[i] = 2;
            // Blocks of 4 and 6 make a span length of 10, which the grid tests read back.
            axis.blockLength[i][0] = 4;
            axis.blockLength[i][1] = 6;
            axis.blockSection[i][1] = 1;
        }
        // The height of 2.0 is also the upper limit of the inner water level, so 2.5 is refused.
        axis.innerWidth = axis.innerHeight = 2.0;
    }
    void TearDown() override
    {
        g_Kihon = kihon;
        g_KeijyoYoko = sections;
        theApp.m_danmenCount = count;
    }
    std::unique_ptr<CDlg_Keijyo_Tate> Open()
    {
        auto d = std::make_unique<CDlg_Keijyo_Tate>();
        // The record goes in before show(), so the grid is already filled from it when a test
        // reads it.
        d->m_axis = axis;
        d->resize(1000, 700);
        d->show();
        return d;
    }
    KihonData kihon{};
    KeijyoYokoData sections{};
    int count = 0;
    KeijyoTateData axis{};
    // Holds the messages raised during a test; an answer to a question must be queued before the
    // call that asks it.
    msg::Recorder messages;
};

TEST_F(AxisDialog, SpansShowTheirLengthsAndABlockSplitUpdatesThem)
{
    auto d = Open();
    CGridStd& g = *d->Grid();
    // The first argument is the column and the second the row; row 0 is a header, so row 1 is the
    // first span: 4 + 6 = 10.000.
    EXPECT_EQ(g.CellText(4, 1), "10.000");
    EXPECT_EQ(g.CellText(2, 3), "ブロック割");
    // Three spans end at row 3, so row 4 stays blank.
    EXPECT_EQ(g.CellText(1, 4), "");
    int opened = 0;
    d->runBlockDialog = [&](CDlg_Keijyo_TateBlock& b) {
        ++opened;
        // The block dialog gets its count from the cell typed below, since the record was opened
        // with 2.
        EXPECT_EQ(b.m_blockCount, 3);
        b.m_lengths[2] = 2.5;
        b.m_sections[2] = 1;
        // With 1 returned, the axis dialog takes over the changed lengths and sections.
        return 1;
    };
    g.SetCellText(1, 2, "3");
    // The argument counts spans from 0, so 1 is the span on grid row 2.
    d->OnGridClick(1);
    EXPECT_EQ(opened, 1);
    // The third block adds its length: 4 + 6 + 2.5 = 12.500.
    EXPECT_EQ(g.CellText(4, 2), "12.500");
    ASSERT_TRUE(d->SaveInput(CDlg_Keijyo_Tate::kNextCmd)) << messages.Last().text;
    EXPECT_EQ(d->m_axis.blockCount[1], 3);
    EXPECT_EQ(d->m_axis.blockLength[1][2], 2.5);
    EXPECT_EQ(d->GetNextCmd(), 32800);
}

TEST_F(AxisDialog, BadInputIsRefusedWithItsMessage)
{
    // focus: the page edit (id) or the water edit that takes the focus; 0: the grid's cell (col, row)
    struct Case {
        const char* what;
        std::function<void(CDlg_Keijyo_Tate&)> edit;
        const char* message;
        int pageEdit, waterEdit, col, row;
    } cases[] = {
        {"bad block count", [](auto& d) { d.Grid()->SetCellText(1, 1, "0"); }, "ブロック数で未設定があります。\n\n1 スパン目のブロック数 の値 0 は範囲外です。\n\n1～5 の範囲で設定してください。", 0, 0, 1, 1},
        {"comma in a name", [](auto& d) { d.Grid()->SetCellText(3, 2, "a,b"); }, "カンマ\",\"は文字列として使用不可となります。",
         0, 0, 3, 2},
        {"haunch wider than the opening",
         [](auto& d) {
             // A haunch width of 1.000 is refused against the opening of 2.0. Focus must land on
             // 1013, the width, although 1014 is edited last.
             binding::NumEdit(d.SectionPage(), 1013)->setText("1.000");
             binding::NumEdit(d.SectionPage(), 1014)->setText("0.200");
         },
         "頂版部のハンチ幅が内空幅に収まりません。", 1013, 0, -1, -1},
        {"water above the inner height", [](auto& d) { binding::NumEdit(&d, 1097)->setText("2.5"); },
         "常時の内水位 の値 2.500 は範囲外です。\n\n0.000～2.000 の範囲で設定してください。\n\n内水位は内空高までです。", 0, 1097,
         -1, -1},
    };
    for (const Case& c : cases) {
        // A new dialog for each case keeps one bad value from hiding the next.
        auto d = Open();
        c.edit(*d);
        EXPECT_FALSE(d->SaveInput()) << c.what;
        EXPECT_EQ(messages.Last().text, c.message) << c.what;
        if (c.pageEdit) {
            EXPECT_EQ(d->focusWidget(), binding::NumEdit(d->SectionPage(), c.pageEdit)) << c.what;
        }
        if (c.waterEdit) {
            EXPECT_EQ(d->focusWidget(), binding::NumEdit(d.get(), c.waterEdit)) << c.what;
        }
        // A column of -1 marks a case whose failure belongs to an edit outside the grid.
        if (c.col >= 0) {
            EXPECT_EQ(d->Grid()->CurCol(), c.col) << c.what;
            EXPECT_EQ(d->Grid()->CurRow(), c.row) << c.what;
        }
    }
    // A block naming a section that is no longer defined.
    axis.blockSection[2][0] = 5;
    // Opened after the change to `axis`, since Open() copies the record. Indices [2][0] appear in
    // the message counted from 1, as span 3, block 1.
    auto d = Open();
    EXPECT_FALSE(d->SaveInput());
    EXPECT_EQ(messages.Last().text, "3 スパン目の 1 ブロックの定義断面が無効です。函体断面定義を確認して下さい。");
}

TEST_F(AxisDialog, EachPageShowsTheUnitsOfItsDimensions)
{
    // Boxes: inner sizes and haunches in m. Concrete and steel pipes: the diameters in mm; ductile
    // iron adds its mortar lining.
    struct Page {
        int type;
        std::vector<int> ids;
        const char* unit;
    };
    const Page pages[] = {{1, {1011, 1012, 1013, 1014, 1015, 1016}, "m"},
                          {2, {1011, 1012, 1013, 1015, 1016, 1017, 1018}, "m"},
                          {3, {1011, 1012}, "mm"},
                          {4, {1011, 1012}, "mm"},
                          {5, {1011, 1012, 1013}, "mm"}};
    for (const Page& page : pages) {
        const int type = page.type;
        // Set before Open(), because the culvert type decides which section page the dialog shows.
        g_Kihon.culvertType = type;
        auto d = Open();
        for (int id : page.ids) {
            CEnterNum* e = binding::NumEdit(d->SectionPage(), id);
            ASSERT_NE(e, nullptr) << type << " " << id;
            // The caption on the edit's right, on its row.
            const QLabel* unit = nullptr;
            // The unit captions are found by position, not by id: a visible label must start at or
            // beyond the edit's right side and share its vertical centre exactly. A layout change
            // that shifts a caption by one pixel fails here.
            for (auto* l : d->SectionPage()->findChildren<QLabel*>())
                if (l->isVisible() && l->geometry().left() >= e->geometry().right()
                    && l->geometry().center().y() == e->geometry().center().y())
                    unit = l;
            ASSERT_NE(unit, nullptr) << type << " " << id;
            EXPECT_EQ(unit->text(), page.unit) << type << " " << id;
        }
    }
}

TEST_F(AxisDialog, AZeroFirstBlockOpensTheBlockDialogOfItsSpan)
{
    axis.blockLength[1][0] = 0;
    auto d = Open();
    int opened = 0;
    // The comma expression counts the call and returns 2. The save still fails, as the first block
    // remains 0.
    d->runBlockDialog = [&](CDlg_Keijyo_TateBlock&) { return ++opened, 2; };
    EXPECT_FALSE(d->SaveInput());
    EXPECT_EQ(messages.Last().text, "2 スパン目の スパン長（ブロック長設定）を設定してください。");
    EXPECT_EQ(opened, 1);
}

TEST_F(AxisDialog, RowsInsertAndDeleteAndNextFollowsTheSpanCount)
{
    auto d = Open();
    CGridStd& g = *d->Grid();
    // Row 2 is the second span. The insert puts an empty span there and moves the old one, with
    // its 10.000, down to row 3.
    g.SetCurCell(3, 2);
    d->OnRowInsert();
    EXPECT_EQ(d->CountEdit()->text().trimmed(), "4");
    EXPECT_EQ(g.CellText(1, 2), "0"); // the empty span
    EXPECT_EQ(g.CellText(4, 3), "10.000");
    g.SetCurCell(3, 2);
    // Deleting asks for confirmation, so the Yes has to be waiting before OnRowDelete() runs.
    messages.QueueAnswer(msg::Answer::Yes);
    d->OnRowDelete();
    EXPECT_EQ(d->CountEdit()->text().trimmed(), "3");
    EXPECT_EQ(g.CellText(1, 2), "2");
    // One span has no joint and two spans have one, so Next switches between these counts without
    // a save.
    d->CountEdit()->setText("1");
    EXPECT_FALSE(d->Button(ui::IDNEXT)->isEnabled());
    // The greyed button says why (its tip shows over a disabled button too).
    EXPECT_EQ(d->Button(ui::IDNEXT)->toolTip(),
              QStringLiteral("検討スパン数が 1 以下で継手がないため、次の画面（継手部補助入力）はありません。"));
    d->CountEdit()->setText("2");
    EXPECT_TRUE(d->Button(ui::IDNEXT)->isEnabled());
    EXPECT_TRUE(d->Button(ui::IDNEXT)->toolTip().isEmpty());
}

TEST_F(AxisDialog, ADoubleClickOnABlockDrawsItsSection)
{
    auto d = Open();
    d->grab(); // paints the plan and takes the block rectangles
    // Three spans of two blocks give six rectangles, stored span by span.
    ASSERT_EQ(d->BlockRects().size(), 6);
    int span = -1, block = -1;
    d->runSectionDialog = [&](CDlg_Keijyo_Tate_Danmen& s) {
        span = s.m_span;
        block = s.m_block;
    };
    // Rectangle 3 is span 1, block 1, both counted from 0: 1 × 2 + 1 = 3.
    d->OnPlanDoubleClick(d->BlockRects()[3].center());
    EXPECT_EQ(span, 1);
    EXPECT_EQ(block, 1);
    // Reset so that a callback wrongly run for a point outside the plan would show.
    span = -1;
    d->OnPlanDoubleClick(QPoint(-5, -5));
    EXPECT_EQ(span, -1);
}

} // namespace

namespace {

TEST_F(AxisDialog, TheBlockDialogRefusesAZeroLengthOnItsCell)
{
    CDlg_Keijyo_TateBlock b;
    // The span is counted from 0, so the message calls it span 2.
    b.m_span = 1;
    b.m_blockCount = 3;
    const double lengths[] = {4, 3, 0};
    std::copy(std::begin(lengths), std::end(lengths), b.m_lengths);
    b.m_sections[1] = 1;
    b.show();
    EXPECT_FALSE(b.SaveInput());
    EXPECT_EQ(
        messages.Last().text,
        "ブロック長［スパン 2 ブロック 3］ の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
    EXPECT_EQ(b.Grid()->CurCol(), 2);
    EXPECT_EQ(b.Grid()->CurRow(), 4); // two header rows, third block
    // A refused save leaves the dialog open, with the faulty cell current for correction.
    EXPECT_TRUE(b.isVisible());
}

} // namespace
