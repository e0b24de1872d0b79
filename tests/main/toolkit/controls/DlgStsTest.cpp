/*
 * Checks a dialog's anchored layout, its status line and its modeless closing. AnchoredRect is
 * first tried alone on plain rectangles, then the same shifts are looked for on the buttons of a
 * shown AnchorDialog. The status line tests move the focus and mostly call Poll() before reading
 * the text, so the result does not depend on when the bar refreshes itself.
 */
#include "main/toolkit/controls/CDlgSts.h"
#include "main/toolkit/grid/CGrid.h"
#include "main/toolkit/controls/CEnterButton.h"
#include "tests/support/Bounded.h"
#include "main/toolkit/controls/CEnterNum.h"
#include "platform/ui/CtrlId.h"
#include "ToolkitTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

TEST(AnchoredRect, MovesAndStretchesFromTheOpeningRectangle)
{
    const QRect org(10, 20, 50, 30);
    // dx and dy are the growth of the dialog, applied to the opening rectangle. Anchor 4 moves by
    // half of dx and all of dy: x = 10 + 30 / 2 = 25, y = 20 + 20 = 40. Anchor 9 mixes both kinds,
    // moving right by 30 while the height grows from 30 to 50.
    const struct { int anchor; int dx, dy; QRect expected; } cases[] = {
        {1, 30, 20, QRect(40, 20, 50, 30)},
        {2, 30, 20, QRect(10, 40, 50, 30)},
        {3, 30, 20, QRect(40, 40, 50, 30)},
        {4, 30, 20, QRect(25, 40, 50, 30)},
        {4, 7, 0, QRect(13, 20, 50, 30)},   // 7/2 truncated
        {5, 30, 20, QRect(10, 20, 80, 50)},
        {6, 30, 20, QRect(10, 20, 80, 30)},
        {7, 30, 20, QRect(10, 40, 80, 30)},
        {8, 30, 20, QRect(10, 20, 50, 50)},
        {9, 30, 20, QRect(40, 20, 50, 50)},
        {0, 30, 20, org},
        {12, 30, 20, org},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnchoredRect(org, c.anchor, c.dx, c.dy), c.expected) << "anchor " << c.anchor;
}

// A dialog with four anchored buttons (ids 1101-1104) and OK.
class AnchorDialog : public CDlgSts {
public:
    explicit AnchorDialog(QWidget* parent = nullptr, int modeless = 0) : CDlgSts(300, parent, modeless)
    {
        resize(300, 200);
        // In turn: moves right, widens, moves down and half as far right, stays. With x starting
        // at 10, 70, 130 and 190, a growth of 30 by 20 puts the third button at x = 130 + 15 =
        // 145, y = 10 + 20 = 30.
        const int anchorOf[] = {1, 6, 4, 0};
        for (int i = 0; i < 4; ++i) {
            auto* b = new CEnterButton(QString::number(i), this);
            b->setGeometry(10 + 60 * i, 10, 50, 25);
            ui::setCtrlId(b, 1101 + i);
            CTRLPRP item;
            item.Set(1101 + i, anchorOf[i], i != 3);
            anchors.append(item);
        }
        auto* ok = new CEnterButton(QStringLiteral("OK"), this);
        ok->setGeometry(200, 100, 60, 25);
        ui::setCtrlId(ok, ui::IDOK);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    const QVector<CTRLPRP>& Anchors() const { return anchors; }
};

TEST(DlgSts, AnchorsFollowTheSizeAndTheOpeningSizeIsTheMinimum)
{
    AnchorDialog dlg;
    dlg.resize(350, 260); // before opening: nothing is laid out
    EXPECT_EQ(dlg.GetCtrlRect(1101), QRect(10, 10, 50, 25));
    // The size at opening is the reference for later growth, so it is put back first; 330 x 220
    // below then means dx = 30 and dy = 20.
    dlg.resize(300, 200);
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    EXPECT_TRUE(dlg.StatusBar().isVisible());
    EXPECT_FALSE(ui::dlgItem(&dlg, 1104)->isVisible()); // listed hidden

    dlg.resize(330, 220);
    EXPECT_EQ(dlg.GetCtrlRect(1101), QRect(40, 10, 50, 25));
    EXPECT_EQ(dlg.GetCtrlRect(1102), QRect(70, 10, 80, 25));
    EXPECT_EQ(dlg.GetCtrlRect(1103), QRect(145, 30, 50, 25));
    EXPECT_EQ(dlg.GetCtrlRect(1104), QRect(190, 10, 50, 25));
    EXPECT_EQ(dlg.Anchors()[0].rcCur, QRect(40, 10, 50, 25));
    EXPECT_EQ(dlg.StatusBar().geometry().bottom(), dlg.height() - 1);
    EXPECT_EQ(dlg.StatusBar().width(), 330);

    dlg.resize(200, 100); // clamped to the opening size: everything is back on its place
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    for (const CTRLPRP& a : dlg.Anchors())
        EXPECT_EQ(dlg.GetCtrlRect(static_cast<int>(a.id)), a.rcOrg);
    EXPECT_EQ(dlg.GetNextCmd(), -1);
}

TEST(DlgSts, StatusLineShowsTheFocusedControlsHelp)
{
    tktest::InstallStrings();
    AnchorDialog dlg;
    auto* num = new CEnterNum(&dlg);
    num->setGeometry(10, 60, 80, 25);
    ui::setCtrlId(num, 1110);
    num->SetUpDouble(1, "%5.2lf", 0.01, 99.99, QStringLiteral(" "));
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    CTimerStatus& bar = dlg.StatusBar();

    ui::dlgItem(&dlg, ui::IDOK)->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), QStringLiteral(" データを保存してウィンドウを閉じます。[Enter] [ Space ] key"));
    num->setFocus();
    // No Poll() here: the bar has to notice the new focus by itself while qWaitFor runs the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.Text().contains(QStringLiteral("0.01～99.99")); }, testsupport::kWaitForever));

    num->SetHelpText(std::nullopt); // cleared help: the string of its id, here none
    ui::dlgItem(&dlg, 1101)->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), QString());
    num->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), QString());

    auto* back = static_cast<CEnterButton*>(ui::dlgItem(&dlg, 1101));
    // The button had no help under id 1101; with the new id it shows the sentence for IDBACK, so
    // the text depends on the id and not on the widget.
    ui::setCtrlId(back, ui::IDBACK);
    back->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), QStringLiteral(" データを保存して前のウィンドウへ移動します。[ Space ] key"));

    QWidget other; // focus in another window keeps the last text
    ASSERT_TRUE(tktest::ShowActive(&other));
    bar.Poll();
    EXPECT_EQ(bar.Text(), QStringLiteral(" データを保存して前のウィンドウへ移動します。[ Space ] key"));
}

// Stands in for the typed grid: a widget with the cell model whose help follows the current cell.
class HelpGrid : public QWidget, public CGrid, public CStatusHelp {
public:
    explicit HelpGrid(QWidget* parent) : QWidget(parent), viewport(new QWidget(this)), editor(new QLineEdit(viewport))
    {
        setFocusPolicy(Qt::StrongFocus);
        InitCells(4, 4, 1, 1, 16);
        SetCurCell(1, 1);
    }
    std::optional<QString> GetHelpText() const override
    {
        int c = 0, r = 0;
        GetCurCell(&c, &r);
        return QStringLiteral("cell %1,%2").arg(c).arg(r);
    }
    // Declared before editor: members are initialised in this order, and editor needs viewport as
    // its parent. The editor thus sits two levels below the grid and has no help of its own.
    QWidget* viewport;
    QLineEdit* editor;
};

TEST(DlgSts, StatusLineFollowsTheCellOnlyWhileAGridEditorHasTheFocus)
{
    AnchorDialog dlg;
    auto* grid = new HelpGrid(&dlg);
    grid->setGeometry(10, 60, 200, 100);
    ASSERT_TRUE(tktest::ShowActive(&dlg));
    CTimerStatus& bar = dlg.StatusBar();

    grid->editor->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), "cell 1,1");
    // The focus does not move here, so the new text can only come from asking GetHelpText() again.
    grid->SetCurCell(2, 1);
    bar.Poll();
    EXPECT_EQ(bar.Text(), "cell 2,1");

    grid->setFocus(); // the grid window itself: read when the focus arrives, then kept
    bar.Poll();
    EXPECT_EQ(bar.Text(), "cell 2,1");
    grid->SetCurCell(3, 2);
    bar.Poll();
    EXPECT_EQ(bar.Text(), "cell 2,1");
    grid->editor->setFocus();
    bar.Poll();
    EXPECT_EQ(bar.Text(), "cell 3,2");
}

TEST(DlgSts, ModelessCloseTellsTheParentAndGoes)
{
    QWidget parent;
    // The dialog deletes itself after closing, so it lives on the heap and is watched by a
    // QPointer, which turns null on deletion.
    QPointer<AnchorDialog> dlg = new AnchorDialog(&parent, 1);
    QSignalSpy closed(dlg.data(), &CDlgSts::DlgStsClosed);
    dlg->show();
    dlg->accept();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 300);
    EXPECT_EQ(closed.at(0).at(1).toInt(), ui::IDOK);
    // Deferred deletion waits for an event loop, and none runs in this test, so the event is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
    EXPECT_FALSE(AnchorDialog().IsCloseCommand(ui::IDNEXT));
}

} // namespace
