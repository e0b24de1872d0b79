// The joint auxiliary input, the ductile-iron joint choice and the joint spring dialogs, driven as
// a user would.
#include <gtest/gtest.h>

#include <QComboBox>

#include "main/dialogs/CDlg_Connect.h"
#include "main/dialogs/CDlg_TugiteDaku.h"
#include "main/dialogs/CDlg_Tugite_S.h"
#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/ui/CtrlId.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Three spans, so two joints.
class JointDialogs : public ::testing::Test {
protected:
    // Runs before each test body, so a test that needs another span count, such as the one-span
    // test, simply overwrites these globals. With three spans the grids label joints 1～2 and 2～3,
    // and the row of a third joint stays read-only.
    void SetUp() override
    {
        g_TateModel.spanCount = 3;
        for (int s = 0; s < 3; ++s)
            g_TateModel.spanLength[s] = 10.0;
    }

    // Fixture members are constructed before SetUp and destroyed after the test body, so this
    // guard's lifetime encloses the changes that SetUp and the tests make to the global records.
    testsupport::RecordGuard records;
    msg::Recorder messages;
};

TEST_F(JointDialogs, AuxInputShowsTheColumnsOfTheTypeAndStoresTheJointsInUse)
{
    CDlg_Tugite_S dlg;
    dlg.m_tugite.jointType = joint::kSteelBellows;
    // The grid shows the second value, 1.2, in column 1 as 1.200.
    dlg.m_tugite.bellows[0] = {2.0e8, 1.2, 0.005, 3, 0.05, 0.04, 0.3};
    dlg.m_tugite.bellows[1] = {2.0e8, 1.2, 0.005, 3, 0.05, 0.04, 0.3};
    dlg.m_tugite.bellows[2].meanDiameter = 7.0; // beyond the joints: kept
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_EQ(dlg.windowTitle(), "継手部補助入力 (スチールベローズ)");
    EXPECT_EQ(g.GetColCount(), 7);
    // Grid calls take the column first, then the row. Row 0 holds the headings and the joint with
    // index j sits in row j + 2, so bellows[1] is edited in row 3.
    EXPECT_EQ(g.CellText(0, 2), "1～2");
    EXPECT_EQ(g.CellText(0, 3), "2～3");
    EXPECT_EQ(g.CellText(0, 4), "");
    EXPECT_EQ(g.GetCellKind(0, 2), kReadOnly);
    EXPECT_EQ(g.GetCellKind(1, 4), kReadOnly);
    EXPECT_EQ(g.CellText(3, 0), "山の数\n(個)");
    EXPECT_EQ(g.CellText(1, 2).trimmed(), "1.200");
    EXPECT_EQ(dlg.Button(ui::IDNEXT), nullptr);

    // A count of 0 on the second joint: its message, focus on its cell, nothing closes.
    g.SetCellText(3, 3, "0");
    // A valid edit made beside the bad count: it has to survive the refused OK and reach pitch
    // once the count is corrected.
    g.SetCellText(4, 2, "0.060");
    EXPECT_FALSE(dlg.SaveInput());
    EXPECT_EQ(messages.Last().text, "2 ～ 3 間継手部の山の数 の値 0 は範囲外です。\n\n1～99 の範囲で設定してください。");
    EXPECT_EQ(g.CurCol(), 3);
    EXPECT_EQ(g.CurRow(), 3);
    g.SetCellText(3, 3, "99");
    // Back stores the input too: the dialog ends as accepted, the working copy takes both edits,
    // and only the next command tells it from another way of closing.
    dlg.OnBack();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Tugite_S::kBackCmd);
    EXPECT_EQ(dlg.m_tugite.bellows[1].convolutions, 99);
    EXPECT_DOUBLE_EQ(dlg.m_tugite.bellows[0].pitch, 0.06);
    EXPECT_EQ(dlg.m_tugite.bellows[2].meanDiameter, 7.0);
}

TEST_F(JointDialogs, AuxInputOfPrestrainedRubberAndOfTypesWithoutInput)
{
    // Set before the dialog is built, because the heading of the modulus column follows the unit
    // system: tf/m^2 here.
    g_Kihon.unitSI = 0;
    CDlg_Tugite_S rubber;
    rubber.m_tugite.jointType = joint::kPrestrainedRubber;
    rubber.show();
    CGridStd& g = *rubber.Grid();
    EXPECT_EQ(g.GetColCount(), 9);
    EXPECT_EQ(g.CellText(1, 0), "寸法");
    EXPECT_EQ(g.CellText(2, 1), "ao (m)");
    EXPECT_EQ(g.CellText(5, 0), "変形係数\n(tf/m^2)");
    // Nothing was typed, so size a of the first joint is still 0.000, below the minimum of 0.001,
    // and the check stops there.
    EXPECT_FALSE(rubber.SaveInput());
    EXPECT_EQ(messages.Last().text, "1 ～ 2 間継手部の寸法 a の値 0.000 は範囲外です。\n\n0.001～9.999 の範囲で設定してください。");

    // These types have no auxiliary values: only the heading column remains, the title carries no
    // type name, and OK succeeds because there is nothing to check.
    for (int type : {joint::kCollar, joint::kFlexible}) {
        CDlg_Tugite_S dlg;
        dlg.m_tugite.jointType = type;
        dlg.show();
        EXPECT_EQ(dlg.Grid()->GetColCount(), 1);
        EXPECT_EQ(dlg.windowTitle(), "継手部補助入力");
        EXPECT_TRUE(dlg.SaveInput());
    }
}

TEST_F(JointDialogs, DuctileDiameterFromTheTableOfTheUnitSystem)
{
    testsupport::TempProgramFolder folder;
    const std::string heading = "呼び径 K_F K_S K_M\n";
    // The two tables list different diameters and a different number of them, so the count in the
    // list, 2 or 1, shows which file was read. The heading line is not counted as a diameter.
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_SI.DAT"), heading + "300 1 2 3\n400 10 20 30\n"));
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_MK.DAT"), heading + "500 4 5 6\n"));

    g_Kihon.unitSI = 1;
    {
        CDlg_TugiteDaku dlg;
        dlg.m_diameter = 400;
        dlg.show();
        ASSERT_EQ(dlg.DiameterList()->count(), 2);
        EXPECT_EQ(dlg.DiameterList()->currentText(), "400");
        EXPECT_EQ(dlg.Grid()->CellText(1, 0), "軸\nK_F\nkN/m");
        // 400 is the second line of the table and lands in row 4, where its K_F of 10 reads 10.0.
        // Row 5 is past the last line and therefore blank and read-only.
        EXPECT_EQ(dlg.Grid()->CellText(1, 4).trimmed(), "10.0");
        EXPECT_EQ(dlg.Grid()->GetCellKind(0, 5), kReadOnly);
        EXPECT_EQ(dlg.Grid()->CellText(0, 5), "");
        // Picking another entry changes only the list; m_diameter takes the 300 when OK stores it.
        dlg.DiameterList()->setCurrentIndex(0);
        EXPECT_TRUE(dlg.SaveInput());
        EXPECT_EQ(dlg.m_diameter, 300);
    }
    g_Kihon.unitSI = 0;
    {
        // A diameter that the table lacks: nothing chosen, OK refused.
        CDlg_TugiteDaku dlg;
        dlg.m_diameter = 400;
        dlg.show();
        ASSERT_EQ(dlg.DiameterList()->count(), 1);
        EXPECT_EQ(dlg.DiameterList()->currentIndex(), -1);
        EXPECT_EQ(dlg.Grid()->CellText(3, 0), "曲げ\nK_M\ntf･m/rad");
        EXPECT_FALSE(dlg.SaveInput());
        EXPECT_EQ(messages.Last().text, "呼び径が選択されておりません。");
        // A refused OK leaves the stored diameter alone, so a project is not silently moved to a
        // size that the table happens to have.
        EXPECT_EQ(dlg.m_diameter, 400);
    }
    // An empty table: said so, nothing stored, even for the diameter 0 of a new project.
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_MK.DAT"), heading));
    // With no entries there is nothing to select, so 0 and 500 must end in the same refusal and
    // both must stay as they were.
    for (int diameter : {0, 500}) {
        CDlg_TugiteDaku dlg;
        dlg.m_diameter = diameter;
        dlg.show();
        EXPECT_EQ(dlg.DiameterList()->count(), 0);
        EXPECT_FALSE(dlg.SaveInput());
        const std::string& text = messages.Last().text;
        // Only the first line is compared exactly, since the text goes on with the expected format
        // and ends with a path that depends on the temporary folder.
        EXPECT_EQ(text.substr(0, text.find('\n')), "ダクタイル鋳鉄管継手の表に呼び径がありません。");
        // It names the file to fill and where it lies.
        EXPECT_TRUE(text.ends_with("\n" + folder.File("DAKU_MK.DAT").string())) << text;
        EXPECT_NE(text.find("呼び径 K_F K_S K_M"), std::string::npos);
        EXPECT_EQ(dlg.m_diameter, diameter);
    }
}

TEST_F(JointDialogs, SpringsEditableByCaseAndChecked)
{
    // For a ductile joint these settings open columns 1 and 3 for typing and leave the shear
    // spring in column 2 computed. The camber is off, which decides where Back leads.
    g_Kihon.inputTugite = 0;
    g_Kihon.dakuInputMode = 1;
    g_Kihon.camber = 0;
    CDlg_Connect dlg;
    dlg.m_tugite.jointType = joint::kDuctile;
    // The first index of spring is the kind and the second the joint: column c shows spring[c -
    // 1], so this value appears in column 2, row 2.
    dlg.m_tugite.spring[1][0] = 123.4; // computed shear spring
    dlg.show();
    CGridStd& g = *dlg.Grid();
    EXPECT_EQ(g.GetCellKind(1, 2), kEdit);
    EXPECT_EQ(g.GetCellKind(2, 2), kReadOnly);
    EXPECT_EQ(g.CellText(2, 2).trimmed(), "123.4");
    EXPECT_EQ(g.GetCellKind(3, 2), kEdit);
    EXPECT_EQ(g.GetCellKind(4, 3), kEdit);
    EXPECT_EQ(g.GetCellKind(4, 4), kReadOnly); // no third joint
    EXPECT_EQ(g.CellText(0, 3), "2～3");

    g.SetCellText(1, 2, "5000.0");
    // Half a degree beyond the limit of -30. Next must then neither close the dialog nor accept
    // the valid 5000.0 typed beside it.
    g.SetCellText(4, 3, "-30.5");
    dlg.OnNext();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Last().text, "2～3 継手部の初期折れ角 の値 -30.500 は範囲外です。\n\n-30.000～30.000 の範囲で設定してください。");
    // Exactly -30 passes, so the limits belong to the range. With the camber off, Back goes to the
    // subgrade dialog.
    g.SetCellText(4, 3, "-30");
    dlg.OnBack();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Connect::kSubgradeCmd);
    EXPECT_EQ(dlg.m_tugite.spring[0][0], 5000.0);
    // The read-only shear spring comes back unchanged although OK stored the columns on both sides
    // of it.
    EXPECT_EQ(dlg.m_tugite.spring[1][0], 123.4);
    EXPECT_EQ(dlg.m_tugite.spring[3][1], -30.0);

    // Computed springs of a bellows are shown only; Back goes to the camber when it is on.
    g_Kihon.dakuInputMode = 0;
    g_Kihon.camber = 1;
    CDlg_Connect bellows;
    bellows.m_tugite.jointType = joint::kSteelBellows;
    bellows.show();
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(bellows.Grid()->GetCellKind(c, 2), kReadOnly);
    bellows.OnBack();
    EXPECT_EQ(bellows.GetNextCmd(), CDlg_Connect::kCamberCmd);
}

TEST_F(JointDialogs, OneSpanHasNoJoints)
{
    g_TateModel.spanCount = 1;
    CDlg_Connect dlg;
    // 99 lies outside -30 to 30, so Next would be refused if the check ran over joints that do not
    // exist. One span leaves none, and the same column that is editable with three spans is
    // read-only here.
    dlg.m_tugite.spring[3][0] = 99; // not a joint in use
    dlg.show();
    EXPECT_EQ(dlg.Grid()->GetCellKind(4, 2), kReadOnly);
    dlg.OnNext();
    EXPECT_EQ(dlg.GetNextCmd(), CDlg_Connect::kNextCmd);
}

} // namespace
