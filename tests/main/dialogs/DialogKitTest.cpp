/*
 * Tests the parts that record dialogs are built from: column tables that move values between a
 * record and a grid, numbered rows that follow a count, the base dialog's checking and closing,
 * paired state tabs and a figure that redraws on input. Small records and a sample dialog replace
 * real ones, and their callbacks work on the record or log the call, so a test can compare what
 * the user would see with what was stored. Answers to questions must be queued before the action
 * that asks them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "main/dialogs/CRecordDlg.h"
#include "main/dialogs/FieldBinding.h"
#include "main/dialogs/FigureArea.h"
#include "main/dialogs/GridColumns.h"
#include "main/dialogs/NumberedRows.h"
#include "main/dialogs/TwoStateTabs.h"
#include "main/dialogs/rules/RowOps.h"
#include "main/toolkit/controls/CEnterSpin.h"
#include "main/toolkit/grid/CGridStd.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/ui/CtrlId.h"

namespace {

// Parallel arrays: index i across all of them is one row. A name has 21 bytes, 20 for text and one
// for the terminator.
struct Rows {
    double x[5] = {};
    double y[5] = {};
    std::int32_t n[5] = {};
    char name[5][21] = {};
};

// The accessor returns a reference, so one table serves both FillRow and StoreRow. Of the two
// headers, the flag given to SetUpColumns picks one: false shows tf/m.
const GridColumn<Rows> kColumns[] = {
    {.header = {"X", "X"}, .width = 6, .format = "6.3f", .min = 0, .max = 99.999,
     .real = [](Rows& r, int i) -> double& { return r.x[i]; }},
    {.header = {"kN/m", "tf/m"}, .width = 6, .format = "6.2f", .min = 0, .max = 999.99,
     .real = [](Rows& r, int i) -> double& { return r.y[i]; }},
};

// A grid of five numbered rows under one header row, following a count edit.
struct RowsFixture : ::testing::Test {
    // Declared first because count takes its address. Members are destroyed in reverse order, so
    // rows goes before the widgets it works on.
    QWidget parent;
    CGridStd* grid = new CGridStd;
    CEnterSpin* count = new CEnterSpin(&parent);
    // With a count of 3 the values 7 and 8 start out hidden, ready to show that hidden rows are
    // kept.
    Rows rec{{1, 2, 3, 7, 8}, {10, 20, 30, 70, 80}};
    std::unique_ptr<NumberedRows> rows;
    int changes = 0;
    msg::Recorder messages;

    void SetUp() override
    {
        // Three columns are the row number and the two of kColumns; six rows are the header and
        // five rows of values.
        grid->Create(QRect(0, 0, 400, 200), &parent, 5000, 3, 6, 1, 1);
        SetUpColumns<Rows>(*grid, kColumns, 1, 0, false);
        count->SetUp(3, "%1d", 0, 5, QStringLiteral("行数"));
        NumberedRows::Config c;
        c.grid = grid;
        c.count = count;
        c.max = 5;
        c.colCount = 2;
        // The callbacks get the grid row and the record index apart, since the header shifts them:
        // grid row 3 holds record index 2.
        c.fill = [this](int r, int i) { FillRow<Rows>(*grid, kColumns, 1, r, rec, i, true); };
        c.store = [this](int r, int i) { StoreRow<Rows>(*grid, kColumns, 1, r, rec, i, true); };
        // Both arrays are swapped, or a row's X would part from its Y. This and clear change the
        // record alone, so the grid has to be filled again afterwards.
        c.swap = [this](int a, int b) {
            std::swap(rec.x[a], rec.x[b]);
            std::swap(rec.y[a], rec.y[b]);
        };
        c.clear = [this](int i) { rec.x[i] = rec.y[i] = 0; };
        c.changed = [this] { ++changes; };
        rows = std::make_unique<NumberedRows>(c, &parent);
        rows->Refill();
    }
    QString Cell(int c, int r) const { return grid->CellText(c, r); }
};

TEST_F(RowsFixture, RowsFollowTheCountAndKeepHiddenValues)
{
    EXPECT_EQ(Cell(0, 0), "");
    EXPECT_EQ(Cell(1, 0), "X");
    EXPECT_EQ(Cell(2, 0), "tf/m");
    EXPECT_EQ(Cell(1, 3), "3.000");
    EXPECT_EQ(Cell(2, 3), "30.00");
    EXPECT_EQ(Cell(1, 4), ""); // beyond the count: empty and read-only
    EXPECT_EQ(grid->GetCellKind(1, 4), kReadOnly);
    EXPECT_EQ(grid->Cell(0, 2)->backColor, QColor(255, 192, 128));

    // Edited just before the count changes: 4.5 must reach the record before the rows are
    // refilled, or the edit would be lost.
    grid->SetCellText(1, 1, "4.5");
    count->setText("2"); // shrink: row 3 hides and keeps its values
    EXPECT_EQ(rec.x[0], 4.5);
    EXPECT_EQ(Cell(1, 3), "");
    EXPECT_EQ(rec.x[2], 3.0);
    // 9 is cut to the maximum of 5, which also uncovers the held fifth value, 8.
    count->setText("9"); // beyond the maximum: bounded
    EXPECT_EQ(rows->Count(), 5);
    EXPECT_EQ(Cell(1, 5), "8.000");
    EXPECT_GE(changes, 2);
}

// Does for the integer and text accessors what the fixture does for real ones. Grid row 2 is
// paired with record index 1 by the caller, not by the functions.
TEST(GridColumns, IntegerAndTextCellsRoundTripThroughTheRecord)
{
    QWidget parent;
    auto* grid = new CGridStd;
    grid->Create(QRect(0, 0, 300, 100), &parent, 5000, 3, 3, 1, 1);
    const GridColumn<Rows> cols[] = {
        {.header = {"N", "N"}, .width = 4, .format = "3d", .max = 999,
         .integer = [](Rows& r, int i) -> std::int32_t& { return r.n[i]; }},
        {.header = {"名称", "名称"}, .width = 12, .format = "20s",
         .text = [](Rows& r, int i) { return std::span<char>(r.name[i]); }},
    };
    Rows r;
    r.n[1] = 42;
    std::strcpy(r.name[1], "\x8D\xBB"); // 砂 in CP932
    SetUpColumns<Rows>(*grid, cols, 1, 0, true);
    FillRow<Rows>(*grid, cols, 1, 2, r, 1, true);
    EXPECT_EQ(grid->CellText(1, 2), "42");
    EXPECT_EQ(grid->CellText(2, 2), QStringLiteral("砂"));
    grid->SetCellText(1, 2, "7");
    grid->SetCellText(2, 2, QStringLiteral("粘性土ＡＢＣＤＥＦＧＨＩ")); // 24 bytes: cut to 20
    StoreRow<Rows>(*grid, cols, 1, 2, r, 1, true);
    EXPECT_EQ(r.n[1], 7);
    EXPECT_EQ(std::string(r.name[1]), text::Cp932("粘性土ＡＢＣＤＥＦＧ"));
}

// X starts as 1, 2, 3. Inserting at row 2 gives 1, 0, 2, 3; moving row 3 up gives 1, 2, 0, 3 and
// takes the current row along; deleting row 2 leaves 1, 0, 3.
TEST_F(RowsFixture, InsertDeleteAndMoveWorkOnTheCurrentRowAndKeepTheCountInStep)
{
    grid->SetCurCell(1, 2); // record row 1
    rows->Insert();
    EXPECT_EQ(count->text(), "4");
    EXPECT_EQ(Cell(1, 2), "0.000");
    EXPECT_EQ(Cell(1, 3), "2.000");
    EXPECT_EQ(rec.x[3], 3.0);

    grid->SetCurCell(1, 3);
    rows->MoveUp();
    EXPECT_EQ(Cell(1, 2), "2.000");
    EXPECT_EQ(grid->CurRow(), 2);

    // Queued first because Delete asks its question while it runs.
    messages.QueueAnswer(msg::Answer::Yes);
    rows->Delete();
    EXPECT_EQ(messages.Last().text, rows::kDeleteQuestion);
    EXPECT_EQ(count->text(), "3");
    EXPECT_EQ(Cell(1, 2), "0.000");

    // At the maximum of 5 there is no room to insert, and row 5 has no row below to move to; both
    // are refused with a message.
    count->setText("5");
    grid->SetCurCell(1, 1);
    rows->Insert();
    EXPECT_EQ(messages.Last().text, rows::kNoInsert);
    grid->SetCurCell(1, 5);
    rows->MoveDown();
    EXPECT_EQ(messages.Last().text, rows::kNoMoveDown);
}

// A dialog with two state tabs, a grid and one numeric field: what the kit gives every dialog.
class SampleDlg : public CRecordDlg {
public:
    // The last two numbers are the commands that GetNextCmd returns after Back (32785) and Next
    // (32787).
    SampleDlg() : CRecordDlg(900, nullptr, QStringLiteral("見本"), 32785, 32787)
    {
        tabs = new QTabWidget(this);
        tabs->addTab(new QWidget, QStringLiteral("常時"));
        tabs->addTab(new QWidget, QStringLiteral("地震時"));
        copy = new QPushButton(this);
        grid = new CGridStd;
        grid->Create(QRect(0, 0, 200, 100), this, 5000, 3, 4, 1, 1);
        edit = new CEnterNum(this);
        // FailAt(1020) finds the field by this id, as FailAtCell finds the grid by 5000.
        ui::setCtrlId(edit, 1020);
        Body()->addWidget(tabs);
        Body()->addWidget(copy);
        Body()->addWidget(grid);
        Body()->addWidget(edit);
        SetTabs(tabs);
        TwoStateTabs::Config c;
        c.tabs = tabs;
        c.copy = copy;
        // The callbacks just log their tab numbers, so a test can check which page was stored,
        // loaded or copied.
        c.store = [this](int tab) { stored.push_back(tab); };
        c.load = [this](int tab) { loaded.push_back(tab); };
        c.question = [](int tab) { return tab == 0 ? std::string("常時→") : std::string("地震時→"); };
        c.copyState = [this](int from, int to) { copies.push_back({from, to}); };
        states = new TwoStateTabs(c, this);
    }

    // Left at its default it means the input passes; a test assigns a failure to make the dialog
    // refuse.
    CheckResult failure;
    int reads = 0;
    int subOpened = -1;
    QTabWidget* tabs;
    QPushButton* copy;
    CGridStd* grid;
    CEnterNum* edit;
    TwoStateTabs* states;
    std::vector<int> stored, loaded;
    std::vector<std::pair<int, int>> copies;

protected:
    void ReadControls() override { ++reads; }
    CheckResult CheckInput() override { return failure; }
    void OpenSubDialog(const CheckFailure& f) override { subOpened = f.subRow; }
};

// GetNextCmd stays -1 while the dialog is held open. The failure carries a tab, a cell and a
// sub-dialog row, and all three must be brought forward by one OnNext.
TEST(RecordDialog, AFailureShowsItsTabFocusAndSubDialogAndTheDialogStays)
{
    msg::Recorder messages;
    SampleDlg dlg;
    dlg.show();
    CheckFailure f = FailAtCell(5000, 2, 3, "第3行が不正です。");
    f.tab = 1;
    f.subDialog = 1;
    f.subRow = 2;
    dlg.failure = f;
    dlg.OnNext();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetNextCmd(), -1);
    EXPECT_EQ(messages.Last().text, "第3行が不正です。");
    EXPECT_EQ(dlg.tabs->currentIndex(), 1);
    EXPECT_EQ(dlg.grid->CurCol(), 2);
    EXPECT_EQ(dlg.grid->CurRow(), 3);
    EXPECT_EQ(dlg.subOpened, 2);

    dlg.failure = FailAt(1020, "範囲外");
    dlg.OnOK();
    EXPECT_EQ(dlg.focusWidget(), dlg.edit);

    // Read-only: neither read nor checked.
    dlg.SetReadOnly(true);
    const int reads = dlg.reads;
    // The failure set above is still in place, so closing with Accepted shows that the check was
    // skipped.
    dlg.OnBack();
    EXPECT_EQ(dlg.reads, reads);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetNextCmd(), 32785);
}

// A real message box takes the activation while it is open: when ShowFailure goes on, no widget
// holds the focus. The failing cell's grid still becomes the dialog's focus, not the button pressed.
TEST(RecordDialog, AGridFailureFocusesTheGridAfterAMessageBoxTookTheFocus)
{
    SampleDlg dlg;
    dlg.show();
    dlg.activateWindow();
    // Activation and focus arrive as events; without this the focus assertion below could fail.
    QApplication::processEvents();
    dlg.Button(ui::IDNEXT)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dlg.Button(ui::IDNEXT));
    // The handler opens and hides a window of its own, so that focus has really left the dialog by
    // the time the answer returns.
    const msg::Handler previous = msg::SetHandler([](const msg::Message&) {
        QWidget box;
        box.show();
        box.activateWindow();
        QApplication::processEvents();
        box.hide();
        QApplication::processEvents();
        return msg::Answer::Ok;
    });
    dlg.failure = FailAtCell(5000, 2, 3, "第3行が不正です。");
    dlg.OnNext();
    // The handler is global, so the previous one is put back before other tests run.
    msg::SetHandler(previous);
    QApplication::processEvents();
    EXPECT_EQ(dlg.grid->CurCol(), 2);
    EXPECT_EQ(dlg.grid->CurRow(), 3);
    const QWidget* focus = dlg.focusWidget();
    // The focus may rest on the grid itself or on a child such as its cell editor.
    EXPECT_TRUE(focus == dlg.grid || dlg.grid->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
}

// Clicks the button rather than calling OnNext, so the wiring is covered too; one read shows that
// saving ran once.
TEST(RecordDialog, ButtonsCarryTheirIdsAndNextSavesWithItsCommand)
{
    SampleDlg dlg;
    dlg.show();
    for (int id : {ui::IDOK, ui::IDCANCEL, ui::IDBACK, ui::IDNEXT})
        ASSERT_NE(dlg.Button(id), nullptr) << id;
    dlg.Button(ui::IDNEXT)->click();
    EXPECT_EQ(dlg.reads, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.GetNextCmd(), 32787);
}

// The logs hold exactly one entry after the switch, so building the dialog neither stored nor
// loaded a page. The old tab is stored and the new one loaded.
TEST(TwoStateTabs, TabChangesStoreAndLoadAndTheCopyButtonFollowsTheTab)
{
    msg::Recorder messages;
    SampleDlg dlg;
    EXPECT_EQ(dlg.copy->text(), "常時→地震時(&P)");
    dlg.tabs->setCurrentIndex(1);
    EXPECT_EQ(dlg.stored, std::vector<int>{0});
    EXPECT_EQ(dlg.loaded, std::vector<int>{1});
    EXPECT_EQ(dlg.copy->text(), "地震時→常時(&P)");

    // Answering No must leave the pages alone; with Yes the copy goes from the current tab 1 to
    // tab 0.
    messages.QueueAnswer(msg::Answer::No);
    dlg.copy->click();
    EXPECT_TRUE(dlg.copies.empty());
    messages.QueueAnswer(msg::Answer::Yes);
    dlg.copy->click();
    EXPECT_EQ(messages.Last().text, "地震時→");
    EXPECT_EQ(messages.Last().buttons, msg::Buttons::YesNo);
    ASSERT_EQ(dlg.copies.size(), 1u);
    EXPECT_EQ(dlg.copies[0], std::make_pair(1, 0));
    EXPECT_EQ(dlg.loaded.back(), 0); // the other page shows the copy
    // Six tabs form two halves of three: tab 4 pairs with 4 - 3 = 1, and tab 3 is the first of the
    // seismic half.
    EXPECT_EQ(TwoStateTabs::Partner(4, 6), 1);
    EXPECT_TRUE(TwoStateTabs::IsSeismic(3, 6));
}

// Leaving a cell, changing the count and switching the tab each take the input once, hence exactly
// 3.
TEST(FigureArea, RedrawsOnCellLeaveCountAndTabAfterTakingTheInput)
{
    QWidget parent;
    auto* grid = new CGridStd;
    grid->Create(QRect(0, 0, 200, 100), &parent, 5000, 3, 4, 1, 1);
    auto* count = new CEnterSpin(&parent);
    auto* tabs = new QTabWidget(&parent);
    tabs->addTab(new QWidget, "a");
    tabs->addTab(new QWidget, "b");
    auto* area = new FigureArea(&parent, 1090);
    int taken = 0;
    area->Follow(grid, count, tabs, [&] { ++taken; });
    int painted = 0;
    area->SetDraw([&](QPainter&, const QRect& r) {
        ++painted;
        EXPECT_EQ(r, area->rect());
    });
    area->resize(100, 80);
    emit grid->leaveCell(5000, 1, 1);
    count->setText("3");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(taken, 3);
    // The widgets are never shown, so grab forces the painting that runs the draw callback and its
    // check of the rectangle.
    area->grab();
    EXPECT_GE(painted, 1);
}

} // namespace
