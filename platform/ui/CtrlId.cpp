/*
 * Keeps each id in a dynamic property on the widget itself, so lookup walks the live widget tree
 * and needs no separate table.
 */
#include "platform/ui/CtrlId.h"

#include <QQueue>
#include <QVariant>

namespace ui {

void setCtrlId(QWidget* w, int id)
{
    if (!w)
        return;
    w->setProperty(kCtrlIdProperty, id);
    // An existing name is kept, so setting a second id leaves the first "ctl" name in place.
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("ctl%1").arg(id));
}

int ctrlIdOf(const QWidget* w)
{
    if (!w)
        return 0;
    const QVariant v = w->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* dlgItem(const QWidget* dlg, int id)
{
    if (!dlg)
        return nullptr;
    QQueue<const QObject*> queue;
    queue.enqueue(dlg);
    while (!queue.isEmpty()) {
        const QObject* parent = queue.dequeue();
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w)
                continue;
            // Testing before queuing makes the shallowest, earliest child win among duplicates; id
            // 0 matches the first widget without an id.
            if (ctrlIdOf(w) == id)
                return w;
            queue.enqueue(w);
        }
    }
    return nullptr;
}

} // namespace ui
