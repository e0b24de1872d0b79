/*
 * Tests the choice of the unit system and the project reset that follows a switch. The dialog
 * tests work on CDlg_Unit alone: the flag goes in before show() and is read after accept() or
 * reject(). The command tests hand OnUnit a ready answer instead of the dialog and check the
 * global project data, the messages and the fake host. They share those globals, so each case
 * loads the sample project first.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "main/app/CDlgUnit.h"
#include "main/model/CommandIds.h"
#include "platform/ui/CtrlId.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/support/SampleProjects.h"

using namespace cmdtest;

namespace {

// An empty answer stands for a cancelled dialog; 0 or 1 is the unit flag chosen.
UnitChoiceFn ChooseUnit(std::optional<unsigned char> answer)
{
    return [answer](unsigned char, QWidget*) { return answer; };
}

// Notes the unit flag at the moment of the save question.
struct SavingHost : FakeHost {
    // Stays -1 when the question is never asked.
    int unitAtQuestion = -1;
    bool SaveModified() override
    {
        // Read before the base class answers, so a reset that ran ahead of the question would show
        // here as 0.
        unitAtQuestion = g_Kihon.unitSI;
        return FakeHost::SaveModified();
    }
};

} // namespace

TEST(CDlgUnitTest, ShowsTheCurrentSystemAndReturnsTheChoice)
{
    CDlg_Unit dlg;
    dlg.m_unitSI = 0;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("単位系の選択"));
    // Before OK the dialog says that a switch erases the input.
    bool told = false;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        told = told || (l->isVisible() && l->text().contains(QStringLiteral("すべて初期化")));
    EXPECT_TRUE(told);
    // The button index is not the flag: flag 0 gives index 1 here.
    EXPECT_EQ(dlg.m_radio, 1);
    ASSERT_TRUE(Radio(dlg, CDlg_Unit::IDC_UNIT_TD)->isChecked());
    Radio(dlg, CDlg_Unit::IDC_UNIT_SI)->click();
    dlg.accept();
    EXPECT_EQ(dlg.m_unitSI, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(CDlgUnitTest, CancelKeepsTheFlagAndTheStatusLineExplainsTheChoice)
{
    CDlg_Unit dlg;
    dlg.m_unitSI = 1;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QRadioButton* td = Radio(dlg, CDlg_Unit::IDC_UNIT_TD);
    td->setFocus();
    auto* status = dlg.findChild<CTimerStatus*>();
    ASSERT_NE(status, nullptr);
    // Polled by hand, so the test need not wait for the timer; the text belongs to the focused
    // button.
    status->Poll();
    EXPECT_EQ(status->Text(), QStringLiteral(" 従来単位系を選択します。"));
    // The click moves the selection, but reject() must not carry it into m_unitSI.
    td->click();
    dlg.reject();
    EXPECT_EQ(dlg.m_unitSI, 1);
}

TEST_F(CommandTest, UnitSwitchResetsTheProjectToTheNewSystem)
{
    samples::CompleteProject();
    SetStates(1);
    theApp.m_cmdFlags[3] = 1;
    theApp.m_danmenCount = 1;
    // Given a value other than 0 so that the reset to 0 can be seen.
    g_ElogP[0].curveId = 5;
    OnUnit(host, ChooseUnit(0));
    EXPECT_EQ(g_Kihon.unitSI, 0);
    EXPECT_EQ(g_Kihon.unitWeightRC, DefaultKihon(false).unitWeightRC);
    EXPECT_EQ(g_Soil.layerCount, 0);
    EXPECT_EQ(g_TateModel.spanCount, 0);
    EXPECT_EQ(g_TateLoad.caseModeN[0], DefaultTateLoad().caseModeN[0]);
    EXPECT_EQ(g_ElogP[0].curveId, 0);
    EXPECT_EQ(g_LogMv[0].curveId, 0);
    EXPECT_EQ(theApp.m_kihonState + theApp.m_jibanState + theApp.m_tateState, 0);
    EXPECT_EQ(theApp.m_cmdFlags[3], 0);
    EXPECT_EQ(theApp.m_danmenCount, 1); // not part of the switch
    EXPECT_EQ(host.saveQuestions, 0);   // nothing to save
    EXPECT_FALSE(host.modified);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "全てのデータを初期化しました。");
}

TEST_F(CommandTest, UnitSwitchAsksToSaveFirstAndCancelStopsIt)
{
    struct Row {
        const char* name;
        std::optional<unsigned char> choice;
        bool modified;
        bool saveAnswer;
        bool switched;
    };
    // The sample project is in SI units, flag 1, so choice 1 changes nothing and only choice 0
    // reaches the save question. In the last row the question sees flag 1, then the flag and the
    // layer count go from 1 and 2 to 0 and one message appears.
    const Row rows[] = {
        {"cancelled dialog", std::nullopt, true, true, false},
        {"same system", 1, true, true, false},
        {"save question cancelled", 0, true, false, false},
        {"saved in the old units", 0, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Loaded anew for each row, since a row that switches leaves the globals reset.
        samples::CompleteProject();
        messages.Clear();
        SavingHost h;
        h.modified = r.modified;
        h.saveAnswer = r.saveAnswer;
        OnUnit(h, ChooseUnit(r.choice));
        EXPECT_EQ(g_Kihon.unitSI, r.switched ? 0 : 1);
        EXPECT_EQ(g_Soil.layerCount, r.switched ? 0 : 2);
        EXPECT_EQ(messages.Count(), r.switched ? 1u : 0u);
        EXPECT_EQ(h.untitled, r.switched);
        // Without a question the noted flag is still -1, so it is compared only after one.
        if (h.saveQuestions) {
            EXPECT_EQ(h.unitAtQuestion, 1);
        }
        EXPECT_EQ(h.saveQuestions, r.choice == std::optional<unsigned char>(0) ? 1 : 0);
    }
}
