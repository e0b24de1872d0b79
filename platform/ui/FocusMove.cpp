/*
 * Walks the window's focus chain from a widget, forward or backward, until a tab stop turns up or
 * the walk returns to its start.
 */
#include "platform/ui/FocusMove.h"

namespace ui {

namespace {
bool isTabStop(const QWidget* w, const QWidget* from)
{
    if (w->window() != from->window() || from->isAncestorOf(w))
        return false;
    // Focus set on a widget with a proxy would land on the proxy instead.
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
        return false;
    return w->isVisible() && w->isEnabled();
}
} // namespace

bool moveDialogFocus(QWidget* from, bool backward)
{
    if (!from)
        return false;
    QWidget* w = from;
    for (;;) {
        w = backward ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from)
            return false;
        if (isTabStop(w, from))
            break;
    }
    w->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

} // namespace ui
