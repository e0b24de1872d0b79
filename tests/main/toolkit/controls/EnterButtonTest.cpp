/*
 * Checks what Enter does in a dialog of buttons and a drop-down list: it moves the focus on,
 * presses the button on OK, and picks the entry in an open list. Signal spies tell a mere move
 * from a press or a closed dialog.
 */
#include "main/toolkit/controls/CEnterButton.h"
#include "tests/support/Bounded.h"
#include "platform/ui/CtrlId.h"
#include "ToolkitTestSupport.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

struct ButtonDialog {
    // Stays the first member because the children below take its address as their parent. Their
    // creation order is also the tab order that the first test walks.
    QDialog dlg;
    CEnterButton* back = new CEnterButton(QStringLiteral("前へ(&B)"), &dlg);
    CEnterComboList* list = new CEnterComboList(&dlg);
    CEnterButton* ok = new CEnterButton(QStringLiteral("OK"), &dlg);

    ButtonDialog()
    {
        auto* box = new QVBoxLayout(&dlg);
        box->addWidget(back);
        box->addWidget(list);
        box->addWidget(ok);
        ui::setCtrlId(back, ui::IDBACK);
        ui::setCtrlId(ok, ui::IDOK);
        list->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        // With OK as the default button, an Enter that the focused control let through would close
        // the dialog, and the finished spy would show it.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    }
};

TEST(EnterButton, EnterMovesOnExceptOnOkWhereItPresses)
{
    ButtonDialog d;
    QSignalSpy backClicks(d.back, &QPushButton::clicked);
    QSignalSpy finished(&d.dlg, &QDialog::finished);
    ASSERT_TRUE(tktest::ShowActive(&d.dlg));
    d.back->setFocus();
    tktest::Key(Qt::Key_Return);
    EXPECT_EQ(tktest::Focus(), d.list);
    EXPECT_EQ(backClicks.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    tktest::Key(Qt::Key_Return); // closed list: moves on
    EXPECT_EQ(tktest::Focus(), d.ok);
    d.list->setFocus();
    tktest::Key(Qt::Key_Return, Qt::ShiftModifier); // Shift goes back, as with Tab
    EXPECT_EQ(tktest::Focus(), d.back);

    d.back->setFocus();
    tktest::Key(Qt::Key_Space);
    EXPECT_EQ(backClicks.count(), 1);
    d.ok->setFocus();
    tktest::Key(Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
}

TEST(EnterComboList, EnterInAnOpenListChoosesAndStays)
{
    ButtonDialog d;
    ASSERT_TRUE(tktest::ShowActive(&d.dlg));
    d.list->setFocus();
    d.list->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.list->view()->isVisible(); }, testsupport::kWaitForever));
    // The open list is a popup of its own, so the keys go to its view; one Down takes the choice
    // from entry 0 to 1.
    QTest::keyClick(d.list->view(), Qt::Key_Down);
    QTest::keyClick(d.list->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.list->view()->isVisible(); }, testsupport::kWaitForever));
    EXPECT_EQ(d.list->currentIndex(), 1);
    EXPECT_EQ(tktest::Focus(), d.list);
}

} // namespace
