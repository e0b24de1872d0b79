// The stress-check sections, load combinations, calculation options and section-force positions
// dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include <cstring>

#include "main/dialogs/CDlg_Conbine.h"
#include "main/dialogs/CDlg_Kukei.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/CDlg_TateOption.h"
#include "main/dialogs/CDlg_TateOption_Sub.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"

namespace {

// Two model spans of 12.5 m and 10 m over an axis with two blocks in span 1.
class LongitudinalDialogs : public ::testing::Test {
protected:
    // The block lengths add up to the model spans: 5.0 + 7.5 = 12.5 m and 10.0 m. The only block
    // end inside a span is therefore at 5.0 m in span 1, which the block point test relies on.
    void SetUp() override
    {
        g_TateModel.spanCount = 2;
        g_TateModel.spanLength[0] = 12.5;
        g_TateModel.spanLength[1] = 10.0;
        g_KeijyoTate.spanCount = 2;
        g_KeijyoTate.blockCount[0] = 2;
        g_KeijyoTate.blockLength[0][0] = 5.0;
        g_KeijyoTate.blockLength[0][1] = 7.5;
        g_KeijyoTate.blockCount[1] = 1;
        g_KeijyoTate.blockLength[1][0] = 10.0;
    }
    testsupport::RecordGuard records;
    msg::Recorder messages;
};

TEST_F(LongitudinalDialogs, CombinationsPairSuperpositionAndStoreEveryCell)
{
    CDlg_Conbine dlg;
    for (int c = 0; c < kLoadCases; ++c)
        dlg.m_tateLoad.factorN[c] = dlg.m_tateLoad.factorE[c] = 1.0; // the factors of a new project
    // Mode 1 is the ordinary calculation. Together with includeN[0][1], normal combination 1
    // consists of load case 2 alone.
    dlg.m_tateLoad.caseModeN[0] = 1;
    dlg.m_tateLoad.includeN[0][1] = 1;
    dlg.m_tateLoad.factorN[0] = 1.2;
    std::strcpy(dlg.m_tateLoad.nameE[2], "L2");
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_FALSE(dlg.Button(ui::IDNEXT)->isEnabled());
    // Normal combination 1 is row 2, and load case index c has its mark in column 5 + c. So
    // includeN[0][1] puts ○ in column 6 while column 5 shows ×.
    EXPECT_EQ(g.CellText(3, 2), "通常計算");
    EXPECT_EQ(g.CellText(5, 2), "×");
    EXPECT_EQ(g.CellText(6, 2), "○");

    // Earthquake 2 superposed → normal 2 too; normal 2 back to ordinary → earthquake 2 reset.
    g.SetListSel(3, 6, 2, true); // the choice notice is queued
    // The paired combination is changed by the queued notice, so the events have to be processed
    // before its cell is read; otherwise it would still show the old choice.
    QCoreApplication::processEvents();
    EXPECT_EQ(g.CellText(3, 3), "重ね合わせ");
    g.SetListSel(3, 3, 1, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(g.CellText(3, 6), "--------");

    // Normal 2 is now an ordinary calculation and needs at least one load case, or OK would refuse
    // it. Index 0 of this list is ○.
    g.SetListSel(5, 3, 0, false); // normal 2 takes case 1
    ASSERT_TRUE(dlg.SaveInput(-1));
    const TateLoadData& t = dlg.m_tateLoad;
    EXPECT_EQ(t.caseModeN[1], 1);
    // Resetting normal 2 reset its partner as well, so earthquake 2 is stored as mode 0, not
    // considered.
    EXPECT_EQ(t.caseModeE[1], 0);
    EXPECT_EQ(t.includeN[1][0], 1);
    EXPECT_EQ(t.includeN[0][1], 1);
    EXPECT_EQ(t.includeN[0][0], 0);
    EXPECT_DOUBLE_EQ(t.factorN[0], 1.2);
    EXPECT_STREQ(t.nameE[2], "L2");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(LongitudinalDialogs, CombinationWithoutCaseKeepsTheDialogOpen)
{
    CDlg_Conbine dlg;
    // Earthquake combination 2 is switched on but no load case is marked for it. The message names
    // only the group, 地震時.
    dlg.m_tateLoad.caseModeE[1] = 1;
    dlg.show();
    EXPECT_FALSE(dlg.SaveInput(-1));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "組合せを検討する場合は、単体荷重ケースを１つ以上設定してください。[地震時]");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(LongitudinalDialogs, OptionsListsGridAndDivisionCheck)
{
    CDlg_TateOption dlg;
    dlg.m_tateOption = g_TateOption;
    dlg.m_tateOption.divisionMode = 2;
    // Intervals are in millimetres: 12.5 m at 50 gives 12500 / 50 = 250 divisions, too many, while
    // 10 m at 500 gives 20 and passes. Only span 1 is reported.
    dlg.m_tateOption.divisionInterval[0] = 50;
    dlg.m_tateOption.divisionInterval[1] = 500;
    dlg.m_tateOption.divisionInterval[2] = 77; // beyond the spans: kept
    dlg.show();
    EXPECT_TRUE(dlg.BlockPointsButton()->isEnabled());
    QComboBox* axial = dlg.List(CDlg_TateOption::IDC_AXIAL_MODE);
    QComboBox* tension = dlg.List(CDlg_TateOption::IDC_TENSION_MODE);
    // The tension list depends on the axial mode: index 0 turns it off and index 3 turns it on
    // again, at once and without an OK.
    axial->setCurrentIndex(0);
    EXPECT_FALSE(tension->isEnabled());
    axial->setCurrentIndex(3);
    EXPECT_TRUE(tension->isEnabled());
    // Span 1 is row 2, so row 4 would be a third span, which the model does not have.
    EXPECT_EQ(dlg.Grid()->GetCellKind(1, 4), kReadOnly);

    EXPECT_FALSE(dlg.SaveInput(-1));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "1 スパン目の 間隔指定を 分割数が 150 未満で収まるように設定してください。\n\n"
                                    " 現在の分割数 (250) \n\n 分割数を20にする場合の目安 625");
    // 625 is the value the message suggests: 12500 / 20 divisions, well under the limit of 150.
    dlg.Grid()->SetCellDouble(1, 2, 625);
    ASSERT_TRUE(dlg.SaveInput(-1));
    EXPECT_EQ(dlg.m_tateOption.divisionMode, 2);
    EXPECT_EQ(dlg.m_tateOption.divisionInterval[0], 625);
    EXPECT_EQ(dlg.m_tateOption.divisionInterval[2], 77);
    EXPECT_EQ(dlg.m_tateOption.axialMode, 3);
}

TEST_F(LongitudinalDialogs, IntervalTheFilesCannotHoldIsRefusedOnAVeryLongSpan)
{
    g_TateModel.spanLength[0] = 700.0;
    CDlg_TateOption dlg;
    dlg.m_tateOption = g_TateOption;
    dlg.m_tateOption.divisionMode = 1;
    dlg.m_tateOption.divisionCount[0] = dlg.m_tateOption.divisionCount[1] = 20;
    dlg.show();
    // On 700 m an interval of 40000 makes only 17.5 divisions, so the check on the number of
    // divisions would let it through. Only the range of the interval itself, 0 to 9999, can stop
    // it.
    dlg.Grid()->SetCellDouble(1, 2, 40000);
    EXPECT_FALSE(dlg.SaveInput(-1));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "1 スパン目の 間隔 の値 40000 は範囲外です。\n\n0～9999 の範囲で設定してください。");
    dlg.Grid()->SetCellDouble(1, 2, 9999);
    EXPECT_TRUE(dlg.SaveInput(-1));
    EXPECT_EQ(dlg.m_tateOption.divisionInterval[0], 9999);
}

TEST_F(LongitudinalDialogs, BlockEndPointsGoToTheWorkingCopyAfterTheSpansOwnPositions)
{
    // A copy of the project's options, compared at the end to show that the dialog wrote to its
    // own m_tateOption and not to the global.
    const TateOptionData option = g_TateOption;
    // With one block in each span no block ends inside a span, so there are no points to add and
    // the button is off. The count goes back to 2 before the second dialog is built.
    g_KeijyoTate.blockCount[0] = 1;
    {
        CDlg_TateOption single;
        single.show();
        EXPECT_FALSE(single.BlockPointsButton()->isEnabled());
    }
    g_KeijyoTate.blockCount[0] = 2;
    CDlg_TateOption dlg;
    dlg.m_tateOption.forcePoint[0][0] = 2.0;
    dlg.show();
    // Cancel in the positions dialog leaves the span's positions.
    QObject::connect(&dlg, &CDlg_TateOption::positionsDialog, &dlg, [](CDlg_TateOption_Sub* sub) {
        // The zero delay puts the typing and the Cancel into the event queue, so they run when an
        // event loop next turns and not inside the signal. With sub as the context object, Qt
        // drops the call if sub has been destroyed.
        QTimer::singleShot(0, sub, [sub] {
            // 3.0 goes over the span's 2.0, so a Cancel that stored anything would show in
            // forcePoint.
            sub->Grid()->SetCellDouble(1, 1, 3.0);
            sub->reject();
        });
    });
    dlg.EditPositions(0);
    EXPECT_DOUBLE_EQ(dlg.m_tateOption.forcePoint[0][0], 2.0);

    // The block end at 5.0 m yields two positions, 5.0 and 5.0001. They follow the span's own 2.0,
    // which is neither replaced nor moved.
    dlg.AddBlockPoints();
    EXPECT_EQ(messages.Last().text, "設定終了いたしました。");
    EXPECT_DOUBLE_EQ(dlg.m_tateOption.forcePoint[0][0], 2.0);
    EXPECT_DOUBLE_EQ(dlg.m_tateOption.forcePoint[0][1], 5.0);
    EXPECT_DOUBLE_EQ(dlg.m_tateOption.forcePoint[0][2], 5.0001);
    EXPECT_DOUBLE_EQ(g_TateOption.forcePoint[0][1], option.forcePoint[0][1]); // the project is untouched
}

TEST_F(LongitudinalDialogs, PositionsRowsInsertDeleteAndCheck)
{
    CDlg_TateOption_Sub dlg;
    // Counted from 1 here, as the title shows, while EditPositions takes the span from 0.
    dlg.m_span = 1;
    dlg.m_spanLength = 12.5;
    dlg.m_points[0] = 1.0;
    dlg.m_points[1] = 3.0;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "任意断面照査位置（スパン1）");
    EXPECT_EQ(dlg.Rows()->Count(), 2);

    dlg.Grid()->SetCurCell(1, 1);
    // The rows now hold an empty position, 1.0 and 3.0. Typing 3.0 into the first one repeats the
    // third, and the message names both rows and puts the cursor on the earlier one.
    dlg.Rows()->Insert(); // an empty position before 1.0
    EXPECT_EQ(dlg.Rows()->Count(), 3);
    EXPECT_EQ(dlg.Grid()->GetCellDouble(1, 2), 1.0);
    dlg.Grid()->SetCellDouble(1, 1, 3.0);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "No 1 と No 3 が同一照査位置を示しています。どちらか一方を別の位置で設定して下さい。");
    EXPECT_EQ(dlg.Grid()->CurRow(), 1);

    // Deleting asks for confirmation, so the answer must be queued before the call.
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.Grid()->SetCurCell(1, 3);
    dlg.Rows()->Delete(); // the last row: the current cell moves one row up
    EXPECT_EQ(dlg.Rows()->Count(), 2);
    EXPECT_EQ(dlg.Grid()->CurRow(), 2);
    // Overwrites the 1.0 in row 2. The upper limit is the length of this span, 12.5 m, and it
    // belongs to the range: 12.6 is refused and 12.5 is stored.
    dlg.Grid()->SetCellDouble(1, 2, 12.6);
    EXPECT_FALSE(dlg.SaveInput(-1));
    EXPECT_EQ(messages.Last().text, "No 2 の任意断面照査位置 の値 12.6000 は範囲外です。\n\n0.0000～12.5000 の範囲で設定してください。");
    dlg.Grid()->SetCellDouble(1, 2, 12.5);
    ASSERT_TRUE(dlg.SaveInput(-1));
    EXPECT_DOUBLE_EQ(dlg.m_points[0], 3.0);
    EXPECT_DOUBLE_EQ(dlg.m_points[1], 12.5);
    // The deleted third position leaves a 0 in its slot and not the old 3.0.
    EXPECT_DOUBLE_EQ(dlg.m_points[2], 0.0);
}

namespace {

// A one-cell box of 2 × 2 m inside, walls and top slab 0.4 m, bottom slab 0.5 m.
void OneCellBoxOfTwoMetres()
{
    g_Kihon.culvertType = 1;
    g_KeijyoTate.innerWidth = 2.0;
    g_KeijyoTate.innerHeight = 2.0;
    SectionPage& p = g_KeijyoYoko.page[0][0];
    p.typeCode = 1;
    p.wallThickness = 0.4;
    p.topThickness = 0.4;
    p.bottomThickness = 0.5;
}

} // namespace

TEST_F(LongitudinalDialogs, SectionsOfTheModelSpansOnlyAndTheLinkToTheBoxSections)
{
    OneCellBoxOfTwoMetres();

    CDlg_Kukei dlg;
    // Bars are filled in for each section because linking supplies sizes only: the 22 of
    // barBottom1 is still there after it, and OK checks the bars too.
    for (KukeiSection& s : dlg.m_kukei.section) {
        s.barTop1 = {19, 8, 70};
        s.barBottom1 = {22, 8, 70};
        s.barTop2 = s.barBottom2 = {13, 0, 0};
    }
    dlg.m_kukei.section[5].memberWidth = 9.0; // beyond the model's two spans
    dlg.m_kukei.section[1].barTop1.diameter = 32; // not a listed size: shown as D13
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_EQ(g.CellText(0, 3), "スパン 1");
    EXPECT_EQ(g.CellText(6, 3), "D19");
    // Each span takes two rows, with span index s starting at row 3 + 2 * s. Row 5 is therefore
    // span 2, and row 7, read-only below, would be span 3.
    EXPECT_EQ(g.CellText(6, 5), "D13");
    EXPECT_EQ(g.GetCellKind(2, 3 + 2 * 2), kReadOnly);

    dlg.LinkSections();
    // Outer sizes of the box: width 2.0 + 2 × 0.4 = 2.8 and height 2.0 + 0.4 + 0.5 = 2.9. The web
    // of 0.8 is both walls together, and the second row of the span takes the bottom slab of 0.5
    // as its flange.
    EXPECT_EQ(g.CellText(2, 3), "2.800");
    EXPECT_EQ(g.CellText(3, 3), "2.900");
    EXPECT_EQ(g.CellText(4, 3), "0.800");
    EXPECT_EQ(g.CellText(5, 4), "0.500");
    ASSERT_TRUE(dlg.SaveInput(32799)) << messages.Last().text;
    EXPECT_EQ(dlg.GetNextCmd(), 32799);
    const KukeiData& k = dlg.m_kukei;
    EXPECT_DOUBLE_EQ(k.section[0].memberWidth, 2.8);
    EXPECT_DOUBLE_EQ(k.section[0].webWidth2, 0.8);
    EXPECT_EQ(k.section[0].barBottom1.diameter, 22);
    // The replacement shown for the unlisted 32 is also what OK stores.
    EXPECT_EQ(k.section[1].barTop1.diameter, 13);
    EXPECT_DOUBLE_EQ(k.section[5].memberWidth, 9.0);

    // Changed while the dialog is open: linking looks at the culvert type each time it is called,
    // and type 3 is not a rectangular one.
    g_Kihon.culvertType = 3;
    dlg.LinkSections();
    EXPECT_EQ(messages.Last().text, "連動先の断面形状が矩形以外です。");
}

// 断面連動 names the spans whose sizes the user typed before it replaces them: Yes replaces them,
// No keeps them and links the others, Cancel links none. Spans it made itself are made again
// without a word.
TEST_F(LongitudinalDialogs, LinkingNamesTheTypedSizesAndKeepsThemOnNo)
{
    OneCellBoxOfTwoMetres();
    for (const msg::Answer answer : {msg::Answer::Cancel, msg::Answer::No, msg::Answer::Yes}) {
        SCOPED_TRACE(int(answer));
        CDlg_Kukei dlg;
        for (KukeiSection& s : dlg.m_kukei.section) {
            s.barTop1 = {19, 8, 70};
            s.barBottom1 = {22, 8, 70};
        }
        // Only span 2 has sizes. Span 1 is left at 0, which does not count as typed, so the
        // question names span 2 alone.
        KukeiSection& typed = dlg.m_kukei.section[1];
        typed.memberWidth = 3.5;
        typed.memberHeight = 3.0;
        typed.webWidth1 = typed.webWidth2 = 1.0;
        typed.flangeThickness1 = typed.flangeThickness2 = 0.5;
        dlg.show();
        messages.Clear();
        // Queued before linking, which asks its question during the call.
        messages.QueueAnswer(answer);
        dlg.LinkSections();
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find("スパン 2 の寸法は入力されたものです。"), std::string::npos)
            << messages.Last().text;
        CGridStd& g = *dlg.Grid();
        // Cancel stops the linking for span 1 as well, although nothing typed stood in its way.
        EXPECT_EQ(g.CellText(2, 3), answer == msg::Answer::Cancel ? "0.000" : "2.800");
        // Only Yes replaces the typed width of 3.5; after No and after Cancel it is still there.
        EXPECT_EQ(g.CellText(2, 5), answer == msg::Answer::Yes ? "2.800" : "3.500");
        // Made again: nothing typed to name but what No kept.
        messages.Clear();
        messages.QueueAnswer(msg::Answer::No);
        dlg.LinkSections();
        // After Yes both spans hold linked sizes and no question comes. After No, and equally
        // after Cancel, span 2 still has its typed sizes and is named again.
        EXPECT_EQ(messages.Count(), answer == msg::Answer::Yes ? 0u : 1u);
    }
}

// A span of width 0 has no stress check: its sizes and bars of 0 are not entered and OK takes
// them; once it has a width, a size of 0 is refused with the range the cell shows and the value.
TEST_F(LongitudinalDialogs, ASpanWithoutWidthLeavesItsSizesNotEntered)
{
    // A complete section for span 1, so the outcome of OK depends on span 2 alone.
    KukeiSection checked{};
    checked.memberWidth = 2.0;
    checked.memberHeight = 1.5;
    checked.webWidth1 = checked.webWidth2 = 0.5;
    checked.flangeThickness1 = checked.flangeThickness2 = 0.4;
    checked.barTop1 = checked.barBottom1 = {19, 8, 70};
    checked.barTop2 = checked.barBottom2 = {13, 0, 0};
    for (const bool width : {false, true}) {
        CDlg_Kukei dlg;
        dlg.m_kukei.section[0] = checked;
        dlg.m_kukei.section[1] = KukeiSection{};
        // The width is the only difference between the two rounds; the other sizes and the bars of
        // span 2 are 0 in both.
        dlg.m_kukei.section[1].memberWidth = width ? 2.0 : 0.0;
        dlg.show();
        if (!width) {
            EXPECT_TRUE(dlg.SaveInput()) << messages.Last().text;
            continue;
        }
        EXPECT_FALSE(dlg.SaveInput());
        // The width of 2.0 passes, so the height is the first size refused, and the cursor goes to
        // its cell in the upper row of span 2.
        EXPECT_EQ(messages.Last().text, "スパン 2 の 部材高 の値 0.000 は範囲外です。\n\n0.001～99.999 の範囲で設定してください。");
        EXPECT_EQ(dlg.Grid()->CurCol(), kukei::kColHeight);
        EXPECT_EQ(dlg.Grid()->CurRow(), kukei::TopRow(1));
    }
}

} // namespace
