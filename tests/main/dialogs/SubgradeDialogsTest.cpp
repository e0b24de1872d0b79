// The subgrade reaction coefficients and the camber dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "main/dialogs/CDlg_Tate_Heni.h"
#include "main/dialogs/CDlg_Tate_Val.h"
#include "main/dialogs/CDlg_Tate_ValSub1.h"
#include "main/dialogs/NumberedRows.h"
#include "main/model/CKd4App.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"

namespace {

// Two model spans of 12 m and 8 m under an axis of two spans; coefficients entered directly.
class SubgradeDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_TateModel.spanCount = 2;
        g_TateModel.spanLength[0] = 12.0;
        g_TateModel.spanLength[1] = 8.0;
        g_KeijyoTate.spanCount = 2;
        g_Kihon.unitSI = 1;
        g_Kihon.inputTateVal = 1;
        g_Kihon.camber = 0;
        g_Kihon.alphaNormal = 1.0;
        g_Kihon.alphaSeismic = 2.0;
        g_Morido.offset = 0;
    }

    // Fills one block. Blocks start at grid row 2, so block n is in row n + 1.
    static void Row(CGridStd& g, int row, const char* start, const char* end, const char* axial, const char* vertical)
    {
        g.SetCellText(1, row, start);
        g.SetCellText(2, row, end);
        g.SetCellText(3, row, axial);
        g.SetCellText(4, row, vertical);
    }

    testsupport::RecordGuard records;
    msg::Recorder messages;
};

// Enters both spans in one dialog and checks that switching spans, copying and saving keep their
// values apart.
TEST_F(SubgradeDialogs, BlocksEnteredPerSpanAndCopiedToTheEarthquakeState)
{
    CDlg_Tate_Val dlg;
    dlg.show();
    ASSERT_EQ(dlg.SpanList()->count(), 2);
    EXPECT_EQ(dlg.SpanList()->itemText(1), "２");
    // The permitted range is the length of the selected span: 12 m here, and 8 m after switching
    // to span 2.
    EXPECT_EQ(dlg.RangeLabel()->text(), "有効設定範囲 12.000");
    EXPECT_FALSE(dlg.Button(ui::IDBACK)->isEnabled());
    CGridStd& normal = *dlg.Page(0)->Grid();
    EXPECT_EQ(normal.CellText(3, 0), "軸方向地盤反力係数\nkN/m^2");

    dlg.BlockCount()->SetInt(2);
    // Two blocks open rows 2 and 3 for input, and row 4 stays locked.
    EXPECT_EQ(normal.GetCellKind(1, 3), kEdit);
    EXPECT_EQ(normal.GetCellKind(1, 4), kReadOnly);
    // The second block starts at 3.000, exactly where the first ends, and finishes at the span
    // length of 12. A gap or an overlap would make the save fail.
    Row(normal, 2, "0.000", "3.000", "100.00", "300.00");
    Row(normal, 3, "3.000", "12.000", "150.00", "350.00");
    messages.QueueAnswer(msg::Answer::Yes);
    // The click asks its question at once, so the Yes had to be queued before it.
    dlg.CopyButton()->click();
    EXPECT_EQ(messages.Last().text,
              "常時のデータに関して反力係数を２倍したデータを\n地震時のデータとして設定します。\n\nよろしいですか？");
    // Block 2 is in row 3, and its axial value of 150.00 is doubled to 300.00.
    EXPECT_EQ(dlg.Page(1)->Grid()->CellText(3, 3).trimmed(), "300.00");

    // Span 2: one block, copied the same way; span 1 keeps what was entered.
    dlg.SpanList()->setCurrentIndex(1);
    EXPECT_EQ(dlg.RangeLabel()->text(), "有効設定範囲 8.000");
    // Span 2 has no blocks yet. Its count must not be taken over from span 1.
    EXPECT_EQ(dlg.BlockCount()->GetInt(), 0);
    dlg.BlockCount()->SetInt(1);
    // The same grid object now shows span 2, so the reference taken for span 1 is used again.
    Row(normal, 2, "0.000", "8.000", "50.00", "60.00");
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.CopyButton()->click();
    // Saves and, if the checks pass, closes the dialog with Accepted. With camber off, the next
    // step is the connection dialog.
    dlg.OnNext();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.Last().text;
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Tate_Val::kConnectCmd);
    const TateValData& v = dlg.m_tateVal;
    EXPECT_EQ(v.blockCount[0], 2);
    EXPECT_EQ(v.normal[0].blockEnd[1], 12.0);
    EXPECT_EQ(v.normal[0].axial[1], 150.0);
    // Doubled from 350 in span 1. In span 2 the axial 50 becomes 100.
    EXPECT_EQ(v.seismic[0].vertical[1], 700.0);
    EXPECT_EQ(v.blockCount[1], 1);
    EXPECT_EQ(v.seismic[1].axial[0], 100.0);
}

TEST_F(SubgradeDialogs, FailuresBringTheSpanAndTabForward)
{
    CDlg_Tate_Val dlg;
    // Gives both spans one block over their full length in both states, so span 1 passes and the
    // failure has to come from span 2.
    for (int s = 0; s < 2; ++s) {
        dlg.m_tateVal.blockCount[s] = 1;
        for (TateValSpan* t : {&dlg.m_tateVal.normal[s], &dlg.m_tateVal.seismic[s]})
            t->blockEnd[0] = g_TateModel.spanLength[s];
    }
    dlg.m_tateVal.blockCount[1] = 2;
    dlg.m_tateVal.normal[1].blockEnd[0] = 3;
    dlg.m_tateVal.normal[1].blockStart[1] = 3;
    dlg.m_tateVal.normal[1].blockEnd[1] = 8;
    // Earthquake blocks 0 to 4 and 3 to 8 overlap between 3 and 4 m. The normal blocks 0 to 3 and
    // 3 to 8 meet exactly and pass.
    dlg.m_tateVal.seismic[1].blockEnd[0] = 4;
    dlg.m_tateVal.seismic[1].blockStart[1] = 3;
    dlg.m_tateVal.seismic[1].blockEnd[1] = 8;
    dlg.show();
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "スパン 2 の 2 ブロック目の範囲を他の部分と重ねて設定することは出来ません。[地震時]");
    // The dialog opened on span 1, so the failed check itself must switch to span index 1, the
    // second tab and row 3, the row of block 2.
    EXPECT_EQ(dlg.CurrentSpan(), 1);
    EXPECT_EQ(dlg.SpanList()->currentIndex(), 1);
    EXPECT_EQ(dlg.BlockCount()->GetInt(), 2);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    EXPECT_EQ(dlg.Page(1)->Grid()->CurRow(), 3);

    // Lowering the count hides a row without clearing it; raising it shows it again.
    dlg.BlockCount()->SetInt(1);
    EXPECT_EQ(dlg.Page(1)->Grid()->GetCellKind(1, 3), kReadOnly);
    dlg.BlockCount()->SetInt(2);
    EXPECT_EQ(dlg.Page(1)->Grid()->CellText(1, 3).trimmed(), "3.000");

    // Ending block 1 at 3 removes the overlap, but block 2 now stops at 7 and leaves the last
    // metre of the 8 m span uncovered.
    dlg.Page(1)->Grid()->SetCellText(2, 2, "3.000");
    dlg.Page(1)->Grid()->SetCellText(2, 3, "7.000");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "スパン 2 の 地盤反力係数の設定区間で係数を設置しない区間が存在します。[地震時]");

    dlg.BlockCount()->SetInt(0);
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "スパン 2 の地盤反力係数を設定して下さい。\n\nスパン 2 のブロック数 の値 0 は範囲外です。\n\n1～5 の範囲で設定してください。");
    EXPECT_EQ(dlg.focusWidget(), dlg.BlockCount()); // the count of the span it names
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(SubgradeDialogs, CalculatedCoefficientsAreShownOnly)
{
    // With 0 the coefficients are calculated by the program, so the dialog locks its input and
    // just displays them.
    g_Kihon.inputTateVal = 0;
    g_Kihon.camber = 1;
    g_TateModel.spanCount = 1;
    CDlg_Tate_Val dlg;
    dlg.m_tateVal.blockCount[0] = 1;
    // One block ending at 5 m leaves 7 m of the 12 m span uncovered. OnNext() must accept this
    // without a message, as the user could not correct it.
    dlg.m_tateVal.normal[0].blockEnd[0] = 5.0; // would fail the checks
    dlg.show();
    EXPECT_FALSE(dlg.BlockCount()->isEnabled());
    EXPECT_FALSE(dlg.CopyButton()->isEnabled());
    EXPECT_EQ(dlg.Page(0)->Grid()->GetCellKind(2, 2), kReadOnly);
    EXPECT_EQ(dlg.Page(0)->Grid()->CellText(2, 2).trimmed(), "5.000");
    dlg.OnNext();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // With camber switched on, the camber dialog comes next in place of the connection dialog.
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Tate_Val::kCamberCmd);
    EXPECT_EQ(messages.Count(), 0u);
}

// A culvert of 20 m with check positions at 0, 8 and 30 m.
class CamberDialog : public SubgradeDialogs {
protected:
    void SetUp() override
    {
        // The base version has to run too: it sets the spans of 12 m and 8 m that make up the 20 m
        // length.
        SubgradeDialogs::SetUp();
        g_Kentou.posCount = 3;
        // The settlements are in metres and the dialog shows millimetres. The last position is
        // beyond the 20 m end, so the value there has to be interpolated.
        const double x[3] = {0, 8, 30}, s[3] = {0.010, 0.020, 0.042};
        for (int i = 0; i < 3; ++i) {
            g_Kentou.position[i] = x[i];
            g_Kentou.sokujiChinka[i] = s[i];
        }
    }
};

TEST_F(CamberDialog, ReferenceTakenOverAsCamberAndSaved)
{
    CDlg_Tate_Heni dlg;
    dlg.show();
    EXPECT_EQ(dlg.CulvertLength(), 20.0);
    EXPECT_TRUE(dlg.Guide()->text().contains("有効設定範囲 0.0m ～ 20.000m"));
    CGridStd& ref = *dlg.ReferenceGrid();
    // Two heading rows and three points.
    ASSERT_EQ(ref.GetRowCount(), 5);
    EXPECT_EQ(ref.CellText(0, 4).trimmed(), "20.000");
    // Interpolated at 20 m between 20 mm at 8 m and 42 mm at 30 m: 20 + 22 x 12 / 22 = 32.0.
    EXPECT_EQ(ref.CellText(1, 4).trimmed(), "32.0");
    EXPECT_TRUE(dlg.Button(ui::IDBACK)->isEnabled()); // coefficients entered directly

    dlg.OnCopyReference();
    EXPECT_EQ(dlg.Count()->GetInt(), 3);
    EXPECT_EQ(dlg.Grid()->CellText(2, 3).trimmed(), "20.0");
    dlg.OnNext();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.Last().text;
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Tate_Heni::kConnectCmd);
    EXPECT_EQ(dlg.m_tateHeni.camberCount, 3);
    EXPECT_EQ(dlg.m_tateHeni.camberPos[2], 20.0);
    // Saved in metres again. The small tolerance allows for rounding in the conversion to
    // millimetres and back.
    EXPECT_NEAR(dlg.m_tateHeni.camberValue[1], 0.020, 1e-12);
}

TEST_F(CamberDialog, RowsChecksAndLimits)
{
    g_Kihon.inputTateVal = 0;
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 20.0;
    CDlg_Tate_Heni dlg;
    dlg.m_tateHeni.camberCount = 5;
    for (int i = 0; i < 5; ++i) {
        // Points at 0, 5, 10, 15 and 20 m, 10 mm each, so the data is in order and reaches both
        // ends before the test alters it.
        dlg.m_tateHeni.camberPos[i] = 5.0 * i;
        dlg.m_tateHeni.camberValue[i] = 0.01;
    }
    dlg.show();
    EXPECT_FALSE(dlg.Button(ui::IDBACK)->isEnabled()); // no subgrade data
    CGridStd& g = *dlg.Grid();
    // Rows removed by lowering the count come back empty.
    dlg.Count()->SetInt(3);
    // Unlike the block rows of the coefficient dialog, which keep their values, points 4 and 5 in
    // rows 5 and 6 come back as zeros.
    dlg.Count()->SetInt(5);
    EXPECT_EQ(g.CellText(1, 6).trimmed(), "0.000");
    EXPECT_EQ(g.CellText(2, 5).trimmed(), "0.0");

    // Point 4 gets the same position as point 3, 10 m. Equal positions are refused because they
    // must strictly increase.
    g.SetCellText(1, 5, "10.000");
    g.SetCellText(1, 6, "20.000");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "3 ～ 4 の位置指定を \"X(3) ＜ X(4)\" を満たすように設定した下さい。");
    EXPECT_EQ(g.CurRow(), 5);
    g.SetCellText(1, 5, "15.000");
    // Just above the limit of 9999.9, which is then entered itself and accepted.
    g.SetCellText(2, 6, "10000.0");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "5 のキャンバー量 の値 10000.0 は範囲外です。\n\n0.0～9999.9 の範囲で設定してください。");
    g.SetCellText(2, 6, "9999.9");
    dlg.OnNext();
    ASSERT_EQ(dlg.result(), QDialog::Accepted) << messages.Last().text;
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Tate_Heni::kYaitaCmd);
    // 9999.9 mm is stored as 9.9999 m.
    EXPECT_NEAR(dlg.m_tateHeni.camberValue[4], 9.9999, 1e-12);
}

TEST_F(CamberDialog, SinglePointFailsTheEndsAndCannotBeDeleted)
{
    CDlg_Tate_Heni dlg;
    // One point cannot cover both the start at 0 and the end at 20 m, so the save is refused.
    dlg.m_tateHeni.camberCount = 1;
    dlg.show();
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text,
              "函体の始点(0.0)から終点(20.000)までのキャンバー量を 入力範囲内で設定して下さい。");
    // Puts the cursor on the single point, in row 2, which the deletion would act on.
    dlg.Grid()->SetCurCell(1, 2);
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.Rows()->Delete();
    EXPECT_EQ(messages.Last().text, "これ以上、行削除することは出来ません。");
    // No points at all is valid input, although deleting the last row is refused: the count is the
    // way to get there.
    dlg.Count()->SetInt(0);
    EXPECT_TRUE(dlg.SaveInput());
}

} // namespace
