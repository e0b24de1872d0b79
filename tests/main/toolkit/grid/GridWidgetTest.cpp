// The grid as the user drives it: keys, mouse, in-cell edit, drop-down list and the notices.
#include "main/toolkit/grid/CGridEdit.h"
#include "platform/ui/EditInput.h"
#include "tests/support/GridProbe.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/RecordingPaintDevice.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << "(" << p.x() << "," << p.y() << ")";
}
QT_END_NAMESPACE

using testsupport::GridEdit;
using testsupport::OpenGridList;

namespace {

constexpr int kGridId = 2001;

// A dialog with an edit before and after a grid of 4 data columns and 4 data rows:
// column 1 "+6.3f" range 0-10, column 2 "2d", column 3 list cells, column 4 text "8s";
// row 4 holds a toggle cell (1,4) and a click cell (2,4).
struct GridDialog : ::testing::Test {
    QStringList log;   // outlives the dialog, whose teardown may still notify
    QDialog dlg;
    QLineEdit* before = new QLineEdit(&dlg);
    QLineEdit* after = nullptr;
    QPushButton* button = nullptr;
    CGridStd* grid = new CGridStd();

    void SetUp() override
    {
        dlg.resize(520, 300);
        before->setGeometry(5, 5, 100, 20);
        auto* holder = new QFrame(&dlg);   // the placeholder's place is the grid's tab place
        ui::setCtrlId(holder, kGridId);
        holder->setGeometry(5, 30, 500, 200);
        after = new QLineEdit(&dlg);
        after->setGeometry(5, 240, 100, 20);
        button = new QPushButton("go", &dlg);
        button->setGeometry(120, 240, 60, 20);
        grid->EnableColRange(true);
        ASSERT_EQ(grid->CreateFromControl(&dlg, kGridId, 5, 5, 1, 1), 1);
        const int abc = grid->AddList("Alpha\nBeta\nGamma", 200);
        for (int c = 0; c < 5; ++c)
            grid->ChangeColWidth(c, 80);
        for (int r = 1; r <= 4; ++r) {
            grid->SetCellDoubleFmt(1, r, r, "+6.3f", 2);
            grid->SetCellDoubleFmt(2, r, r * 10, "2d", 2);
            grid->SetListCell(3, r, 0, abc, kList, 0);
            grid->SetCellTextFmt(4, r, "t", "8s", 0);
        }
        grid->SetColRange(1, 0, 10);
        grid->SetColRange(2, 0, 99);
        grid->SetListCell(1, 4, 0, abc, kToggle, 0);
        grid->SetCellKind(2, 4, kClick);
        grid->SetCellText(2, 4, "Go");
        QObject::connect(grid, &CGridStd::enterCell, [this](int, int c, int r) { log << QString("enter %1,%2").arg(c).arg(r); });
        QObject::connect(grid, &CGridStd::leaveCell, [this](int, int c, int r) { log << QString("leave %1,%2").arg(c).arg(r); });
        QObject::connect(grid, &CGridStd::listSel, [this](int i, int c, int r) { log << QString("listsel %1 %2,%3").arg(i).arg(c).arg(r); });
        QObject::connect(grid, &CGridStd::listSelId, [this](int id, int, int) { log << QString("listselid %1").arg(id); });
        QObject::connect(grid, &CGridStd::clickCell, [this](int, int c, int r) { log << QString("click %1,%2").arg(c).arg(r); });
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        before->setFocus();
        QApplication::processEvents();
        log.clear();
    }

    static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        QApplication::processEvents();
        QApplication::processEvents();   // notices posted by posted work
    }
    // One key press per character, as a keyboard or an input method would deliver it.
    static void Type(const QString& text)
    {
        for (char32_t u : text.toUcs4()) {
            const QString ch = QString::fromUcs4(&u, 1);
            const int key = u < 0x80 ? QTest::asciiToKey(char(u)) : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QApplication::processEvents();
    }
    QPoint Cur() const { return QPoint(grid->CurCol(), grid->CurRow()); }
    QPoint Centre(int c, int r) const { return grid->CellRect(c, r).center(); }
    void Click(int c, int r, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, Centre(c, r));
        QApplication::processEvents();
    }
};

TEST_F(GridDialog, ArrowsTabAndEnterMoveLikeASpreadsheet)
{
    Key(Qt::Key_Tab);   // from the edit before the grid
    EXPECT_EQ(Cur(), QPoint(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), GridEdit(grid));
    EXPECT_EQ(GridEdit(grid)->text(), "1.000");

    struct Step { int key; Qt::KeyboardModifiers mods; QPoint cell; };
    const Step steps[] = {
        {Qt::Key_Right, {}, {1, 1}},   // the whole text was selected: only the selection goes
        {Qt::Key_Right, {}, {2, 1}},   // caret already at the end: on to the next cell
        {Qt::Key_Down, {}, {2, 2}},
        {Qt::Key_Right, Qt::ShiftModifier, {2, 2}},   // Shift moves nothing
        {Qt::Key_Return, {}, {3, 2}},  // Return acts as Tab
        {Qt::Key_Tab, Qt::ShiftModifier, {2, 2}},
        {Qt::Key_Tab, {}, {3, 2}},
        {Qt::Key_End, {}, {4, 2}},     // the grid has the focus on a list cell
        {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {Qt::Key_Up, {}, {1, 1}},      // never into the header row
        {Qt::Key_End, Qt::ControlModifier, {4, 4}},
    };
    for (const Step& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(Cur(), s.cell) << "key " << std::hex << s.key;
    }
    grid->SetFocusCell(4, 4);
    QApplication::processEvents();
    Key(Qt::Key_Tab);   // the last enterable cell: out of the grid
    EXPECT_EQ(QApplication::focusWidget(), after);
    Key(Qt::Key_Tab, Qt::ShiftModifier);   // back in at the last cell
    EXPECT_EQ(Cur(), QPoint(4, 4));
    EXPECT_TRUE(grid->IsFocusInside());
    grid->SetCurCell(1, 1);
    Key(Qt::Key_Tab, Qt::ShiftModifier);   // the first cell: out backwards
    EXPECT_EQ(QApplication::focusWidget(), before);
}

// A first click into a cell's text, the current cell's too, selects all of it; a second click, a
// double-click or F2 puts the caret into it.
TEST_F(GridDialog, ClickSelectsTheWholeTextAndF2PlacesTheCaret)
{
    CGridEdit* edit = GridEdit(grid);
    const auto clickEdit = [&](int x, bool twice) {
        const QPoint at(x, edit->height() / 2);
        if (twice)
            QTest::mouseDClick(edit, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(edit, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    grid->setFocus();
    grid->SetCurCell(1, 2);   // reached by the keyboard
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    edit->setCursorPosition(1);   // whatever the keys left
    clickEdit(edit->width() / 2, false);
    EXPECT_EQ(edit->selectedText(), "2.000");
    clickEdit(edit->width() - 2, false);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 5);
    Key(Qt::Key_Home);
    EXPECT_EQ(edit->cursorPosition(), 0);
    Key(Qt::Key_F2);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 5);
    Click(2, 2);
    Click(1, 2);
    EXPECT_EQ(edit->selectedText(), "2.000");

    Click(1, 3);   // another cell: the whole text, then the caret
    EXPECT_EQ(edit->selectedText(), "3.000");
    clickEdit(2, true);
    EXPECT_FALSE(edit->hasSelectedText());
    Type("1");
    EXPECT_EQ(edit->text(), "13.000");
}

// A key a cell refuses beeps and puts the cell's range, or without one what its format takes,
// into the status line.
TEST_F(GridDialog, RefusedKeyShowsTheRuleInTheStatusLine)
{
    CTimerStatus status;
    status.Create(&dlg);
    const struct {
        int col, row;
        const char* typed;
        const char* kept;
        const char* status;
    } cases[] = {
        {1, 1, "1234567", "123456", "入力できない文字です。0.000 ～ 10.000 までの範囲で入力してください。"},
        {1, 2, "1.2345", "1.234", "入力できない文字です。0.000 ～ 10.000 までの範囲で入力してください。"},
        {2, 1, "12a", "12", "入力できない文字です。0 ～ 99 までの範囲で入力してください。"},
        {4, 1, "abcdefghi", "abcdefgh", "入力できない文字です。最大半角8 文字以内で入力してください。"},
    };
    for (const auto& c : cases) {
        grid->setFocus();
        grid->SetFocusCell(c.col, c.row);
        QApplication::processEvents();
        status.Poll();
        Type(QString::fromLatin1(c.typed).chopped(1));
        EXPECT_FALSE(status.Text().startsWith("入力できない")) << c.typed;
        Type(QString::fromLatin1(c.typed).right(1));
        EXPECT_EQ(GridEdit(grid)->text(), c.kept);
        EXPECT_EQ(status.Text(), QString::fromUtf8(c.status)) << c.typed;
    }
}

// A key refused right after a move, before the status line's poll has seen the move, keeps its
// sign when the poll comes.
TEST_F(GridDialog, RefusedKeyRightAfterAMoveKeepsItsSign)
{
    CTimerStatus status;
    status.Create(&dlg);
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    QApplication::processEvents();
    status.Poll();
    grid->SetFocusCell(1, 2);
    QApplication::processEvents();
    Type("1.2345");
    status.Poll();
    EXPECT_EQ(status.Text(), QString::fromUtf8("入力できない文字です。0.000 ～ 10.000 までの範囲で入力してください。"));
}

// A character a cell refused stays readable while the characters typed after it are taken: "1e3"
// leaves 13, and the status line still says why; Backspace brings the cell's range back.
TEST_F(GridDialog, ARefusedCharacterStaysWhileTypingGoesOn)
{
    CTimerStatus status;
    status.Create(&dlg);
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    QApplication::processEvents();
    status.Poll();
    const QString range = status.Text();
    Type("1e3");
    status.Poll();
    status.Poll();
    EXPECT_EQ(GridEdit(grid)->text(), "13");
    EXPECT_EQ(status.Text(), QString::fromUtf8("入力できない文字です。0.000 ～ 10.000 までの範囲で入力してください。"));
    QTest::keyClick(GridEdit(grid), Qt::Key_Backspace);
    status.Poll();
    EXPECT_EQ(status.Text(), range);
}

TEST_F(GridDialog, TypingIntoCellsFollowsTheFormat)
{
    struct Case { int col; const char* typed; const char* edit; const char* stored; };
    const Case cases[] = {
        {1, "-1.2345", "1.234", "1.234"},   // "+" refuses the minus; 3 decimals at most
        {1, "12.5.6", "12.56", "12.560"},   // one point
        {1, "1234567", "123456", "123456.000"},   // 6 characters
        {2, "1a.5", "15", "15"},            // digits only
        {2, "4-", "-4", "-4"},              // a minus anywhere makes it negative
        {4, "abcdefghij", "abcdefgh", "abcdefgh"},   // 8 bytes
        {4, "日本語xy", "日本語xy", "日本語xy"},       // 6 + 2 bytes in CP932
        {4, "a😀b", "ab", "ab"},                    // not storable in CP932
    };
    for (const Case& c : cases) {
        grid->setFocus();
        grid->SetFocusCell(c.col, 1);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), GridEdit(grid));
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(GridEdit(grid)->text().toStdString(), c.edit) << c.typed;
        Key(Qt::Key_Down);
        EXPECT_EQ(grid->CellText(c.col, 1).toStdString(), c.stored) << c.typed;
    }
    grid->SetFocusCell(1, 2);
    QApplication::processEvents();
    EXPECT_FALSE(GridEdit(grid)->testAttribute(Qt::WA_InputMethodEnabled));   // numbers: no input method
    Key(Qt::Key_Down);   // not modified: the text stays
    EXPECT_EQ(grid->CellText(1, 2), "2.000");
    grid->SetFocusCell(4, 2);
    QApplication::processEvents();
    EXPECT_TRUE(GridEdit(grid)->testAttribute(Qt::WA_InputMethodEnabled));

    // Pasting goes through the same check.
    grid->SetFocusCell(1, 3);
    QApplication::processEvents();
    QSignalSpy refused(GridEdit(grid), &CGridEdit::refused);
    QGuiApplication::clipboard()->setText("12a");
    GridEdit(grid)->PasteChecked();
    EXPECT_EQ(GridEdit(grid)->text(), "3.000");
    EXPECT_EQ(refused.count(), 1);   // signalled as a refused key is
    QGuiApplication::clipboard()->setText("3.5");
    GridEdit(grid)->PasteChecked();
    EXPECT_EQ(GridEdit(grid)->text(), "3.5");
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(GridEdit(grid)->selectedText(), "3.5");
    // As a spreadsheet's cell comes: the white space around the number goes; several values are
    // refused whole, with that reason.
    const struct { const char* clip; const char* edit; const char* reason; } pastes[] = {
        {"4.5\n", "4.5", nullptr}, {"4.5\r\n", "4.5", nullptr}, {"6.5\t", "6.5", nullptr}, {" 7.5 ", "7.5", nullptr},
        {"4.5\t6.5", "3.000", ui::kRefusedSeveral}, {"4.5\n6.5\n", "3.000", ui::kRefusedSeveral},
        {"12345.5", "3.000", ui::kRefusedValue}, {"1x", "3.000", ui::kRefusedCharacters},
    };
    for (const auto& p : pastes) {
        GridEdit(grid)->setText("3.000");
        GridEdit(grid)->selectAll();
        const int before = int(refused.count());
        QGuiApplication::clipboard()->setText(QString::fromLatin1(p.clip));
        GridEdit(grid)->PasteChecked();
        EXPECT_EQ(GridEdit(grid)->text().toStdString(), p.edit) << p.clip;
        ASSERT_EQ(refused.count(), before + (p.reason ? 1 : 0)) << p.clip;
        if (p.reason)   // naming the value refused
            EXPECT_TRUE(std::string(refused.last().at(0).value<const char*>()).ends_with(p.reason)) << p.clip;
        else   // undo takes the paste back
            EXPECT_TRUE(GridEdit(grid)->isUndoAvailable()) << p.clip;
    }
}

TEST_F(GridDialog, TextCellsShowOneWayCharactersAsTheyReadBack)
{
    const struct { const char* entered; const char* shown; } cases[] = {
        {"¢", "￠"}, {"£", "￡"}, {"¥", "\\"}, {"¬", "￢"}, {"—", "―"},
        {"‖", "∥"}, {"‾", "~"}, {"−", "－"}, {"〜", "～"}, {"¥100", "\\100"},
    };
    for (const auto& c : cases) {
        const QString entered = QString::fromUtf8(c.entered);
        // Typed.
        grid->setFocus();
        grid->SetFocusCell(4, 1);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), GridEdit(grid));
        Type(entered);
        EXPECT_EQ(GridEdit(grid)->text().toStdString(), c.shown) << c.entered;
        Key(Qt::Key_Down);
        EXPECT_EQ(grid->CellText(4, 1).toStdString(), c.shown) << c.entered;
        // Committed by the input method.
        grid->SetFocusCell(4, 2);
        QApplication::processEvents();
        GridEdit(grid)->setText("");
        QInputMethodEvent commit;
        commit.setCommitString(entered);
        QApplication::sendEvent(GridEdit(grid), &commit);
        EXPECT_EQ(GridEdit(grid)->text().toStdString(), c.shown) << c.entered;
        // Pasted.
        GridEdit(grid)->setText("");
        QGuiApplication::clipboard()->setText(entered);
        GridEdit(grid)->PasteChecked();
        EXPECT_EQ(GridEdit(grid)->text().toStdString(), c.shown) << c.entered;
        Key(Qt::Key_Down);
    }
}

TEST(GridEditFormat, AcceptableTextByFormat)
{
    struct Case { const char* format; const char* text; bool ok; };
    const Case cases[] = {
        {"+6.3f", "1.234", true}, {"+6.3f", "1.2345", false}, {"+6.3f", "-1", false},
        {"+6.3f", "1234567", false}, {"7.3f", "-12.5", true}, {"7.3f", "1.2.3", false},
        {"7.3f", "-", true}, {"7.3f", "1-", false}, {"2d", "12", true}, {"2d", "1.5", false},
        {"2d", "a", false}, {"5s", "abcde", true}, {"5s", "abcdef", false},
        {"5s", "日本", true}, {"5s", "日本語", false},   // CP932 bytes
        {"20s", "a\nb", false}, {"", "anything", true}, {"6.3f", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGridEdit::IsAcceptableText(QString::fromUtf8(c.text), c.format), c.ok) << c.format << " " << c.text;
}

TEST_F(GridDialog, ListCellsByKeyboardAndMouse)
{
    grid->setFocus();
    grid->SetFocusCell(3, 1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), grid);   // a list cell has no editor
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(OpenGridList(grid), nullptr);
    EXPECT_EQ(OpenGridList(grid)->GetCurSel(), 0);   // the cell's text chosen
    EXPECT_EQ(QApplication::focusWidget(), grid);   // the keyboard stays in the grid
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->CellText(3, 1), "Beta");
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->CellText(3, 1), "Gamma");
    log.clear();
    Key(Qt::Key_Return);   // keeps the choice, closes, tells the dialog, moves on like Tab
    EXPECT_EQ(OpenGridList(grid), nullptr);
    EXPECT_EQ(grid->CellText(3, 1), "Gamma");
    EXPECT_EQ(Cur(), QPoint(4, 1));
    EXPECT_EQ(log.mid(0, 4).join(" | ").toStdString(),
              QStringList({"listsel 2 3,1", QString("listselid %1").arg(kGridId), "leave 3,1", "enter 4,1"})
                  .join(" | ")
                  .toStdString());

    // Space steps through the choices.
    grid->SetFocusCell(3, 2);
    QApplication::processEvents();
    Key(Qt::Key_Space);
    EXPECT_EQ(grid->CellText(3, 2), "Beta");

    // Mouse: a press on a list cell that is not current makes it current and opens its list;
    // releasing leaves it open; a click on a line takes it.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Centre(3, 3));
    QApplication::processEvents();
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Centre(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(Cur(), QPoint(3, 3));
    ASSERT_NE(OpenGridList(grid), nullptr);
    CGridList* list = OpenGridList(grid);
    log.clear();
    const QPoint line2(10, 1 + 2 * list->LineHeight() + list->LineHeight() / 2);
    QTest::mouseMove(list, line2);
    QTest::mouseClick(list, Qt::LeftButton, {}, line2);
    QApplication::processEvents();
    EXPECT_EQ(OpenGridList(grid), nullptr);
    EXPECT_EQ(grid->CellText(3, 3), "Gamma");
    EXPECT_EQ(log.join(" | ").toStdString(), QStringList({"listsel 2 3,3", QString("listselid %1").arg(kGridId)}).join(" | ").toStdString());
}

// An open list closes on a press outside it and outside the grid, each time it is opened.
TEST_F(GridDialog, APressElsewhereClosesTheList)
{
    grid->setFocus();
    grid->SetFocusCell(3, 2);
    QApplication::processEvents();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_NE(OpenGridList(grid), nullptr);
        QTest::mousePress(button, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(OpenGridList(grid), nullptr);
        QTest::mouseRelease(button, Qt::LeftButton);
        grid->SetFocusCell(3, 2);
        QApplication::processEvents();
    }
}

TEST_F(GridDialog, ListWithMoreChoicesThanLines)
{
    const int lh = grid->fontMetrics().height();
    const int n = grid->AddList("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl", lh * 11 / 2);
    grid->SetListCell(3, 4, 0, n, kList, 0);
    grid->setFocus();
    grid->SetFocusCell(3, 4);
    QApplication::processEvents();
    Key(Qt::Key_Down, Qt::AltModifier);
    CGridList* list = OpenGridList(grid);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->VisibleLines(), 5);
    EXPECT_EQ(list->height(), 5 * lh + 2);
    ASSERT_NE(list->Bar(), nullptr);
    list->SetCurSel(-1);
    Key(Qt::Key_PageDown);   // nothing chosen: the last line, scrolled into view
    EXPECT_EQ(list->GetCurSel(), 11);
    EXPECT_EQ(list->TopLine(), 7);
    EXPECT_EQ(grid->CellText(3, 4), "l");
    Key(Qt::Key_Escape);
    EXPECT_EQ(OpenGridList(grid), nullptr);
}

TEST_F(GridDialog, ToggleAndClickCells)
{
    grid->setFocus();
    grid->SetFocusCell(1, 4);
    QApplication::processEvents();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, Centre(1, 4));
    EXPECT_EQ(grid->CellText(1, 4), "Beta");
    Key(Qt::Key_Space);
    EXPECT_EQ(grid->CellText(1, 4), "Gamma");

    log.clear();
    Click(2, 4);   // one click makes the cell current and presses it
    EXPECT_EQ(log.filter("click").join(" | ").toStdString(), QStringList({"click 2,4"}).join(" | ").toStdString());
    log.clear();
    Click(2, 4);
    EXPECT_EQ(log.join(" | ").toStdString(), QStringList({"click 2,4"}).join(" | ").toStdString());

    log.clear();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Centre(2, 4));
    QTest::mouseMove(grid->viewport(), Centre(3, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Centre(3, 2));
    QApplication::processEvents();
    EXPECT_TRUE(log.isEmpty());   // released off the cell

    Key(Qt::Key_Space);
    EXPECT_EQ(log.join(" | ").toStdString(), QStringList({"click 2,4"}).join(" | ").toStdString());

    Click(3, 1);
    grid->SetCellKind(4, 1, kReadOnly);
    Click(4, 1);   // read-only: nothing changes
    EXPECT_EQ(Cur(), QPoint(3, 1));
}

TEST_F(GridDialog, MouseSelectsCellsRowsColumnsAndAll)
{
    struct Case { QPoint press, drag; QRect selection; QPoint current; };
    const Case cases[] = {
        {{1, 1}, {3, 2}, QRect(QPoint(1, 1), QPoint(3, 2)), {1, 1}},   // drag over a block
        {{0, 2}, {0, 2}, QRect(QPoint(1, 2), QPoint(4, 2)), {1, 2}},   // row header
        {{2, 0}, {2, 0}, QRect(QPoint(2, 1), QPoint(2, 4)), {2, 1}},   // column header
        {{0, 0}, {0, 0}, QRect(QPoint(1, 1), QPoint(4, 4)), {1, 1}},   // corner: everything
    };
    for (const Case& c : cases) {
        grid->SetFocusCell(4, 3);
        QApplication::processEvents();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Centre(c.press.x(), c.press.y()));
        QTest::mouseMove(grid->viewport(), Centre(c.drag.x(), c.drag.y()) + QPoint(1, 1));
        QMouseEvent move(QEvent::MouseMove, Centre(c.drag.x(), c.drag.y()), grid->viewport()->mapToGlobal(Centre(c.drag.x(), c.drag.y())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Centre(c.drag.x(), c.drag.y()));
        EXPECT_EQ(grid->Selection(), c.selection) << c.press.x() << "," << c.press.y();
        EXPECT_EQ(Cur(), c.current) << c.press.x() << "," << c.press.y();
    }
}

TEST_F(GridDialog, DeleteOverABlockEmptiesItsEditCells)
{
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    QApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(1, 3));
    EXPECT_EQ(grid->Selection(), QRect(QPoint(1, 1), QPoint(1, 3)));
    ASSERT_EQ(QApplication::focusWidget(), GridEdit(grid));
    GridEdit(grid)->selectAll();
    Key(Qt::Key_Delete);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid->CellText(1, r), "") << r;
    EXPECT_EQ(grid->CellText(2, 1), "10");

    // With only part of the text selected only that part goes.
    grid->SetCellText(1, 1, "5.000");
    grid->SetSelection(QRect(QPoint(1, 1), QPoint(1, 2)));
    GridEdit(grid)->setSelection(0, 1);
    Key(Qt::Key_Delete);
    EXPECT_EQ(GridEdit(grid)->text(), ".000");
    EXPECT_EQ(grid->CellText(1, 2), "");
}

TEST_F(GridDialog, NoticesArriveInOrder)
{
    Key(Qt::Key_Tab);
    Click(2, 2);
    Click(3, 2);   // a list cell: current, and its list opens
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    Click(2, 4);   // a click cell
    QObject::connect(button, &QPushButton::clicked, grid, [this] { grid->SetFocusCell(4, 3); });
    // The event loop turns between press and release, as it does for a real click.
    QTest::mousePress(button, Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseRelease(button, Qt::LeftButton);
    QApplication::processEvents();
    const QStringList expected = {
        // Tab into the grid: the cell as it was, then the entry cell; the edit takes the focus.
        "enter 1,1", "leave 1,1", "enter 1,1", "leave 1,1",
        // A click on another cell, then on a list cell.
        "leave 1,1", "enter 2,2",
        "leave 2,2", "enter 3,2",
        // Down takes the next choice; Return keeps it, tells the dialog at once and then moves on.
        "listsel 1 3,2", QString("listselid %1").arg(kGridId), "leave 3,2", "enter 4,2", "leave 4,2",
        // A click cell is made current and pressed by one click.
        "leave 4,2", "enter 2,4", "click 2,4",
        // The button takes the focus; SetFocusCell then moves and brings the focus back.
        "leave 2,4", "leave 2,4", "enter 4,3", "enter 4,3", "leave 4,3",
    };
    EXPECT_EQ(log.join(" | ").toStdString(), expected.join(" | ").toStdString());
    EXPECT_EQ(QApplication::focusWidget(), GridEdit(grid));
    EXPECT_EQ(grid->CellText(3, 2), "Beta");
}

// A dialog closed, or hidden by its base class's destructor after its own handlers are gone, takes
// the focus from its grid without telling anyone that a cell was left.
TEST_F(GridDialog, AHiddenWindowAnnouncesNoLeaving)
{
    for (int key : {Qt::Key_Tab, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
        Key(key);
    ASSERT_EQ(Cur(), QPoint(3, 2));
    ASSERT_EQ(QApplication::focusWidget(), grid);   // a list cell: the grid itself has the focus
    log.clear();
    dlg.hide();
    QApplication::processEvents();
    EXPECT_EQ(log.join(" | ").toStdString(), "");
}

TEST_F(GridDialog, OutOfRangeValuesAreKeptAndPaintedRed)
{
    grid->SetCellText(1, 2, "10.5");
    grid->SetCellText(1, 3, "9.5");
    EXPECT_EQ(grid->CellText(1, 2), "10.5");   // kept
    EXPECT_DOUBLE_EQ(grid->GetCellDouble(1, 2), 10.5);
    QImage image(grid->viewport()->size(), QImage::Format_RGB32);
    grid->viewport()->render(&image);
    const auto redIn = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return n;
    };
    EXPECT_GT(redIn(grid->CellRect(1, 2)), 0);
    EXPECT_EQ(redIn(grid->CellRect(1, 3)), 0);
}

TEST_F(GridDialog, HelpTextOfTheCurrentCellReachesTheStatusLine)
{
    auto* status = new CTimerStatus();
    ASSERT_TRUE(status->Create(&dlg));
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    QApplication::processEvents();
    status->Poll();
    EXPECT_EQ(status->Text().toStdString(), " 0.000 ～ 10.000 までの範囲で入力してください。");
    Key(Qt::Key_Down);   // the editor keeps the focus, the cell changes
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    status->Poll();
    EXPECT_EQ(status->Text().toStdString(), " 0 ～ 99 までの範囲で入力してください。");
    grid->SetFocusCell(3, 1);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetHelpText().value_or("?").toStdString(), " リストから選択してください。[Space] [Alt+↑･↓] key");
}

TEST_F(GridDialog, TypingWithAnOpenListScrollsToTheMatch)
{
    grid->AddList("apple\nbanana\ncherry", 200);
    grid->SetListCell(4, 3, -1, 2, kEditList, 0);
    grid->setFocus();
    grid->SetFocusCell(4, 3);
    QApplication::processEvents();
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(OpenGridList(grid), nullptr);
    Type("Ch");
    EXPECT_EQ(OpenGridList(grid)->GetCurSel(), -1);   // nothing chosen while typing
    Key(Qt::Key_Down);   // the first choice that begins with the text
    EXPECT_EQ(GridEdit(grid)->text(), "cherry");
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->CellText(4, 3), "cherry");
}

TEST_F(GridDialog, ScrollBarsFollowTheSize)
{
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid));
    EXPECT_FALSE(grid->verticalScrollBar()->isVisibleTo(grid));
    grid->resize(grid->TotalSize(0) - 1, grid->TotalSize(1));
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisibleTo(grid));
    EXPECT_FALSE(grid->verticalScrollBar()->isVisibleTo(grid));   // independent decisions
    grid->resize(grid->TotalSize(0), 60);
    EXPECT_TRUE(grid->verticalScrollBar()->isVisibleTo(grid));
    grid->setFocus();
    grid->SetFocusCell(1, 4);   // scrolled into view
    QApplication::processEvents();
    EXPECT_TRUE(grid->IsRowInView(4));
    QSignalSpy spy(grid, &CGridStd::vScroll);
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(grid->FirstScroll(1), 1);
    grid->setEnabled(false);
    EXPECT_FALSE(grid->verticalScrollBar()->isEnabled());
}

} // namespace

namespace {

TEST(GridHeaders, SubscriptSuperscriptAndLines)
{
    QDialog dlg;
    auto* grid = new CGridStd();
    grid->Create(QRect(0, 0, 500, 200), &dlg, kGridId, 5, 3, 1, 1);
    grid->ChangeRowHeight(0, 4 * grid->fontHeight);
    grid->SetCellText(1, 0, "T_1");
    grid->SetCellText(2, 0, "R^2");
    grid->SetCellText(3, 0, "a_b");
    grid->SetCellFlags(3, 0, CGrid::kPlainText);
    grid->SetCellText(4, 0, "x\ny\nz");
    ui::RecordingPaintDevice dev(grid->viewport()->size());
    grid->viewport()->render(&dev);
    const auto text = [&](const char* t) {
        const ui::PaintRecord* r = dev.findText(t);
        EXPECT_NE(r, nullptr) << t;
        return r ? *r : ui::PaintRecord();
    };
    const ui::PaintRecord t = text("T"), one = text("1"), r = text("R"), two = text("2");
    EXPECT_EQ(one.p1().y(), t.p1().y());           // lowered onto the baseline
    EXPECT_LT(one.font.pixelSize(), QFontInfo(t.font).pixelSize());
    EXPECT_EQ(two.rect.top(), r.rect.top());        // raised to the line's top
    EXPECT_LT(two.p1().y(), r.p1().y());
    EXPECT_NE(dev.findText("a_b"), nullptr);         // plain: drawn unchanged
    const ui::PaintRecord x = text("x"), y = text("y"), z = text("z");
    EXPECT_EQ(y.p1().y() - x.p1().y(), grid->fontHeight);
    EXPECT_EQ(z.p1().y() - y.p1().y(), grid->fontHeight);
    const QRect header = grid->CellRect(4, 0);
    EXPECT_NEAR((x.rect.top() + z.rect.bottom()) / 2, header.center().y(), 2);   // centred as a block
}

TEST(GridCreation, TakesThePlaceholdersPlace)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* first = new QLineEdit(&dlg);
    auto* holder = new QFrame(&dlg);
    ui::setCtrlId(holder, kGridId);
    auto* last = new QLineEdit(&dlg);
    layout->addWidget(first);
    layout->addWidget(holder);
    layout->addWidget(last);
    CGridStd missing;
    EXPECT_EQ(missing.CreateFromControl(&dlg, 4711, 3, 3, 1, 1), 0);
    auto* grid = new CGridStd();
    ASSERT_EQ(grid->CreateFromControl(&dlg, kGridId, 3, 3, 1, 1), 1);
    EXPECT_EQ(layout->indexOf(grid), 1);
    EXPECT_EQ(ui::dlgItem(&dlg, kGridId), grid);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(grid->IsFocusInside());
}

TEST(GridPaging, PageDownStopsAtTheLastNavigableRowInView)
{
    QDialog dlg;
    auto* grid = new CGridStd();
    grid->SetDefaultRowHeight(20);
    grid->Create(QRect(0, 0, 200, 0), &dlg, kGridId, 2, 31, 1, 1);
    grid->resize(200, grid->GetExtent(0, 6).height());   // the header and five data rows, and a bar
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    grid->setFocus();
    grid->SetFocusCell(1, 1);
    QApplication::processEvents();
    const int page = grid->LastVisible(1);   // data rows that fit below the header
    ASSERT_GE(page, 3);
    grid->SetCellKind(1, 1 + page, kReadOnly);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(grid->CurRow(), page);   // one page down would be the read-only row
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(grid->CurRow(), 2 * page);
    EXPECT_TRUE(grid->IsRowInView(2 * page));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->CurRow(), 30);
    EXPECT_TRUE(grid->IsRowInView(30));   // scrolled into view
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(grid->CurRow(), 30);   // the last row: nothing moves
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_LT(grid->CurRow(), 30);
    EXPECT_GT(grid->CurRow(), 20);
}

} // namespace
