#include "platform/ui/EditInput.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <utility>

namespace ui {

EditSpan editSpan(const QLineEdit* e)
{
    if (!e->hasSelectedText())
        return {e->cursorPosition(), e->cursorPosition()};
    return {e->selectionStart(), e->selectionEnd()};
}

QString textWithInsert(const QLineEdit* e, const QString& inserted)
{
    const EditSpan s = editSpan(e);
    const QString shown = e->text();
    return shown.left(s.start) + inserted + shown.mid(s.end);
}

bool isTypedText(const QKeyEvent* k)
{
    const QString t = k->text();
    if (t.isEmpty() || t[0].unicode() < 32 || t[0].unicode() == 127)
        return false;
    return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void popupEditMenu(QLineEdit* e, const QContextMenuEvent* event, std::function<void()> paste)
{
    QMenu* menu = e->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* action = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, e, std::move(paste));
    }
    menu->popup(event->globalPos());
}

bool leavesToControl(const QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return QApplication::focusWidget() != nullptr;
}

} // namespace ui
