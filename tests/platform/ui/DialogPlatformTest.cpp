/*
 * Exercises the dialog helpers on real Qt widgets: control numbers, the string table, dialog unit
 * conversion, focus moves, Enter and Esc handling, posted calls and the message box handler. The
 * focus and key tests share one small dialog, which must be shown and active before focus can be
 * checked. The message box test installs its handler for the whole process, answers each modal box
 * from a timer and puts the former handler back at the end.
 */
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/FocusMove.h"
#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(CtrlId, IdsFindControlsAtAnyDepth)
{
    QWidget dlg;
    auto* page = new QWidget(&dlg);
    auto* edit = new QLineEdit(page);
    ui::setCtrlId(page, 1050);
    ui::setCtrlId(edit, 1051);
    EXPECT_EQ(ui::ctrlIdOf(edit), 1051);
    EXPECT_EQ(edit->objectName(), "ctl1051");
    EXPECT_EQ(ui::ctrlIdOf(&dlg), 0);
    EXPECT_EQ(ui::ctrlIdOf(nullptr), 0);
    // The edit is a child of the page and not of the dialog itself, so the search has to go below
    // the first level.
    EXPECT_EQ(ui::dlgItem(&dlg, 1051), edit);
    EXPECT_EQ(ui::dlgItem(&dlg, 1052), nullptr);
}

TEST(StringTable, LooksUpOnlyValidIds)
{
    // The table accepts the entry for 70000, but looking it up gives an empty string, just as an
    // unknown number does.
    ui::setStringTable({{1, QStringLiteral("OK の説明")}, {70000, QStringLiteral("x")}});
    EXPECT_EQ(ui::loadString(1), QStringLiteral("OK の説明"));
    EXPECT_EQ(ui::loadString(2), QString());
    EXPECT_EQ(ui::loadString(70000), QString()); // outside 1..65535
    EXPECT_EQ(ui::loadString(0), QString());
}

TEST(DialogUnits, MapsEdgesWithRounding)
{
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, so 4 across gives 7 pixels and 8 down gives 15.
    const ui::DialogBaseUnits base{7, 15};
    EXPECT_EQ(ui::dluToPxX(4, base), 7);
    EXPECT_EQ(ui::dluToPxX(10, base), 18);  // 17.5 rounds up
    EXPECT_EQ(ui::dluToPxY(8, base), 15);
    EXPECT_EQ(ui::dluToPxY(-4, base), -8);  // -7.5 rounds away from zero
    // Edges map one by one: left 3.5 -> 4, right 21, top 7.5 -> 8, bottom 22.5 -> 23.
    EXPECT_EQ(ui::dluToPx(QRect(2, 4, 10, 8), base), QRect(4, 8, 17, 15));
    const ui::DialogBaseUnits font = ui::dialogBaseUnits(QApplication::font());
    EXPECT_GT(font.x, 0);
    EXPECT_EQ(font.y, QFontMetrics(QApplication::font()).height());
}

// A dialog whose tab order is a, check, hidden, c, ok. The widgets belong to dlg as their parent
// and are deleted with it; dlg is declared first because the others need it when they are built.
struct ThreeFields {
    QDialog dlg;
    QLineEdit* a = new QLineEdit(&dlg);
    QCheckBox* check = new QCheckBox(QStringLiteral("確認"), &dlg);
    QLineEdit* hidden = new QLineEdit(&dlg);
    QLineEdit* c = new QLineEdit(&dlg);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &dlg);

    ThreeFields()
    {
        auto* box = new QVBoxLayout(&dlg);
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(check),
                           static_cast<QWidget*>(hidden), static_cast<QWidget*>(c), static_cast<QWidget*>(ok)})
            box->addWidget(w);
        // Hidden explicitly, so that showing the dialog later does not show this field along with
        // the other children.
        hidden->setVisible(false);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    }
    bool Show()
    {
        dlg.show();
        // Qt reports a focus widget only for the active window, so the tests have to wait for
        // activation and give up if it does not come.
        QApplication::setActiveWindow(&dlg);
        return QTest::qWaitForWindowActive(&dlg);
    }
};

TEST(FocusMove, WalksTabStopsBothWaysWithTheTabReason)
{
    ThreeFields f;
    ASSERT_TRUE(f.Show());
    f.a->setFocus();
    ASSERT_TRUE(ui::moveDialogFocus(f.a));
    EXPECT_EQ(QApplication::focusWidget(), f.check);
    ASSERT_TRUE(ui::moveDialogFocus(f.check));
    EXPECT_EQ(QApplication::focusWidget(), f.c); // the hidden field is skipped
    // The second argument turns the direction round, and the hidden field is passed over on the
    // way back as well.
    ASSERT_TRUE(ui::moveDialogFocus(f.c, true));
    EXPECT_EQ(QApplication::focusWidget(), f.check);
    EXPECT_FALSE(ui::moveDialogFocus(nullptr));
}

TEST(DialogKeys, EnterAsTabOnAnyWidgetAndEscCancelsTheNearestDialog)
{
    ThreeFields f;
    // The filter sits on a check box, to show that Enter moves on from widgets other than text
    // fields too.
    ui::EnterAsTabFilter::install(f.check);
    QSignalSpy finished(&f.dlg, &QDialog::finished);
    ASSERT_TRUE(f.Show());
    f.check->setFocus();
    QTest::keyClick(f.check, Qt::Key_Return); // without the filter the default button would fire
    EXPECT_EQ(QApplication::focusWidget(), f.c);
    EXPECT_EQ(finished.count(), 0);

    EXPECT_EQ(ui::nearestDialog(f.c), &f.dlg);
    // Works from a field inside the dialog: the nearest dialog is found from it and rejected,
    // which emits finished once. A widget with no dialog above it gives false.
    EXPECT_TRUE(ui::cancelDialog(f.c));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(f.dlg.result(), QDialog::Rejected);
    QWidget lone;
    EXPECT_FALSE(ui::cancelDialog(&lone));
}

TEST(WindowMessages, PostedCallsRunAfterTheCurrentHandlerAndNotForAGoneTarget)
{
    int runs = 0;
    auto* target = new QObject;
    ui::postCall(target, [&] { ++runs; });
    // Still 0, since the call waits for the event loop and does not run inside postCall.
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    ui::postCall(target, [&] { ++runs; });
    // Deleting the target before events are processed drops the waiting call, so the count stays
    // at 1.
    delete target;
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(MessageBoxHandler, ShowsABoxAndMapsTheAnswer)
{
    const msg::Handler previous = ui::installMessageBoxHandler();
    QString seenText;
    // The timer has to be set before Show, which does not return until the box is answered; it
    // fires inside the box's own event loop and clicks from there.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text().remove(QChar(0x2060)); // (as read: the joiners that keep a line's end draw nothing)
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(msg::Show("保存しますか？", "確認", msg::Buttons::YesNo, msg::Icon::Question), msg::Answer::No);
    EXPECT_EQ(seenText, QStringLiteral("保存しますか？"));

    // A cautious question has its cautious button as the default one, so Enter gives it.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        // Yes is clicked although No is the default, so the answer is shown to come from the
        // button pressed and not from the default.
        box->button(QMessageBox::Yes)->click();
    });
    msg::Message question;
    question.text = "上書きしますか？";
    question.buttons = msg::Buttons::YesNo;
    question.cautiousDefault = true;
    EXPECT_EQ(msg::Show(question), msg::Answer::Yes);
    EXPECT_EQ(defaultButton, QMessageBox::No);

    // A list of many files, each with why, scrolls inside a box that stays on the screen.
    std::string list = "計算書は完全ではありません。\n";
    for (int i = 0; i < 60; ++i)
        list += "図ファイルを書き込めません。\n/tmp/QVX-abcdef/Fig" + std::to_string(i) + ".dxf\nディスクの空き容量が足りません。\n";
    // The list is far longer than 40 characters and must scroll; the second text is exactly 40 and
    // must show without a scroll area. Both boxes must lie wholly within the usable screen, frame
    // included.
    for (const std::string& text : {list, std::string(40, 'x')}) {
        bool scrolls = false, fits = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            scrolls = box->findChild<QScrollArea*>() != nullptr;
            fits = box->screen()->availableGeometry().contains(box->frameGeometry());
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(msg::Show(text, "計算書出力", msg::Buttons::Ok, msg::Icon::Warning), msg::Answer::Ok);
        EXPECT_EQ(scrolls, text.size() > 40);
        EXPECT_TRUE(fits);
    }
    msg::SetHandler(previous);

    // When no button was pressed, the answer is the cautious one for the question, here Cancel.
    EXPECT_EQ(ui::answerOf(QMessageBox::NoButton, msg::Buttons::YesNoCancel), msg::Answer::Cancel);
    EXPECT_EQ(ui::standardButtons(msg::Buttons::RetryCancel), QMessageBox::Retry | QMessageBox::Cancel);
}

} // namespace
