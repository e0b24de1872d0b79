/*
 * Keeps the listed controls in place relative to the dialog's edges while it is resized, and
 * reports the closing of modeless dialogs. The first show runs OnInitDialog, which records the
 * opening rectangles of the dialog and of each entry in anchors. Later resizes compare the current
 * size with the opening size and place the controls from those recorded rectangles. Closing goes
 * through done(), which emits DlgStsClosed for a modeless dialog before the base class finishes.
 */
#include "main/toolkit/controls/CDlgSts.h"

#include "platform/ui/CtrlId.h"

#include <QResizeEvent>
#include <QShowEvent>

QRect AnchoredRect(const QRect& org, int anchor, int dx, int dy)
{
    int l = org.left();
    int t = org.top();
    // QRect::right() is left + width - 1, so the edges are built from the width and height
    // instead. A control 100 wide with dx = 5 becomes 105 wide under type 6.
    int r = org.left() + org.width();
    int b = org.top() + org.height();
    switch (anchor) {
    case 1: l += dx; r += dx; break;
    case 2: t += dy; b += dy; break;
    case 3: l += dx; r += dx; t += dy; b += dy; break;
    case 4: l += dx / 2; r += dx / 2; t += dy; b += dy; break;
    case 5: r += dx; b += dy; break;
    case 6: r += dx; break;
    case 7: t += dy; r += dx; b += dy; break;
    case 8: b += dy; break;
    case 9: l += dx; r += dx; b += dy; break;
    default: break;
    }
    return QRect(l, t, r - l, b - t);
}

CDlgSts::CDlgSts(int templateId, QWidget* parent, int modeless)
    : QDialog(parent), modeless(modeless), templateId(templateId)
{
    setModal(modeless != 1);
}

QRect CDlgSts::GetCtrlRect(int id) const
{
    return GetWndRect(ui::dlgItem(this, id));
}

QRect CDlgSts::GetWndRect(const QWidget* child) const
{
    if (!child)
        return {};
    if (child->parentWidget() == this)
        return child->geometry();
    // A control nested in another widget has its geometry relative to that widget, so its corner
    // is mapped to the dialog.
    return QRect(child->mapTo(this, QPoint(0, 0)), child->size());
}

QRect CDlgSts::MoveCtrlByAnchor(int id, const QRect& org, int anchor)
{
    return MoveWndByAnchor(ui::dlgItem(this, id), org, anchor);
}

QRect CDlgSts::MoveWndByAnchor(QWidget* child, const QRect& org, int anchor)
{
    const QRect rc = AnchoredRect(org, anchor, rcWnd.width() - rcWndOrg.width(),
                                  rcWnd.height() - rcWndOrg.height());
    // An anchor id that names no control is skipped.
    if (child)
        child->setGeometry(rc);
    return rc;
}

void CDlgSts::SaveCtrlRects()
{
    rcWnd = geometry();
    for (CTRLPRP& a : anchors)
        a.rcOrg = a.rcCur = GetCtrlRect(static_cast<int>(a.id));
}

void CDlgSts::LayoutCtrls()
{
    for (CTRLPRP& a : anchors) {
        // Placing from rcOrg, not rcCur, keeps repeated resizes from adding up, including the
        // halves cut off by dx / 2.
        MoveCtrlByAnchor(static_cast<int>(a.id), a.rcOrg, a.anchor);
        a.rcCur = GetCtrlRect(static_cast<int>(a.id));
    }
}

bool CDlgSts::IsCloseCommand(int command) const
{
    return command == ui::IDOK || command == ui::IDCANCEL;
}

bool CDlgSts::OnInitDialog()
{
    statusBar.Create(this);
    SaveCtrlRects();
    // SaveCtrlRects has just set rcWnd; this copy is the size that later growth is measured
    // against, so it must follow that call.
    rcWndOrg = rcWnd;
    for (const CTRLPRP& a : anchors) {
        if (a.visible)
            continue;
        if (QWidget* w = ui::dlgItem(this, static_cast<int>(a.id)))
            w->hide();
    }
    if (keepMinSize && !rcWndOrg.isEmpty())
        setMinimumSize(minimumSize().expandedTo(rcWndOrg.size()));
    return true;
}

void CDlgSts::showEvent(QShowEvent* e)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and do not start the initialisation.
    if (!initialised && !e->spontaneous()) {
        initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(e);
}

void CDlgSts::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // rcWnd is empty until OnInitDialog has run, so resizes during construction move nothing.
    if (rcWnd.isEmpty() || e->size() == rcWnd.size())
        return;
    // MoveWndByAnchor takes the growth from rcWnd, so it must be current before LayoutCtrls.
    rcWnd = geometry();
    LayoutCtrls();
    update();
    if (statusBar.parentWidget())
        statusBar.Reposition();
}

void CDlgSts::done(int r)
{
    const int command = r == Accepted ? ui::IDOK : (r == Rejected ? ui::IDCANCEL : r);
    if (modeless == 1 && IsCloseCommand(command) && parentWidget() && templateId > 0) {
        emit DlgStsClosed(templateId, command);
        // Set before QDialog::done, which closes the dialog and acts on this attribute.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    QDialog::done(r);
}
