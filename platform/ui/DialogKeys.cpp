/*
 * Turns Enter into a focus move and cancelling into a reject of the enclosing dialog, either by
 * direct call from a control or through an event filter.
 */
#include "platform/ui/DialogKeys.h"

#include "platform/ui/FocusMove.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace ui {

QDialog* nearestDialog(const QWidget* w)
{
    // The ancestor walk is bounded as a guard against pathological trees.
    int depth = 0;
    // Starting at the parent keeps a w that is itself a dialog from being returned; at most 101
    // ancestors are tried.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && depth < 101; p = p->parentWidget(), ++depth) {
        if (auto* d = qobject_cast<QDialog*>(p))
            return d;
    }
    return nullptr;
}

bool isEnterKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool enterAsTab(QWidget* w, const QKeyEvent* e)
{
    if (e->type() != QEvent::KeyPress || !isEnterKey(e))
        return false;
    moveDialogFocus(w, e->modifiers() & Qt::ShiftModifier);
    return true;
}

bool cancelDialog(const QWidget* w)
{
    QDialog* d = nearestDialog(w);
    if (!d)
        return false;
    d->reject();
    return true;
}

void EnterAsTabFilter::install(QWidget* w)
{
    // Passing w as parent ties the filter's lifetime to the widget it watches.
    w->installEventFilter(new EnterAsTabFilter(w));
}

bool EnterAsTabFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    // While the list is open, Enter has to reach it to choose the highlighted item.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible())
        return false;
    return enterAsTab(w, static_cast<QKeyEvent*>(event));
}

} // namespace ui
