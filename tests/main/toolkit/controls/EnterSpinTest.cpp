/*
 * Checks how a spin edit steps: a table of ranges drives one step up and one step down from the
 * same typed value, and a second test goes through the arrow keys and the enabled state. The edit
 * holds the text, and Spin() gives the button pair that changes it.
 */
#include "main/toolkit/controls/CEnterSpin.h"
#include "ToolkitTestSupport.h"

namespace {

struct SpinCase {
    int min, max, value;
    double step;
    int up, down; // value after one up, after one down (each from value)
};

class EnterSpinSteps : public ::testing::TestWithParam<SpinCase> {};

TEST_P(EnterSpinSteps, StaysInRangeAndSnapsToTheBound)
{
    const SpinCase& c = GetParam();
    CEnterSpin spin;
    spin.SetUp(1, "%d", c.min, c.max, QString(), nullptr, false, c.step);
    spin.setText(QString::number(c.value)); // as typed
    spin.GetInt();
    spin.Spin().StepUp();
    EXPECT_EQ(spin.text().toInt(), c.up);
    // Typed again so that the step down starts from value and not from the result of the step up.
    spin.setText(QString::number(c.value));
    spin.GetInt();
    QTest::mouseClick(spin.Spin().DownButton(), Qt::LeftButton);
    EXPECT_EQ(spin.text().toInt(), c.down);
}

// From 8 with step 3, up would give 11 and stops on 10, while down gives 5; from 3, down would
// give 0 and stops on 1.
INSTANTIATE_TEST_SUITE_P(Ranges, EnterSpinSteps, ::testing::Values(
    SpinCase{1, 10, 10, 1, 10, 9},
    SpinCase{1, 20, 1, 1, 2, 1},
    SpinCase{1, 20, 25, 1, 25, 24},   // typed outside: no snap, one step toward the range
    SpinCase{1, 10, 8, 3, 10, 5},     // a step across the maximum stops on it
    SpinCase{1, 10, 3, 3, 6, 1}));

TEST(EnterSpin, ArrowKeysStepAndDisablingTakesTheButtons)
{
    QWidget w;
    auto* spin = new CEnterSpin(&w);
    spin->SetUp(5, "%d", 1, 10, QString());
    ASSERT_TRUE(tktest::ShowActive(&w));
    spin->setFocus();
    tktest::Key(Qt::Key_Up);
    EXPECT_EQ(spin->text(), "6");
    tktest::Key(Qt::Key_Down);
    tktest::Key(Qt::Key_Down);
    EXPECT_EQ(spin->text(), "4");
    EXPECT_EQ(spin->Spin().property("ctrlId").toInt(), 1029);
    spin->setEnabled(false);
    EXPECT_FALSE(spin->Spin().UpButton()->isEnabled());
    // Enabled again first, so that the check after EnableInput does not pass because of the
    // earlier disabling.
    spin->setEnabled(true);
    spin->EnableInput(false);
    EXPECT_FALSE(spin->Spin().isEnabled());
}

} // namespace
