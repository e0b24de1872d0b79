// The grid's keyboard: spreadsheet navigation, Tab, Escape, Alt+Up/Down and typing into a cell.
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/controls/CTimerStatus.h"
#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridEditor.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/EditInput.h"
#include "platform/ui/FocusMove.h"
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

// Turns key presses into moves, edits and refusals on the current cell, which is held in curCol
// and curRow. Qt delivers keys to event, which takes Tab before the base class can use it for
// focus, and HandleKey then settles the special cases in a fixed order before its switch. Moves go
// through TabKey or NavigationKey, which tell the editor to leave and store the old cell before
// the current cell changes and the selection follows. Text goes through OtherChar or
// PasteIntoCurrent, which scroll the current cell into view before asking whether it can be
// edited.
bool CGridStd::event(QEvent* e)
{
    // Tab moves between cells; it leaves the grid only from the last enterable cell.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CGridStd::keyPressEvent(QKeyEvent* e)
{
    HandleKey(e);
}

// The order of the tests matters: the picked read-only cell comes first, then paste, then the
// modifier combinations, and only what is left reaches the switch. The event is accepted at the
// start, so a path that wants the parent to see the key must call ignore itself.
void CGridStd::HandleKey(QKeyEvent* e)
{
    if (!HasCells())
        return;
    e->accept();
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    // Space counts as printable here, while the control characters that Ctrl combinations put in
    // the text do not.
    const bool typing = !e->text().isEmpty() && e->text()[0].isPrint();
    // A bare Shift or Ctrl is usually the first half of a combination such as Ctrl+V. It must
    // leave readOnlyPicked set, or the paste that follows would land in the current cell instead
    // of being refused.
    const bool modifierOnly = (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_Super_L
        || key == Qt::Key_Super_R || key == Qt::Key_AltGr;
    if (readOnlyPicked && !modifierOnly) {
        // The read-only cell clicked last is the one this input means.
        if (typing || e->matches(QKeySequence::Paste) || ui::isUnboundModifiedKey(e) || key == Qt::Key_Delete
            || key == Qt::Key_Backspace)
            return RefuseReadOnly();
        readOnlyPicked = false;   // any other key acts from the current cell
    }
    if (e->matches(QKeySequence::Paste))
        return PasteIntoCurrent();
    // On an edit cell the same key is let through and reaches OtherChar at the end of this method.
    if (ui::isUnboundModifiedKey(e) && !IsEditCell(curCol, curRow))
        return CTimerStatus::ShowRefusal(this, CellRuleText(curCol, curRow), ui::kRefusedKey);
    if ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        AltUpDown();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        e->ignore();   // Ctrl+Tab pages tab controls
        return;
    }
    // Keys handled here never reach the typing code below, so a key taken out of the switch would
    // fall through to OtherChar or be ignored.
    switch (key) {
    case Qt::Key_Tab:
        TabKey(shift);
        return;
    case Qt::Key_Backtab:
        TabKey(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return takes an open list's choice and then acts as Tab.
        editor->TakeOpenChoice();
        TabKey(shift);
        return;
    case Qt::Key_Escape:
        EscapeKey();
        return;
    case Qt::Key_F2:
        // Editing inside the text: the caret at its end.
        editor->EditAtEnd();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        NavigationKey(key, mods);
        return;
    default:
        break;
    }
    const GridCell& cell = At(curCol, curRow);
    if (e->text() == QStringLiteral(" ") && !(mods & Qt::ControlModifier)) {
        // These two kinds hold no typed text, so the space acts on the cell and must return before
        // the typing branch.
        if (cell.kind == kList || cell.kind == kToggle) {
            OnCellAction(curCol, curRow);
            return;
        }
        if (cell.kind == kClick) {
            // Pressed and released at the cell's centre, as a click would.
            const QPoint centre = CellRect(curCol, curRow).center();
            // Press and Release run in one closure, so no other event comes between them. The cell
            // is already current, so once the hit test lands on it Press goes straight to
            // PressCurrent and needs no second press.
            ui::postCall(this, [this, centre] {
                Press(centre, Qt::NoModifier);
                Release(centre);
            });
            return;
        }
    }
    if (typing || ui::isUnboundModifiedKey(e))
        OtherChar(e);
    else
        e->ignore();
}

// A cell that takes no text is still scrolled into view; the key is then dropped without a
// message.
void CGridStd::OtherChar(QKeyEvent* e)
{
    ScrollIntoView();
    if (!IsEditCell(curCol, curRow))
        return;
    editor->Type(*e);
}

// A null pointer means a paste from the keyboard, read by PasteChecked; otherwise the text comes
// from dropEvent, which has already made the target cell current. The refusal names the read-only
// case apart from the other kinds that take no paste.
void CGridStd::PasteIntoCurrent(const QString* dropped)
{
    ScrollIntoView();
    if (!IsEditCell(curCol, curRow))
        return CTimerStatus::ShowRefusal(this, CellRuleText(curCol, curRow),
                                         At(curCol, curRow).kind == kReadOnly ? kRefusedReadOnly : kRefusedNoPaste);
    editor->Place();
    if (!dropped)
        return Edit()->PasteChecked();
    // A dropped value replaces the cell's, as a paste after a click into it does.
    Edit()->selectAll();
    Edit()->PasteText(*dropped);
    // Without the keyboard (a drop from another window) the edit does not show: the cell takes it now.
    if (!Edit()->isVisible())
        editor->Store(curCol, curRow);
}

void CGridStd::EscapeKey()
{
    if (editor->Escape())
        return;
    // Escape with nothing open cancels the dialog.
    ui::postCall(this, [this] { ui::cancelDialog(this); });
}

// The edit is closed and its value stored before TabTarget is asked, so the value is kept whether
// the focus goes to another cell or leaves the grid.
void CGridStd::TabKey(bool backward)
{
    editor->Leave();
    editor->StoreCurrent();
    int c = 0, r = 0;
    if (!TabTarget(backward, c, r)) {
        ui::moveDialogFocus(this, backward);
        return;
    }
    SetCurCell(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
}

void CGridStd::AltUpDown()
{
    editor->ToggleList();
}

// Works out the target of Ctrl with a navigation key. On success c and r receive the target and
// the result is true; on failure they keep their values, which NavigationKey relies on, as it
// ignores the result and compares the position instead. Searches start one step outside the data
// area, so getting that starting index back means no cell was found.
bool CGridStd::CtrlKey(int key, int& c, int& r) const
{
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    int k = 0;
    switch (key) {
    // Looks down the first data column only, starting from the last header row. With two header
    // rows the search starts at row 1, and a result of 1 means the column has no cell to go to.
    case Qt::Key_Home:
        k = NextCell(fc, fr - 1, GridDir::Down);
        if (k == fr - 1)
            return false;
        c = fc;
        r = k;
        return true;
    case Qt::Key_End:
        k = NextCell(nc - 1, nr, GridDir::Up);
        if (k == nr)
            return false;
        c = nc - 1;
        r = k;
        return true;
    case Qt::Key_Left:
        k = NextCell(fc - 1, r, GridDir::Right);
        if (k < fc)
            return false;
        c = k;
        return true;
    case Qt::Key_Right:
        k = NextCell(nc, r, GridDir::Left);
        if (k == nc)
            return false;
        c = k;
        return true;
    case Qt::Key_Up:
        k = NextCell(c, fr - 1, GridDir::Down);
        if (k < fr)
            return false;
        r = k;
        return true;
    case Qt::Key_Down:
        k = NextCell(c, nr, GridDir::Up);
        if (k == nr)
            return false;
        r = k;
        return true;
    case Qt::Key_PageUp:
    // Pages sideways. The sum starts with the header width because headers stay in view and use up
    // room. Example: header 50, columns 80 with their lines, viewport 300. Going right from column
    // 2 gives 130, 210, 290, then 370, so the edge is column 5. Going left counts the current
    // column too: from column 5 the sums 130, 210 and 290 reach column 3.
    case Qt::Key_PageDown: {
        const bool up = key == Qt::Key_PageUp;
        int sum = ax[0].edge, edgeCol = c;
        for (int i = up ? c : c + 1; up ? i >= fc : i < nc; i += up ? -1 : 1) {
            sum += ax[0].size[std::size_t(i)] + ax[0].line[std::size_t(i) + 1];
            if (sum > viewport()->width())
                break;
            edgeCol = i;
        }
        // Starts one past the edge column and searches back towards the current one, to find the
        // farthest usable cell within the page.
        k = up ? NextCell(edgeCol - 1, r, GridDir::Right) : NextCell(edgeCol + 1, r, GridDir::Left);
        // A page with no usable cell beyond the current one, such as when the next column is wider
        // than the viewport, falls back to a single step.
        if (up ? k >= c : k <= c)
            k = NextCell(c, r, up ? GridDir::Left : GridDir::Right);
        if (k < fc || k >= nc || k == c)
            return false;
        c = k;
        return true;
    }
    default:
        return false;
    }
}

// Finds the target in c and r first and moves only at the end, so the branches share one path for
// leaving, storing and selecting. A target equal to the current cell means no move.
void CGridStd::NavigationKey(int key, Qt::KeyboardModifiers mods)
{
    if (dragging)
        return;
    const int oc = curCol, orow = curRow;
    int c = curCol, r = curRow;
    // An open list makes the modifiers count as none, so Shift or Ctrl with an arrow still goes to
    // ListKey.
    const int mod = editor->IsListOpen()
        ? 0 : ((mods & Qt::ShiftModifier) ? 1 : 0) + ((mods & Qt::ControlModifier) ? 2 : 0);
    if (mod == 2) {
        CtrlKey(key, c, r);
    } else if (mod != 0) {
        // Shift with a navigation key moves nothing.
    } else if (editor->ListKey(key)) {
        return;
    } else {
        const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // With the keyboard on the grid itself, the editor may take the arrow into the cell's
            // text; the grid moves only when it declines.
            if (hasFocus() && IsEditCell(c, r) && editor->ArrowIntoText(key))
                return;
            c = NextCell(c, r, key == Qt::Key_Left ? GridDir::Left : GridDir::Right);
            // A cell of height 0 cannot be current by itself, so the row climbs to one that has a
            // height. With heights 40, 0, 0 in rows 3 to 5, landing on row 5 ends on row 3. Row 0
            // stops the climb.
            while (r > 0 && At(c, r).height == 0)
                --r;
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            r = NextCell(c, r, key == Qt::Key_Up ? GridDir::Up : GridDir::Down);
            break;
        case Qt::Key_Home: {
            const int k = NextCell(fc - 1, r, GridDir::Right);
            if (k >= fc)
                c = k;
            break;
        }
        case Qt::Key_End: {
            const int k = NextCell(nc, r, GridDir::Left);
            if (k != nc)
                c = k;
            break;
        }
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const bool up = key == Qt::Key_PageUp;
            // The current row is left out of the sum in both directions. With a header of 20, rows
            // of 21 and a viewport of 100, going down from row 4 gives 41, 62, 83, then 104, so
            // the edge is row 7. If not even one row fits, the edge stays at r and the single step
            // below takes over.
            int sum = ax[1].edge, edgeRow = r;
            for (int j = up ? r - 1 : r + 1; up ? j >= fr : j < nr; j += up ? -1 : 1) {
                sum += ax[1].size[std::size_t(j)] + ax[1].line[std::size_t(j) + 1];
                if (sum > viewport()->height())
                    break;
                edgeRow = j;
            }
            int k = up ? NextCell(c, edgeRow - 1, GridDir::Down) : NextCell(c, edgeRow + 1, GridDir::Up);
            if (up ? k >= r : k <= r)
                k = NextCell(c, r, up ? GridDir::Up : GridDir::Down);
            if (k >= fr && k < nr)
                r = k;
            break;
        }
        default:
            break;
        }
    }
    // A key that moves nothing can still bring back the edit, if the cell is in view, can be
    // edited and the grid has the focus.
    if (c == oc && r == orow) {
        if (IsCellVisible(c, r) && IsEditCell(c, r) && !Edit()->isVisible() && HasFocus())
            editor->Place();
        return;
    }
    editor->Leave();
    selMode = kSelCells;
    MoveCurrent(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
    // Must follow MoveCurrent, as the selection belongs to the text of the cell just entered.
    if (key == Qt::Key_Right && IsEditCell(c, r))
        editor->SelectFromEnd();
}

// Changes the current cell but not the selection, which callers set afterwards. The old cell is
// stored while it is still current, and CurCellChanged runs once both indexes are new. Moving to
// the same cell does nothing, not even a store.
void CGridStd::MoveCurrent(int c, int r)
{
    const int oc = curCol, orow = curRow;
    if (c == oc && r == orow)
        return;
    editor->Store(oc, orow);
    curCol = c;
    curRow = r;
    UpdateCell(oc, orow);
    CurCellChanged();
}
