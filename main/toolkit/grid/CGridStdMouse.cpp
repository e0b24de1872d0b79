// The grid's mouse: selecting cells, headers and blocks, dragging, the list button and click cells.
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/WindowMessages.h"

#include <QMouseEvent>

#include <algorithm>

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

void CGridStd::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !selectable)
        return;
    const QPoint pos = e->position().toPoint();
    const int kind = At(curCol, curRow).kind;
    if ((IsListKind(kind) && InListButton(curCol, curRow, pos)) || (kind == kClick && CellRect(curCol, curRow).contains(pos))
        || mouseState == kListOpen) {
        Press(pos, e->modifiers());
        return;
    }
    if (kind == kToggle && CellRect(curCol, curRow).contains(pos))
        OnCellAction(curCol, curRow);
}

void CGridStd::Press(const QPoint& pos, Qt::KeyboardModifiers mods)
{
    if (!selectable || !HasCells())
        return;
    if (!IsFocusInside())
        setFocus(Qt::MouseFocusReason);
    if (mouseState == kListOpen) {
        CloseDropList();
        if (At(curCol, curRow).kind == kList) {
            UpdateCell(curCol, curRow);
            return;
        }
        if (InListButton(curCol, curRow, pos) || !viewport()->rect().contains(pos))
            return;
    } else if (mouseState == kListButtonHeld || mouseState == kListButtonOff) {
        if (InListButton(curCol, curRow, pos)) {
            mouseState = kListOpen;
            ui::postCall(this, [this, pos, mods] { Press(pos, mods); });
        }
        return;
    } else if (mouseState == kClickOff) {
        mouseState = kIdle;
        return;
    }
    const int oc = curCol, orow = curRow;
    pressPoint = pos;
    int c = 0, r = 0;
    if (!HitTest(pos.x(), pos.y(), &c, &r))
        return;
    const GridCell& cell = At(c, r);
    if (cell.kind == kReadOnly)
        return;
    const bool shift = mods & Qt::ShiftModifier;
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    const bool data = c >= fc && r >= fr;
    bool repress = false;
    if (data && !shift
        && ((cell.kind == kEditList && InListButton(c, r, pos)) || cell.kind == kList || cell.kind == kClick)) {
        if (c != oc || r != orow) {
            // This press selects the cell; the same press again then acts on it, before the
            // real release arrives.
            repress = true;
            dragging = true;
        } else if (cell.kind == kClick) {
            mouseState = kClickHeld;
            UpdateCell(c, r);
        } else {
            if (cell.kind == kEditList && edit->shownCol == c && edit->shownRow == r)
                SetCellText(c, r, edit->text());
            OpenDropList(c, r);
            if (list)
                mouseState = kListButtonHeld;
            UpdateCell(c, r);
        }
    } else {
        dragging = true;
    }
    QRect sel;
    int nc2 = curCol, nr2 = curRow;
    const auto span = [](int a, int b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    if (data) {
        selMode = kSelCells;
        if (shift) {
            const auto [l, rr] = span(curCol, c);
            const auto [t, b] = span(curRow, r);
            sel = QRect(QPoint(l, t), QPoint(rr, b));
        } else {
            nc2 = c;
            nr2 = r;
            sel = QRect(QPoint(c, r), QPoint(c, r));
        }
    } else if (c < fc && r < fr) {
        int ec = -1, er = -1;
        for (int i = fc; i < nc && ec < 0; ++i)
            for (int j = fr; j < nr; ++j)
                if (At(i, j).kind != kReadOnly) {
                    ec = i;
                    er = j;
                    break;
                }
        if (ec < 0)
            return;
        selMode = kSelAll;
        sel = QRect(QPoint(fc, fr), QPoint(nc - 1, nr - 1));
        if (!shift) {
            nc2 = ec;
            nr2 = er;
        }
    } else {
        // A header: whole rows (fixed column) or whole columns (fixed row).
        const int d = c < fc ? 1 : 0;
        const int along = d == 1 ? r : c;
        int found = -1;
        for (int i = ax[1 - d].fixed; i < ax[1 - d].count && found < 0; ++i)
            if (AtD(d, along, i).kind != kReadOnly)
                found = i;
        if (found < 0)
            return;
        int end = along;
        while (end + 1 < ax[d].count && SizeD(AtD(d, end + 1, d == 1 ? c : r), d) == 0)
            ++end;
        selMode = d == 1 ? kSelRows : kSelCols;
        int from = along, to = end;
        if (shift) {
            const int cur = d == 1 ? curRow : curCol;
            from = std::min(cur, along);
            to = std::max(cur, end);
        } else {
            nc2 = d == 1 ? found : along;
            nr2 = d == 1 ? along : found;
            OwnerOf(nc2, nr2);
        }
        const int ofix = ax[1 - d].fixed, olast = ax[1 - d].count - 1;
        sel = d == 1 ? QRect(QPoint(ofix, from), QPoint(olast, to)) : QRect(QPoint(from, ofix), QPoint(to, olast));
    }
    const bool moved = nc2 != oc || nr2 != orow;
    if (moved) {
        StoreEdit(oc, orow);
        curCol = nc2;
        curRow = nr2;
    }
    SetSelection(sel);
    endCol = c;
    endRow = r;
    if (moved) {
        UpdateCell(oc, orow);
        CurCellChanged();
    }
    if (repress) {
        Release(pos);
        Press(pos, mods);
    }
}

void CGridStd::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (pos == pressPoint) {
        pressPoint.setX(0x7FFF);
        return;
    }
    const QPoint global = viewport()->mapToGlobal(pos);
    const bool left = e->buttons() & Qt::LeftButton;
    switch (mouseState) {
    case kListButtonHeld:
        if (!InListButton(curCol, curRow, pos)) {
            mouseState = kListButtonOff;
            UpdateCell(curCol, curRow);
        }
        return;
    case kListButtonOff:
        if (InListButton(curCol, curRow, pos)) {
            mouseState = kListButtonHeld;
            UpdateCell(curCol, curRow);
        } else if (list && list->geometry().contains(global)) {
            mouseState = kListOpen;
            const QPoint lp = list->mapFromGlobal(global);
            list->PressAt(QPoint(-1, lp.y()));
            list->MoveAt(lp, true);
        }
        return;
    case kListOpen:
        if (list && list->geometry().contains(global))
            list->MoveAt(list->mapFromGlobal(global), left);
        return;
    case kClickHeld:
    case kClickOff:
        if (left) {
            mouseState = CellRect(curCol, curRow).contains(pos) ? kClickHeld : kClickOff;
            UpdateCell(curCol, curRow);
        }
        return;
    default:
        break;
    }
    pressPoint.setX(0x7FFF);
    if (!left || !dragging)
        return;
    int dc = 0, dr = 0, tmp = 0;
    if (!HitTest(pos.x(), ax[1].edge + 1, &dc, &tmp) || dc < ax[0].fixed || dc > ax[0].lastVisible)
        dc = pos.x() > ax[0].edge ? LastPainted(0) : std::max(ax[0].fixed, ax[0].first - 1);
    if (!HitTest(ax[0].edge + 1, pos.y(), &tmp, &dr) || dr < ax[1].fixed || dr > ax[1].lastVisible)
        dr = pos.y() > ax[1].edge ? LastPainted(1) : std::max(ax[1].fixed, ax[1].first - 1);
    if (dc == endCol && dr == endRow)
        return;
    QRect sel = selection;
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

void CGridStd::Release(const QPoint& pos)
{
    dragging = false;
    switch (mouseState) {
    case kListButtonHeld:
    case kListButtonOff:
        mouseState = kListOpen;   // the list stays open after a click on its button
        UpdateCell(curCol, curRow);
        return;
    case kListOpen: {
        QString choice;
        if (list && list->GetSelText(choice))
            TakeChoice(choice);
        CloseDropList();
        ListChosen();
        return;
    }
    case kClickHeld:
    case kClickOff: {
        UpdateCell(curCol, curRow);
        mouseState = kIdle;
        if (CellRect(curCol, curRow).contains(pos)) {
            const int id = ControlId(), c = curCol, r = curRow;
            ui::postCall(this, [this, id, c, r] { emit clickCell(id, c, r); });
        }
        break;
    }
    default:
        break;
    }
    SetMovingEndTo(pos);
}

void CGridStd::SetMovingEndTo(const QPoint& pos)
{
    int c = 0, r = 0;
    if (HitTest(pos.x(), pos.y(), &c, &r)) {
        endCol = c;
        endRow = r;
    }
}
