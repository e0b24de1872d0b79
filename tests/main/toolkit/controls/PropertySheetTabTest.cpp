/*
 * Checks a tab control that reacts to Ctrl+Tab wherever the focus is in its dialog, and that
 * decides where the focus goes when the page changes. The tests send real keys and clicks to an
 * active window, then compare the current page and the focused widget. Among several controls
 * alive at once, the newest one gets the keys, and its destruction hands them back to the one
 * before.
 */
#include "main/toolkit/controls/CPropertySheetTab.h"
#include "ToolkitTestSupport.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Counts the Tab presses that reach a widget.
struct KeyCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab)
            ++presses;
        // False passes the event on, so counting does not change what the widget receives.
        return false;
    }
};

// A dialog with an edit above a tab control of three pages; page 1 starts with a label.
struct TabDialog {
    QDialog dlg;
    QLineEdit* outside = new QLineEdit(&dlg);
    CPropertySheetTab* tab = new CPropertySheetTab(&dlg);
    // The first edit of each page, which is where the focus should land when that page is opened
    // from inside another one.
    QLineEdit* first[3] = {};

    TabDialog()
    {
        auto* box = new QVBoxLayout(&dlg);
        box->addWidget(outside);
        box->addWidget(tab);
        for (int i = 0; i < 3; ++i) {
            // Has no parent until AddPage hands it to the tab control.
            auto* page = new QWidget;
            auto* pageBox = new QVBoxLayout(page);
            // The label comes before the edit, so a search that simply took the first child of the
            // page would stop on a widget that takes no input.
            if (i == 1)
                pageBox->addWidget(new QLabel(QStringLiteral("見出し"), page));
            first[i] = new QLineEdit(page);
            pageBox->addWidget(first[i]);
            pageBox->addWidget(new QLineEdit(page));
            EXPECT_EQ(tab->AddPage(page, QStringLiteral("ページ%1").arg(i)), i);
        }
    }
};

TEST(PropertySheetTab, CtrlTabPagesWithoutWrappingAndMovesTheFocusIn)
{
    TabDialog d;
    ASSERT_TRUE(tktest::ShowActive(&d.dlg));
    d.first[0]->setFocus();
    tktest::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.tab->currentIndex(), 1);
    EXPECT_EQ(tktest::Focus(), d.first[1]); // the label is skipped
    tktest::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.tab->currentIndex(), 2);

    KeyCounter counter;
    // The focus is in this edit, so the key would arrive here if the tab control did not take it.
    d.first[2]->installEventFilter(&counter);
    tktest::Key(Qt::Key_Tab, Qt::ControlModifier); // last page: kept, and the key is eaten
    EXPECT_EQ(d.tab->currentIndex(), 2);
    EXPECT_EQ(counter.presses, 0);
    // Shift+Tab reaches Qt as Backtab, so going back has a key code of its own: from page 2 to
    // page 1.
    tktest::Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.tab->currentIndex(), 1);

    d.tab->setEnabled(false); // a disabled control lets the key through
    d.outside->setFocus();
    // The same counter goes on from 0, so the 1 below is the single press that got through to this
    // edit.
    d.outside->installEventFilter(&counter);
    tktest::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.tab->currentIndex(), 1);
    EXPECT_EQ(counter.presses, 1);
}

TEST(PropertySheetTab, ClickingATabMovesOnlyAFocusThatWasInThePage)
{
    TabDialog d;
    ASSERT_TRUE(tktest::ShowActive(&d.dlg));
    // The focus starts inside page 0, which is about to be hidden, so it has to move along to the
    // new page.
    d.first[0]->setFocus();
    QTabBar* bar = d.tab->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(d.tab->currentIndex(), 2);
    EXPECT_EQ(tktest::Focus(), d.first[2]);

    // Now the focus is outside the pages; changing the page by a click must not pull it in.
    d.outside->setFocus();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(d.tab->currentIndex(), 0);
    EXPECT_EQ(tktest::Focus(), d.outside);

    // Page 0 is current before the call and page 1 after it, so the 0 returned is not the new
    // index.
    EXPECT_EQ(d.tab->SelectPage(1), 0);
    EXPECT_EQ(d.tab->currentIndex(), 1);
}

TEST(PropertySheetTab, TheNewestControlGetsTheKeysUntilItIsGone)
{
    TabDialog outer;
    ASSERT_TRUE(tktest::ShowActive(&outer.dlg));
    {
        // The inner scope ends the life of the second tab control; the steps after it depend on
        // its being destroyed and not just hidden.
        TabDialog inner;
        ASSERT_TRUE(tktest::ShowActive(&inner.dlg));
        inner.first[0]->setFocus();
        tktest::Key(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(inner.tab->currentIndex(), 1);
        EXPECT_EQ(outer.tab->currentIndex(), 0);
    }
    // The inner dialog had become the active window, so the outer one must be activated again
    // before it can get keys.
    ASSERT_TRUE(tktest::ShowActive(&outer.dlg));
    outer.first[0]->setFocus();
    tktest::Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(outer.tab->currentIndex(), 1);
    EXPECT_EQ(CPropertySheetTab::KeyTarget(), outer.tab);
}

TEST(PropertySheetTab, AnEleventhPageIsRefused)
{
    CPropertySheetTab tab;
    for (int i = 0; i < CPropertySheetTab::kMaxPages; ++i)
        EXPECT_EQ(tab.AddPage(new QWidget, QString::number(i)), i);
    // Can live on the stack because the page is refused: the test keeps it, and the count stays at
    // the maximum.
    QWidget extra;
    EXPECT_EQ(tab.AddPage(&extra, QStringLiteral("11")), -1);
    EXPECT_EQ(tab.count(), CPropertySheetTab::kMaxPages);
}

} // namespace
