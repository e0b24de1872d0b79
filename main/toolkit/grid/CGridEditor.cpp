#include "main/toolkit/grid/CGridEditor.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>

namespace {

Qt::Alignment EditAlignment(int align)
{
    if (align == 1 || align == 3)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (align == 2 || align == 4)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

CGridEditor::CGridEditor(CGridStd& owner) : grid(owner), edit(new CGridEdit(owner.viewport()))
{
    edit->setFont(grid.font());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &CGridEditor::TextEdited);
    connect(edit, &CGridEdit::typing, this, [this] { typed = true; });
    connect(edit, &CGridEdit::used, this, [this] { fresh = false; });
    connect(edit, &CGridEdit::focusGained, this, &CGridEditor::FocusIn);
    connect(edit, &CGridEdit::focusLost, this, &CGridEditor::FocusOut);
    connect(edit, &CGridEdit::refused, this,
            [this] { CTimerStatus::ShowRefusal(edit, grid.CellRuleText(grid.curCol, grid.curRow)); });
}

CGridEditor::~CGridEditor()
{
    if (list) {
        qApp->removeEventFilter(&grid);
        delete list;
    }
    // The edit may hold the focus; its focus-out must not reach a grid half torn down.
    edit->disconnect(this);
    edit->removeEventFilter(this);
    delete edit;
}

std::optional<QString> CGridEditor::TextOf(int c, int r) const
{
    if (shownCol == c && shownRow == r)
        return edit->text();
    return std::nullopt;
}

void CGridEditor::SetCurrentText(const QString& text)
{
    if (shownCol == grid.curCol && shownRow == grid.curRow) {
        edit->setText(text);
        edit->selectAll();
    }
}

void CGridEditor::SetFormat(const QString& format)
{
    edit->SetFormat(format);
}

void CGridEditor::Forget()
{
    shownCol = shownRow = -1;
}

void CGridEditor::Store(int c, int r)
{
    if (grid.IsEditCell(c, r) && edit->isModified() && shownCol == c && shownRow == r)
        grid.SetCellValueText(c, r, edit->text());
}

void CGridEditor::HandFocusToGrid()
{
    // Hiding a focused child would move the focus on; the keyboard stays in the grid.
    focusFromEdit = true;
    quietFocus = true;
    grid.setFocus(Qt::OtherFocusReason);
    quietFocus = false;
}

bool CGridEditor::TakeFocusFromEdit()
{
    const bool from = focusFromEdit;
    focusFromEdit = false;
    return from;
}

void CGridEditor::Place()
{
    if (!grid.HasCells())
        return;
    const int c = grid.curCol, r = grid.curRow;
    const auto hideEdit = [this] {
        if (edit->hasFocus())
            HandFocusToGrid();
        edit->hide();
    };
    if (!grid.IsEditCell(c, r)) {
        hideEdit();
        shownCol = c;
        shownRow = r;
        return;
    }
    if (!grid.IsCellVisible(c, r)) {
        if (shownCol >= 0)
            hideEdit();
        return;
    }
    const GridCell& cell = grid.At(c, r);
    const QRect rect = grid.CellRectAnywhere(c, r, false);
    const int shrink = std::max(0, (rect.height() - grid.fontHeight) / 2);
    const int bar = grid.barExtent;
    const int m = cell.kind == kEditList ? 0 : bar;
    int left = rect.left(), right = rect.left() + rect.width();
    switch (cell.align) {
    case 0: left += 3; right -= 1; break;
    case 1: left += 1; right -= 1; break;
    case 2: left += 1; right -= 2; break;
    case 3: left += 1; right -= m + 1; break;
    default: left += 1; right -= m + 2; break;
    }
    if (cell.kind == kEditList)
        right -= bar;
    if (shownCol != c || shownRow != r) {
        edit->setText(cell.text);
        edit->selectAll();
        fresh = true;
        edit->SetFormat(cell.format);
        edit->setAlignment(EditAlignment(cell.align));
    }
    edit->setGeometry(left, rect.top() + shrink, std::max(1, right - left),
                      std::max(1, rect.height() - 2 * shrink));
    shownCol = c;
    shownRow = r;
    if (grid.HasFocus()) {
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void CGridEditor::ClickedInto()
{
    if (TextOf(grid.curCol, grid.curRow))
        edit->selectAll();
    fresh = false;
}

void CGridEditor::PlaceCaret(std::optional<QPoint> pos)
{
    fresh = false;
    if (pos) {
        edit->setCursorPosition(edit->cursorPositionAt(*pos));
    } else {
        edit->deselect();
        edit->end(false);
    }
}

bool CGridEditor::eventFilter(QObject* watched, QEvent* e)
{
    // The first click into a cell's text selects all of it, so typing replaces the value; a
    // second click (or a double-click) puts the caret where it points.
    if (watched != edit)
        return QObject::eventFilter(watched, e);
    // Only the mouse cases below read it as a mouse event.
    const auto mouse = [e] { return static_cast<const QMouseEvent*>(e); };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (mouse()->button() != Qt::LeftButton || !fresh)
            break;
        ClickedInto();
        swallowing = true;
        return true;
    case QEvent::MouseMove:
        return swallowing;
    case QEvent::MouseButtonRelease:
        if (!swallowing)
            break;
        swallowing = false;
        return true;
    case QEvent::MouseButtonDblClick:
        if (mouse()->button() != Qt::LeftButton)
            break;
        swallowing = false;
        PlaceCaret(mouse()->position().toPoint());
        return true;
    default:
        break;
    }
    if (e->type() == QEvent::MouseButtonPress)
        fresh = false;
    return QObject::eventFilter(watched, e);
}

void CGridEditor::OpenList(int c, int r)
{
    const GridCell* cell = grid.Cell(c, r);
    // A list cell without a valid list has nothing to show.
    if (!cell || list || cell->list < 1 || cell->list > grid.GetListCount())
        return;
    const QRect rect = grid.CellRect(c, r);
    list = new CGridList(grid.window(), grid.font(), grid.lists[std::size_t(cell->list) - 1].choices, cell->align,
                         cell->kind);
    connect(list, &CGridList::released, this, &CGridEditor::listReleased);
    list->Open(grid.viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1 + 3)), rect.width(),
               grid.ListDropHeight(cell->list), grid.barExtent);
    qApp->installEventFilter(&grid);
    QString text = cell->kind == kEditList ? edit->text() : grid.CellText(c, r);
    if (list->SelectPrefix(text, true) && cell->kind == kEditList) {
        edit->setText(text);
        edit->selectAll();
    }
}

void CGridEditor::CloseList()
{
    if (list) {
        qApp->removeEventFilter(&grid);
        list->hide();
        list->deleteLater();   // may be closing from inside its own handler
        list = nullptr;
    }
    state = kIdle;
}

void CGridEditor::TakeChoice(const QString& choice)
{
    if (grid.At(grid.curCol, grid.curRow).kind == kEditList) {
        edit->setText(choice);
        edit->selectAll();
        edit->setModified(true);
    } else {
        grid.SetCellText(grid.curCol, grid.curRow, choice);
    }
}

void CGridEditor::TextEdited()
{
    // Typing into an edit-with-list cell while its list is open scrolls the list to the first
    // choice that begins with the text, choosing none.
    if (list && typed) {
        QString text = edit->text();
        list->SelectPrefix(text, false);
        list->SetCurSel(-1);
    }
    typed = false;
}

void CGridEditor::FocusIn()
{
    if (fresh)
        edit->selectAll();
    grid.UpdateCell(grid.curCol, grid.curRow);
}

void CGridEditor::FocusOut()
{
    QWidget* next = QApplication::focusWidget();
    edit->hide();
    grid.UpdateCell(grid.curCol, grid.curRow);
    if (next == &grid) {
        focusFromEdit = true;
        return;
    }
    if (state >= kListButtonHeld && state <= kListButtonOff) {
        CloseList();
        grid.ListChosen();
    } else if (state >= kClickHeld) {
        state = kIdle;
    } else {
        Store(grid.curCol, grid.curRow);
    }
    grid.EditLeft();
}
