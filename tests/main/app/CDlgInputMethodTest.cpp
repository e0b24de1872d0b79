/*
 * Tests the choice of two input modes, first in the dialog and then in the command that stores it.
 * The dialog test sets the mode members, clicks radio buttons and reads the members back after
 * accept(). The command test passes OnOptionInput a function in place of the dialog, then looks at
 * g_Kihon and the host for what was stored.
 */
#include <gtest/gtest.h>

#include <QRadioButton>

#include "main/app/CDlgInputMethod.h"
#include "platform/ui/CtrlId.h"
#include "tests/main/app/CommandTestSupport.h"
#include "tests/support/SampleProjects.h"

using namespace cmdtest;

namespace {

// Fills the caller's methods only when ok is true, so a cancelled choice leaves them as they came
// in.
InputMethodFn ChooseMethod(bool ok, InputMethods to)
{
    return [ok, to](InputMethods& m, QWidget*) {
        if (ok)
            m = to;
        return ok;
    };
}

} // namespace

TEST(CDlgInputMethodTest, RadioGroupsShowAndReturnTheMethods)
{
    CDlg_OptionInput dlg;
    EXPECT_EQ(dlg.m_dakuInputMode, -1);
    // The values must be in place before show(); 1 checks IDC_DAKU_CALC, and 0 checks
    // IDC_LOAD_FROM_LEFT.
    dlg.m_dakuInputMode = 1;
    dlg.m_loadPosMode = 0;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("入力方法の選択"));
    EXPECT_TRUE(Radio(dlg, CDlg_OptionInput::IDC_DAKU_CALC)->isChecked());
    EXPECT_TRUE(Radio(dlg, CDlg_OptionInput::IDC_LOAD_FROM_LEFT)->isChecked());
    Radio(dlg, CDlg_OptionInput::IDC_DAKU_TABLE)->click();
    Radio(dlg, CDlg_OptionInput::IDC_LOAD_PER_SPAN)->click();
    EXPECT_TRUE(Radio(dlg, CDlg_OptionInput::IDC_DAKU_TABLE)->isChecked());
    EXPECT_FALSE(Radio(dlg, CDlg_OptionInput::IDC_DAKU_CALC)->isChecked());
    dlg.accept();
    EXPECT_EQ(dlg.m_dakuInputMode, 0);
    EXPECT_EQ(dlg.m_loadPosMode, 1);
}

TEST_F(CommandTest, InputMethodChangeIsStoredWithoutResettingAnything)
{
    samples::CompleteProject();
    SetStates(1);
    theApp.m_cmdFlags[5] = 1;
    const double spring = g_Tugite.spring[0][0];

    // OK with the values already stored counts as no change.
    OnOptionInput(host, ChooseMethod(true, {g_Kihon.dakuInputMode, g_Kihon.loadPosMode}));
    EXPECT_FALSE(host.modified);
    OnOptionInput(host, ChooseMethod(false, {1, 1}));
    EXPECT_FALSE(host.modified);
    EXPECT_EQ(g_Kihon.loadPosMode, 0);

    OnOptionInput(host, ChooseMethod(true, {1, 1}));
    EXPECT_TRUE(host.modified);
    EXPECT_EQ(g_Kihon.dakuInputMode, 1);
    EXPECT_EQ(g_Kihon.loadPosMode, 1);
    // The values set up before the command must survive it, unlike after a unit switch.
    EXPECT_EQ(theApp.m_tateState, 1);
    EXPECT_EQ(theApp.m_cmdFlags[5], 1);
    EXPECT_EQ(g_Tugite.spring[0][0], spring);
    EXPECT_TRUE(host.posted.empty());
}
