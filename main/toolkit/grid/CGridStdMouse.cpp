// The grid's mouse: selecting cells, headers and blocks, dragging, the list button and click cells.
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/controls/CTimerStatus.h"
#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridEditor.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/WindowMessages.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

// Turns mouse input into a current cell, a selected block and actions on list buttons and click
// cells. Press offers the point to the editor first, then hit-tests it, moves the current cell and
// sets dragging; mouseMoveEvent stretches the block from the current cell while dragging is set,
// and Release clears it. The cell last reached is kept in endCol and endRow, so small moves within
// it cost nothing. A read-only cell is never made current by a press or a drop: it only sets
// readOnlyPicked, which the key handler checks. Drops end in the same paste routine as the
// keyboard.
void CGridStd::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Press(e->position().toPoint(), e->modifiers());
}

void CGridStd::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Release(e->position().toPoint());
}

// Qt sends a double-click in place of the second press, so list buttons, click cells and an open
// list get it passed on to Press or they would miss every second quick click. The tests look at
// the current cell, which the first press has normally set.
void CGridStd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !selectable)
        return;
    const QPoint pos = e->position().toPoint();
    const int kind = At(curCol, curRow).kind;
    const bool onCurrent = CellRect(curCol, curRow).contains(pos);
    if ((IsListKind(kind) && InListButton(curCol, curRow, pos)) || (kind == kClick && onCurrent)
        || editor->IsListOpen()) {
        Press(pos, e->modifiers());
        return;
    }
    if (kind == kToggle && onCurrent)
        OnCellAction(curCol, curRow);
    else if (IsEditCell(curCol, curRow) && onCurrent)
        editor->EditAt(pos);   // the caret goes where the double-click points
    else if (!onCurrent)
        Press(pos, e->modifiers());   // a quick second press elsewhere is a click there
}

void CGridStd::Press(const QPoint& pos, Qt::KeyboardModifiers mods)
{
    if (!selectable || !HasCells())
        return;
    if (!IsFocusInside())
        setFocus(Qt::MouseFocusReason);
    // The editor may finish the press itself, or ask for it again, in which case it is posted and
    // starts over from the top. Nothing of the grid's own state has changed by then except the
    // focus.
    switch (editor->PressFirst(pos)) {
    case CGridEditor::Step::Done:
        return;
    case CGridEditor::Step::Again:
        ui::postCall(this, [this, pos, mods] { Press(pos, mods); });
        return;
    case CGridEditor::Step::Go:
        break;
    }
    // Read after PressFirst, so that a change made there is not mistaken for one made by this
    // press.
    const int oc = curCol, orow = curRow;
    pressPoint = pos;
    int c = 0, r = 0;
    if (!HitTest(pos.x(), pos.y(), &c, &r))
        return;
    const GridCell& cell = At(c, r);
    readOnlyPicked = false;
    if (cell.kind == kReadOnly) {
        // A read-only header is not picked; the press just ends there.
        if (c >= ax[0].fixed && r >= ax[1].fixed)
            PickReadOnly();
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    const bool data = c >= ax[0].fixed && r >= ax[1].fixed;
    bool repress = false;
    // Pressing a click cell at (3,2) while (1,1) is current first selects it. Once (3,2) is
    // current, the Release and Press at the end run this method again, and the second pass takes
    // the PressCurrent branch, so one click both selects and acts.
    if (data && !shift
        && ((cell.kind == kEditList && InListButton(c, r, pos)) || cell.kind == kList || cell.kind == kClick)) {
        if (c != oc || r != orow) {
            // This press selects the cell; the same press again then acts on it, before the
            // real release arrives.
            repress = true;
            dragging = true;
        } else {
            editor->PressCurrent(c, r);
        }
    } else {
        dragging = true;
    }
    const std::optional<Pick> pick = PickAt(c, r, shift);
    if (!pick)
        return;
    selMode = pick->mode;
    const bool moved = pick->col != oc || pick->row != orow;
    if (moved) {
        // The old cell's text must be stored before curCol and curRow change. Its repaint waits
        // until the new selection is set.
        editor->Store(oc, orow);
        curCol = pick->col;
        curRow = pick->row;
    }
    SetSelection(pick->block);
    // The moving end is the cell under the mouse, which may differ from the current cell that
    // PickAt chose, for instance on a header.
    endCol = c;
    endRow = r;
    if (moved) {
        UpdateCell(oc, orow);
        CurCellChanged();
    }
    if (data && !shift && IsEditCell(c, r) && !(cell.kind == kEditList && InListButton(c, r, pos)))
        editor->ClickedInto();
    if (repress) {
        Release(pos);
        Press(pos, mods);
    }
}

// Leaves curCol and curRow alone and only sets the flag. The focus is handed over before the edit
// is hidden, because Qt moves the focus to the next widget when a focused one is hidden.
void CGridStd::PickReadOnly()
{
    editor->Leave();
    // What the current cell's edit holds is that cell's; the keyboard stays with the grid.
    editor->Store(curCol, curRow);
    if (Edit()->hasFocus())
        editor->HandFocusToGrid();
    Edit()->hide();
    readOnlyPicked = true;
}

void CGridStd::RefuseReadOnly()
{
    CTimerStatus::ShowRefusal(this, QString(), kRefusedReadOnly);
}

namespace {

// Drag-enter and drag-move events derive from QDropEvent, so one helper serves all three handlers.
// It calls accept and not acceptProposedAction, which would put the source's proposed action back
// in place of the copy.
bool AcceptsTextDrop(QDropEvent* e)
{
    if (!e->mimeData() || !e->mimeData()->hasText())
        return false;
    // A copy: the text stays where it was dragged from.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return true;
}

} // namespace

void CGridStd::dragEnterEvent(QDragEnterEvent* e)
{
    // The helper comes last because it accepts the event as a side effect.
    if (!selectable || !HasCells() || !AcceptsTextDrop(e))
        e->ignore();
}

void CGridStd::dragMoveEvent(QDragMoveEvent* e)
{
    if (!selectable || !HasCells() || !AcceptsTextDrop(e))
        e->ignore();
}

void CGridStd::dropEvent(QDropEvent* e)
{
    int c = 0, r = 0;
    const QPoint pos = e->position().toPoint();
    if (!selectable || !HasCells() || !AcceptsTextDrop(e) || !HitTest(pos.x(), pos.y(), &c, &r)
        || c < ax[0].fixed || r < ax[1].fixed)
        return e->ignore();
    // A drop is a paste into the cell it lands on, as a click there and Ctrl+V would make it.
    if (!IsFocusInside())
        setFocus(Qt::MouseFocusReason);
    editor->Leave();
    readOnlyPicked = false;
    if (At(c, r).kind == kReadOnly) {
        PickReadOnly();
        return RefuseReadOnly();
    }
    // MoveCurrent stores nothing when the drop lands on the current cell, so the store is made
    // here for both cases. For the same reason that cell needs its own UpdateCell below.
    editor->Store(curCol, curRow);
    const int oc = curCol, orow = curRow;
    MoveCurrent(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
    if (oc == c && orow == r)
        UpdateCell(c, r);
    const QString dropped = e->mimeData()->text();
    PasteIntoCurrent(&dropped);
}

void CGridStd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // A move reported at the very point of the press is not a drag. Changing the stored x makes
    // this skip happen once, so coming back to that point later counts as a move.
    if (pos == pressPoint) {
        pressPoint.setX(0x7FFF);
        return;
    }
    const bool left = e->buttons() & Qt::LeftButton;
    if (editor->Move(pos, left))
        return;
    pressPoint.setX(0x7FFF);
    if (!left || !dragging)
        return;
    int dc = 0, dr = 0, tmp = 0;
    // Probes just inside the data area on the other axis, so only x decides. Outside the fully
    // visible columns the result is clamped: with one fixed column and first at 5, a mouse left of
    // the headers' edge gives max(1, 4) = 4, one column back, which triggers the scroll below.
    // With first at 1 it gives 1 and nothing scrolls.
    if (!HitTest(pos.x(), ax[1].edge + 1, &dc, &tmp) || dc < ax[0].fixed || dc > ax[0].lastVisible)
        dc = pos.x() > ax[0].edge ? LastPainted(0) : std::max(ax[0].fixed, ax[0].first - 1);
    if (!HitTest(ax[0].edge + 1, pos.y(), &tmp, &dr) || dr < ax[1].fixed || dr > ax[1].lastVisible)
        dr = pos.y() > ax[1].edge ? LastPainted(1) : std::max(ax[1].fixed, ax[1].first - 1);
    if (dc == endCol && dr == endRow)
        return;
    QRect sel = selection;
    // The block is rebuilt from the current cell on each change, so it can shrink or flip: from
    // column 4 to column 2 it spans 2 to 4. A column selection keeps its rows and a row selection
    // its columns.
    if (selMode == kSelCells || selMode == kSelCols) {
        sel.setLeft(std::min(curCol, dc));
        sel.setRight(std::max(curCol, dc));
    }
    if (selMode == kSelCells || selMode == kSelRows) {
        sel.setTop(std::min(curRow, dr));
        sel.setBottom(std::max(curRow, dr));
    }
    if (sel != selection)
        SetSelection(sel);
    endCol = dc;
    endRow = dr;
    if (dc > ax[0].lastVisible || dc < ax[0].first)
        ScrollTo(0, std::min(dc, ax[0].scrollMax));
    if (dr > ax[1].lastVisible || dr < ax[1].first)
        ScrollTo(1, std::min(dr, ax[1].scrollMax));
}

// Dragging ends even when the editor takes the release, or later moves with the button down would
// go on selecting.
void CGridStd::Release(const QPoint& pos)
{
    dragging = false;
    if (editor->Release(pos))
        return;
    SetMovingEndTo(pos);
}

// A release off the cells leaves the moving end where the last move put it.
void CGridStd::SetMovingEndTo(const QPoint& pos)
{
    int c = 0, r = 0;
    if (HitTest(pos.x(), pos.y(), &c, &r)) {
        endCol = c;
        endRow = r;
    }
}
