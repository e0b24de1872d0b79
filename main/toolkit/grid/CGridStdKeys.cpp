// The grid's keyboard: spreadsheet navigation, Tab, Escape, Alt+Up/Down and typing into a cell.
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridEditor.h"
#include "main/toolkit/grid/CGridList.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/FocusMove.h"
#include "platform/ui/WindowMessages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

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

void CGridStd::HandleKey(QKeyEvent* e)
{
    if (!HasCells())
        return;
    e->accept();
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    if ((mods & Qt::AltModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        AltUpDown();
        return;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
        e->ignore();   // Ctrl+Tab pages tab controls
        return;
    }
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
        if (DropList() && DropList()->GetCurSel() >= 0) {
            QString choice;
            DropList()->GetSelText(choice);
            editor->TakeChoice(choice);
        }
        TabKey(shift);
        return;
    case Qt::Key_Escape:
        EscapeKey();
        return;
    case Qt::Key_F2:
        // Editing inside the text: the caret at its end.
        if (IsEditCell(curCol, curRow) && IsCellVisible(curCol, curRow)) {
            editor->Place();
            editor->PlaceCaret();
        }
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
        if (cell.kind == kList || cell.kind == kToggle) {
            OnCellAction(curCol, curRow);
            return;
        }
        if (cell.kind == kClick) {
            // Pressed and released at the cell's centre, as a click would.
            const QPoint centre = CellRect(curCol, curRow).center();
            ui::postCall(this, [this, centre] {
                Press(centre, Qt::NoModifier);
                Release(centre);
            });
            return;
        }
    }
    if (!e->text().isEmpty() && e->text()[0].isPrint())
        OtherChar(e);
    else
        e->ignore();
}

void CGridStd::OtherChar(QKeyEvent* e)
{
    ScrollIntoView();
    if (!IsEditCell(curCol, curRow))
        return;
    editor->Place();
    if (Edit()->isVisible() && Edit()->hasFocus()) {
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text());
        QCoreApplication::sendEvent(Edit(), &copy);
    }
}

void CGridStd::EscapeKey()
{
    if (DropList()) {
        if (At(curCol, curRow).kind == kEditList)
            SetCellText(curCol, curRow, Edit()->text());
        else
            UpdateCell(curCol, curRow);
        editor->CloseList();
        ListChosen();
        return;
    }
    if (editor->State() == CGridEditor::kClickOff) {
        editor->SetState(CGridEditor::kIdle);
        return;
    }
    // Escape with nothing open cancels the dialog.
    ui::postCall(this, [this] { ui::cancelDialog(this); });
}

void CGridStd::TabKey(bool backward)
{
    if (DropList()) {
        editor->CloseList();
        ListChosenNow();
    }
    if (editor->State() == CGridEditor::kClickOff)
        editor->SetState(CGridEditor::kIdle);
    if (IsEditCell(curCol, curRow) && Edit()->isModified()) {
        editor->Store(curCol, curRow);
        Edit()->selectAll();
    }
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
    if (!IsCellVisible(curCol, curRow))
        return;
    const int kind = At(curCol, curRow).kind;
    if (!IsListKind(kind))
        return;
    if (editor->State() == CGridEditor::kIdle) {
        editor->OpenList(curCol, curRow);
        if (DropList())
            editor->SetState(CGridEditor::kListOpen);
    } else if (editor->State() == CGridEditor::kListOpen) {
        editor->CloseList();
        ListChosen();
    }
    if (kind == kList)
        UpdateCell(curCol, curRow);
}

bool CGridStd::CtrlKey(int key, int& c, int& r) const
{
    const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
    int k = 0;
    switch (key) {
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
    case Qt::Key_PageDown: {
        const bool up = key == Qt::Key_PageUp;
        int sum = ax[0].edge, edgeCol = c;
        for (int i = up ? c : c + 1; up ? i >= fc : i < nc; i += up ? -1 : 1) {
            sum += ax[0].size[std::size_t(i)] + ax[0].line[std::size_t(i) + 1];
            if (sum > viewport()->width())
                break;
            edgeCol = i;
        }
        k = up ? NextCell(edgeCol - 1, r, GridDir::Right) : NextCell(edgeCol + 1, r, GridDir::Left);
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

void CGridStd::NavigationKey(int key, Qt::KeyboardModifiers mods)
{
    if (dragging)
        return;
    const int oc = curCol, orow = curRow;
    int c = curCol, r = curRow;
    const int mod = editor->State() == CGridEditor::kListOpen
        ? 0 : ((mods & Qt::ShiftModifier) ? 1 : 0) + ((mods & Qt::ControlModifier) ? 2 : 0);
    if (mod == 2) {
        CtrlKey(key, c, r);
    } else if (mod != 0) {
        // Shift with a navigation key moves nothing.
    } else if (DropList() && key != Qt::Key_Left && key != Qt::Key_Right
               && !((key == Qt::Key_Home || key == Qt::Key_End) && At(c, r).kind == kEditList)) {
        const int n = DropList()->GetCurSel();
        bool take = false;
        switch (key) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            DropList()->PageRequest(key == Qt::Key_PageUp);
            take = true;
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            take = DropList()->SetCurSel(key == Qt::Key_Home ? 0 : DropList()->Count() - 1);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (n >= 0) {
                take = DropList()->SetCurSel(key == Qt::Key_Up ? std::max(n - 1, 0) : n + 1);
            } else {
                QString text = At(c, r).kind == kEditList ? Edit()->text() : CellText(c, r);
                if (!DropList()->SelectPrefix(text, true))
                    DropList()->SetCurSel(0);
                take = true;
            }
            break;
        default:
            break;
        }
        QString choice;
        if (take && DropList()->GetSelText(choice))
            editor->TakeChoice(choice);
        DropList()->EnsureSelVisible();
        return;
    } else {
        const int fc = ax[0].fixed, fr = ax[1].fixed, nc = ax[0].count, nr = ax[1].count;
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (hasFocus() && IsEditCell(c, r) && Edit()->isVisible()) {
                QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(Edit(), &k);
                return;
            }
            c = NextCell(c, r, key == Qt::Key_Left ? GridDir::Left : GridDir::Right);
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
    if (c == oc && r == orow) {
        if (IsCellVisible(c, r) && IsEditCell(c, r) && !Edit()->isVisible() && HasFocus())
            editor->Place();
        return;
    }
    if (DropList()) {
        editor->CloseList();
        ListChosenNow();
    } else if (editor->State() == CGridEditor::kClickOff) {
        editor->SetState(CGridEditor::kIdle);
    }
    selMode = kSelCells;
    MoveCurrent(c, r);
    SetSelection(QRect(QPoint(c, r), QPoint(c, r)));
    if (key == Qt::Key_Right && IsEditCell(c, r))
        Edit()->setSelection(int(Edit()->text().size()), -int(Edit()->text().size()));
}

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
