/*
 * Runs the one edit and the drop-down list that serve whichever grid cell is current. Place lays
 * the edit over that cell and loads its text, shownCol and shownRow remember which cell the text
 * belongs to, and Store writes it back if it was modified. Mouse input moves the press state on
 * through PressFirst, PressCurrent, Move and Release, while ToggleList, ListKey and Escape serve
 * the keyboard. A choice made either way ends in TakeChoice, and CloseList returns the state to
 * idle. When the focus leaves the grid with no press or list pending, FocusOut stores the text.
 */
#include "main/toolkit/grid/CGridEditor.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "main/toolkit/grid/CGridStd.h"
#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Values 3 and 4 align as 1 and 2 do; they differ in the right margin that Place leaves.
Qt::Alignment EditAlignment(int align)
{
    if (align == 1 || align == 3)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (align == 2 || align == 4)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

// While the list is open a press anywhere outside it and outside the grid closes it, and so does
// the application losing the activation.
class CGridEditor::OutsideClicks : public QObject {
public:
    explicit OutsideClicks(CGridEditor& e) : editor(e) {}
    ~OutsideClicks() override { Watch(false); }
    // On while the list is open; switched off also from inside its own filter.
    void Watch(bool on)
    {
        // Installs or removes only on a change, since CloseList and the destructors may switch it
        // off repeatedly.
        if (on != watching)
            on ? qApp->installEventFilter(this) : qApp->removeEventFilter(this);
        watching = on;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const CGridList* list = editor.list;
        const CGridStd& grid = editor.grid;
        if (list && e->type() == QEvent::MouseButtonPress) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Objects that are not widgets give a null w and are ignored. Presses inside the grid
            // are left out because PressFirst closes the list for those and decides whether the
            // press goes on.
            if (w && w != list && !list->isAncestorOf(w) && w != grid.viewport() && w != &grid && !grid.isAncestorOf(w))
                editor.CloseList();
        } else if (list && e->type() == QEvent::ApplicationDeactivate) {
            editor.CloseList();
        }
        // The event is never consumed, so the click that closes the list still reaches its target.
        return false;
    }

private:
    CGridEditor& editor;
    bool watching = false;
};

// The edit is a child of the viewport, so cell rectangles in viewport coordinates serve directly
// as its geometry.
CGridEditor::CGridEditor(CGridStd& owner)
    : grid(owner), edit(new CGridEdit(owner.viewport())), outside(std::make_unique<OutsideClicks>(*this))
{
    edit->setFont(grid.font());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &CGridEditor::TextEdited);
    // Unlike textEdited, textChanged also follows setText, so a text set by the program is fitted
    // as well. Until Place has set a cell box there is nothing to fit to.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (cellBox.isValid())
            FitWidth();
    });
    connect(edit, &CGridEdit::typing, this, [this] { typed = true; });
    connect(edit, &CGridEdit::used, this, [this] { fresh = false; });
    connect(edit, &CGridEdit::focusGained, this, &CGridEditor::FocusIn);
    connect(edit, &CGridEdit::focusLost, this, &CGridEditor::FocusOut);
    connect(edit, &CGridEdit::refused, this, [this](const char* reason) {
        CTimerStatus::ShowRefusal(edit, grid.CellRuleText(grid.CurCol(), grid.CurRow()), reason);
    });
}

CGridEditor::~CGridEditor()
{
    // The application filter goes first, because it reads the list that is deleted next.
    outside->Watch(false);
    delete list;
    // The edit may hold the focus; its focus-out must not reach a grid half torn down.
    edit->disconnect(this);
    edit->removeEventFilter(this);
    delete edit;
}

std::optional<QString> CGridEditor::TextOf(int c, int r) const
{
    // An empty result tells the caller that the edit does not hold this cell's text.
    if (shownCol == c && shownRow == r)
        return edit->text();
    return std::nullopt;
}

void CGridEditor::SetCurrentText(const QString& text)
{
    if (shownCol == grid.CurCol() && shownRow == grid.CurRow()) {
        // setText clears the modified flag, so Store will not write this text back unless it is
        // changed again.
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
    // No cell has these coordinates, so the next Place on an edit cell reloads the text, and Store
    // writes nothing until then.
    shownCol = shownRow = -1;
}

void CGridEditor::Store(int c, int r)
{
    // The edit may still hold another cell's text; without the comparison with shownCol and
    // shownRow that text would land in the wrong cell.
    if (grid.IsEditCell(c, r) && edit->isModified() && shownCol == c && shownRow == r)
        grid.SetCellValueText(c, r, edit->text());
}

void CGridEditor::HandFocusToGrid()
{
    // Hiding a focused child would move the focus on; the keyboard stays in the grid.
    focusFromEdit = true;
    quietFocus = true;
    // This runs FocusOut when the edit has the focus. It finds the grid as the next widget and
    // returns without storing; quietFocus is on only for the length of the call.
    grid.setFocus(Qt::OtherFocusReason);
    quietFocus = false;
}

bool CGridEditor::TakeFocusFromEdit()
{
    // Reading the flag clears it, so one move of the focus is reported once.
    const bool from = focusFromEdit;
    focusFromEdit = false;
    return from;
}

void CGridEditor::Place()
{
    if (!grid.HasCells())
        return;
    const int c = grid.CurCol(), r = grid.CurRow();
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
    // shownCol and shownRow keep their values here, so a half-edited text is not reloaded when its
    // cell scrolls back into view.
    if (!grid.IsCellVisible(c, r)) {
        if (shownCol >= 0)
            hideEdit();
        return;
    }
    const GridCell& cell = *grid.Cell(c, r);
    const QRect rect = grid.CellRectAnywhere(c, r, false);
    // Half the spare height goes above and half below: a cell 20 high with a font height of 14
    // gives 3, leaving an edit 14 high.
    const int shrink = std::max(0, (rect.height() - grid.fontHeight) / 2);
    const int bar = grid.barExtent;
    // Edit-with-list cells lose the bar width further down whatever their alignment, so m is 0 for
    // them to avoid taking it twice. With a bar of 16 and alignment 3, both kinds end up 17 short
    // of the right edge.
    const int m = cell.kind == kEditList ? 0 : bar;
    // right is one past the last pixel, so right - left is the width.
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
    // Both sizes are kept at 1 or more, so cellBox stays valid in a very narrow or low cell. Box
    // and alignment are set before the text, because setText can run FitWidth through textChanged.
    cellBox = QRect(left, rect.top() + shrink, std::max(1, right - left), std::max(1, rect.height() - 2 * shrink));
    rightAligned = cell.align == 2 || cell.align == 4;
    // Only a change of cell loads text. For the same cell the edit is just moved, which keeps its
    // text, selection and modified flag.
    if (shownCol != c || shownRow != r) {
        edit->setText(cell.text);
        edit->selectAll();
        fresh = true;
        edit->SetFormat(grid.EntryFormat(c, r));
        edit->setAlignment(EditAlignment(cell.align));
    }
    // Needed even after setText, since textChanged stays silent when the text is the same and only
    // the box has moved.
    FitWidth();
    shownCol = c;
    shownRow = r;
    // Without the focus in the grid the edit is loaded and positioned but not brought up.
    if (grid.HasFocus()) {
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    }
}

void CGridEditor::StoreCurrent()
{
    const int c = grid.CurCol(), r = grid.CurRow();
    // An unmodified edit is left alone, including its selection.
    if (grid.IsEditCell(c, r) && edit->isModified()) {
        Store(c, r);
        edit->selectAll();
    }
}

void CGridEditor::FitWidth()
{
    // A text wider than its cell widens the edit over the cells beside it (to the left for numbers),
    // so the whole value shows while it is edited.
    QRect box = cellBox;
    const int need = edit->fontMetrics().horizontalAdvance(edit->text()) + kTextSlack;
    if (need > box.width()) {
        // The right edge stays put: a box from 100 to 149 that needs 80 gets its left at 150 - 80
        // = 70. Growth stops at the left edge of the viewport; in the other case it stops at the
        // right edge, but never below the cell's own width.
        if (rightAligned)
            box.setLeft(std::max(0, box.right() + 1 - need));
        else
            box.setWidth(std::max(box.width(), std::min(need, grid.viewport()->width() - box.left())));
    }
    edit->setGeometry(box);
}

void CGridEditor::ClickedInto()
{
    // Selects only if the edit holds the current cell's text. Clearing fresh lets the next click
    // place the caret.
    if (TextOf(grid.CurCol(), grid.CurRow()))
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

void CGridEditor::EditAtEnd()
{
    const int c = grid.CurCol(), r = grid.CurRow();
    if (!grid.IsEditCell(c, r) || !grid.IsCellVisible(c, r))
        return;
    // Place comes first because it selects the whole text of a newly loaded cell; PlaceCaret then
    // drops that selection.
    Place();
    PlaceCaret(std::nullopt);
}

bool CGridEditor::EditAt(const QPoint& pos)
{
    if (!edit->isVisible())
        return false;
    // The position comes in viewport coordinates and is mapped to the edit's own before the caret
    // is looked up.
    PlaceCaret(edit->mapFrom(grid.viewport(), pos));
    return true;
}

void CGridEditor::Type(const QKeyEvent& e)
{
    // A key that reached the grid is passed on to the edit and so meets the same format checks.
    // Place has selected the text of a newly loaded cell, so the character replaces the old value.
    Place();
    if (edit->isVisible() && edit->hasFocus()) {
        QKeyEvent copy(e.type(), e.key(), e.modifiers(), e.text());
        QCoreApplication::sendEvent(edit, &copy);
    }
}

bool CGridEditor::ArrowIntoText(int key)
{
    if (!edit->isVisible())
        return false;
    // CGridEdit moves the caret, or signals gridKey if the caret was already at that end.
    QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &k);
    return true;
}

void CGridEditor::SelectFromEnd()
{
    const int n = int(edit->text().size());
    // The negative length selects backwards, which leaves the caret at the start with the whole
    // text selected.
    edit->setSelection(n, -n);
}

bool CGridEditor::IsWholeTextSelected() const
{
    // An empty text counts as wholly selected.
    return edit->text().isEmpty() || edit->selectedText() == edit->text();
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
        // The moves and the release of this press are swallowed too, so that a small drag cannot
        // change the selection just made.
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
        // The release after a double-click is left to the edit.
        swallowing = false;
        PlaceCaret(mouse()->position().toPoint());
        return true;
    default:
        break;
    }
    // Any press that gets here, such as one with the right button, also ends the state in which a
    // click selects everything.
    if (e->type() == QEvent::MouseButtonPress)
        fresh = false;
    return QObject::eventFilter(watched, e);
}


int CGridEditor::CurrentKind() const
{
    const GridCell* cell = grid.Cell(grid.CurCol(), grid.CurRow());
    // With no current cell the kind is read-only, so callers need no null check.
    return cell ? cell->kind : kReadOnly;
}

void CGridEditor::RedrawCurrent()
{
    grid.RedrawCell(grid.CurCol(), grid.CurRow());
}

void CGridEditor::OpenList(int c, int r)
{
    const GridCell* cell = grid.Cell(c, r);
    // A list cell without a valid list has nothing to show.
    if (!cell || list || cell->list < 1 || cell->list > grid.GetListCount())
        return;
    const QRect rect = grid.CellRect(c, r);
    list = new CGridList(grid.window(), grid.font(), grid.ListChoices(cell->list).join(u'\n'), cell->align,
                         cell->kind);
    connect(list, &CGridList::released, this, &CGridEditor::listReleased);
    list->Open(QRect(grid.viewport()->mapToGlobal(rect.topLeft()), rect.size()),
               grid.ListDropHeight(cell->list), grid.barExtent);
    outside->Watch(true);
    // An edit-with-list cell is searched by what its edit shows, which may be newer than the cell.
    // On a match the edit takes the text as SelectPrefix leaves it.
    QString text = cell->kind == kEditList ? edit->text() : grid.CellText(c, r);
    if (list->SelectPrefix(text, true) && cell->kind == kEditList) {
        edit->setText(text);
        edit->selectAll();
    }
}

void CGridEditor::CloseList()
{
    // The pointer is cleared at once although the object is deleted later, so code that runs
    // before the deletion already finds no list. The state goes idle even when no list was open.
    if (list) {
        outside->Watch(false);
        list->hide();
        list->deleteLater();   // may be closing from inside its own handler
        list = nullptr;
    }
    state = Press::Idle;
}

void CGridEditor::TakeChoice(const QString& choice)
{
    // For an edit-with-list cell the choice stays in the edit, and the modified flag, which
    // setText cleared, is set so that Store writes it later. Other cells take the choice directly.
    if (CurrentKind() == kEditList) {
        edit->setText(choice);
        edit->selectAll();
        edit->setModified(true);
    } else {
        grid.SetCellText(grid.CurCol(), grid.CurRow(), choice);
    }
}

// ---------------------------------------------------------------- the mouse

CGridEditor::Step CGridEditor::PressFirst(const QPoint& pos)
{
    // Done ends the press here and Go lets it carry on to the cell under it. Again comes with the
    // state already changed, so a repeated call takes the ListOpen branch and closes the list.
    const int c = grid.CurCol(), r = grid.CurRow();
    switch (state) {
    case Press::ListOpen:
        // A press while the list is open closes it; on the list button or off the grid that is all.
        CloseList();
        if (CurrentKind() == kList) {
            RedrawCurrent();
            return Step::Done;
        }
        if (grid.InListButton(c, r, pos) || !grid.viewport()->rect().contains(pos))
            return Step::Done;
        return Step::Go;
    case Press::ButtonHeld:
    case Press::ButtonOff:
        if (!grid.InListButton(c, r, pos))
            return Step::Done;
        state = Press::ListOpen;
        return Step::Again;
    case Press::ClickOff:
        state = Press::Idle;
        return Step::Done;
    default:
        return Step::Go;
    }
}

void CGridEditor::PressCurrent(int c, int r)
{
    // A click cell only notes the press, since clicked goes out on the release. For the others the
    // state changes only if OpenList really opened a list.
    const int kind = grid.GetCellKind(c, r);
    if (kind == kClick) {
        state = Press::ClickHeld;
    } else {
        // An edit-with-list cell's typed text is the cell's before the list searches it.
        if (const auto text = TextOf(c, r); text && kind == kEditList)
            grid.SetCellText(c, r, *text);
        OpenList(c, r);
        if (list)
            state = Press::ButtonHeld;
    }
    grid.RedrawCell(c, r);
}

bool CGridEditor::Move(const QPoint& pos, bool left)
{
    const int c = grid.CurCol(), r = grid.CurRow();
    // The list's geometry is compared in screen coordinates, so the position is mapped to them
    // first.
    const QPoint global = grid.viewport()->mapToGlobal(pos);
    switch (state) {
    case Press::ButtonHeld:
        if (!grid.InListButton(c, r, pos)) {
            state = Press::ButtonOff;
            RedrawCurrent();
        }
        return true;
    case Press::ButtonOff:
        if (grid.InListButton(c, r, pos)) {
            state = Press::ButtonHeld;
            RedrawCurrent();
        } else if (list && list->geometry().contains(global)) {
            // The held button dragged into the list: the list follows from here.
            state = Press::ListOpen;
            const QPoint lp = list->mapFromGlobal(global);
            // The press is placed just left of the list at the pointer's height, and MoveAt then
            // brings it to the real point as a drag.
            list->PressAt(QPoint(-1, lp.y()));
            list->MoveAt(lp, true);
        }
        return true;
    case Press::ListOpen:
        if (list && list->geometry().contains(global))
            list->MoveAt(list->mapFromGlobal(global), left);
        return true;
    case Press::ClickHeld:
    case Press::ClickOff:
        if (left) {
            // The press can leave the cell and come back while the button is down; the redraw
            // follows each move.
            state = grid.CellRect(c, r).contains(pos) ? Press::ClickHeld : Press::ClickOff;
            RedrawCurrent();
        }
        return true;
    default:
        return false;
    }
}

bool CGridEditor::Release(const QPoint& pos)
{
    const int c = grid.CurCol(), r = grid.CurRow();
    switch (state) {
    case Press::ButtonHeld:
    case Press::ButtonOff:
        state = Press::ListOpen;   // the list stays open after a click on its button
        RedrawCurrent();
        return true;
    case Press::ListOpen: {
        QString choice;
        // A release with nothing selected closes the list and leaves the cell as it was. The
        // signal goes out last, when the list is already gone.
        if (list && list->GetSelText(choice))
            TakeChoice(choice);
        CloseList();
        emit listClosed(true);
        return true;
    }
    case Press::ClickHeld:
    case Press::ClickOff:
        RedrawCurrent();
        // Back to idle before the signal, so a slot that starts something new finds no press
        // pending. A release outside the cell sends no click.
        state = Press::Idle;
        if (grid.CellRect(c, r).contains(pos))
            emit clicked(c, r);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- the keyboard

void CGridEditor::TakeOpenChoice()
{
    // Takes the selected row's text but leaves the list open; closing it is a separate step.
    QString choice;
    if (list && list->GetCurSel() >= 0 && list->GetSelText(choice))
        TakeChoice(choice);
}

// True means there was something to cancel: an open list, or a click press that had been dragged
// off its cell.
bool CGridEditor::Escape()
{
    if (list) {
        // An edit-with-list cell keeps what its edit shows.
        if (CurrentKind() == kEditList)
            grid.SetCellText(grid.CurCol(), grid.CurRow(), edit->text());
        else
            RedrawCurrent();
        CloseList();
        emit listClosed(false);
        return true;
    }
    if (state == Press::ClickOff) {
        state = Press::Idle;
        return true;
    }
    return false;
}

void CGridEditor::Leave()
{
    // No choice is taken here, since ListKey passes each one on as the selection moves.
    if (list) {
        CloseList();
        emit listClosed(true);
    } else if (state == Press::ClickOff) {
        state = Press::Idle;
    }
}

void CGridEditor::ToggleList()
{
    const int c = grid.CurCol(), r = grid.CurRow();
    if (!grid.IsCellVisible(c, r))
        return;
    const int kind = CurrentKind();
    if (!IsListKind(kind))
        return;
    if (state == Press::Idle) {
        // The state goes straight to ListOpen because no mouse button is held. If no list could be
        // opened it stays idle.
        OpenList(c, r);
        if (list)
            state = Press::ListOpen;
    } else if (state == Press::ListOpen) {
        CloseList();
        emit listClosed(false);
    }
    if (kind == kList)
        RedrawCurrent();
}

bool CGridEditor::ListKey(int key)
{
    const int c = grid.CurCol(), r = grid.CurRow();
    const bool editList = CurrentKind() == kEditList;
    // Left and Right are left to the caller, and so are Home and End in an edit-with-list cell,
    // where they belong to the caret.
    if (!list || key == Qt::Key_Left || key == Qt::Key_Right
        || ((key == Qt::Key_Home || key == Qt::Key_End) && editList))
        return false;
    const int n = list->GetCurSel();
    bool take = false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        list->PageRequest(key == Qt::Key_PageUp);
        take = true;
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        take = list->SetCurSel(key == Qt::Key_Home ? 0 : list->Count() - 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (n >= 0) {
            // Up stops at row 0. Down may ask for a row past the last, and a choice is taken only
            // if SetCurSel reports success.
            take = list->SetCurSel(key == Qt::Key_Up ? std::max(n - 1, 0) : n + 1);
        } else {
            // With no row selected, as after typing, the first arrow looks for the cell's present
            // text and falls back to the first row.
            QString text = editList ? edit->text() : grid.CellText(c, r);
            if (!list->SelectPrefix(text, true))
                list->SetCurSel(0);
            take = true;
        }
        break;
    default:
        break;
    }
    QString choice;
    // The choice is taken on each step, so the cell follows the selection while the list is still
    // open.
    if (take && list->GetSelText(choice))
        TakeChoice(choice);
    list->EnsureSelVisible();
    return true;
}

// ---------------------------------------------------------------- the focus

void CGridEditor::GridFocusIn()
{
    if (list)
        CloseList();
}

void CGridEditor::GridFocusLost()
{
    // A list whose button is still held is left open, as that press has yet to be released.
    if (state == Press::ListOpen)
        CloseList();
    if (state == Press::ClickHeld || state == Press::ClickOff)
        state = Press::Idle;
    // Place moves the focus from the grid to the edit, and in that case the edit has to stay
    // visible.
    if (QApplication::focusWidget() != edit)
        edit->hide();
}

void CGridEditor::CloseOpenList()
{
    if (state == Press::ListOpen)
        CloseList();
}

void CGridEditor::TextEdited()
{
    // Typing into an edit-with-list cell while its list is open scrolls the list to the first
    // choice that begins with the text, choosing none.
    if (list && typed) {
        QString text = edit->text();
        list->SelectPrefix(text, false);
        // Clearing the selection keeps a mere prefix match from being taken as a choice and sends
        // the next arrow key to the search in ListKey.
        list->SetCurSel(-1);
    }
    // Cleared after every edit, so one typing signal covers one change of the text.
    typed = false;
}

void CGridEditor::FocusIn()
{
    // Once a key or click has ended the fresh state, getting the focus back keeps the caret and
    // selection as they were.
    if (fresh)
        edit->selectAll();
    RedrawCurrent();
}

void CGridEditor::FocusOut()
{
    QWidget* next = QApplication::focusWidget();
    edit->hide();
    RedrawCurrent();
    // Focus going to the grid itself does not end the editing: nothing is stored, and the flag
    // lets TakeFocusFromEdit report where the focus came from.
    if (next == &grid) {
        focusFromEdit = true;
        return;
    }
    if (state == Press::ButtonHeld || state == Press::ListOpen || state == Press::ButtonOff) {
        CloseList();
        emit listClosed(false);
    } else if (state == Press::ClickHeld || state == Press::ClickOff) {
        state = Press::Idle;
    } else {
        // FocusOut stores text only when no press or list was pending; editLeft follows, so its
        // receivers find the cell up to date.
        Store(grid.CurCol(), grid.CurRow());
    }
    emit editLeft();
}
