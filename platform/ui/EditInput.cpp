#include "platform/ui/EditInput.h"

#include "platform/ui/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace {

// Takes the press that brought the focus, with its moves and release, so it neither places the
// caret nor drags a selection over the text the focus selected.
class FocusClickFilter : public QObject {
public:
    explicit FocusClickFilter(QLineEdit* e) : QObject(e), edit(e) {}

    bool eventFilter(QObject* watched, QEvent* ev) override
    {
        if (watched != edit)
            return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            // The press comes right after the focus. Should it never reach the edit (a click on
            // a child), the next one is a click again.
            if (static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason) {
                clickedIn = true;
                ui::postCall(this, [this] { clickedIn = false; });
            }
            return false;
        case QEvent::MouseButtonPress:
            if (!clickedIn || static_cast<QMouseEvent*>(ev)->button() != Qt::LeftButton)
                return false;
            clickedIn = false;
            swallowing = true;
            edit->selectAll();
            ev->accept();
            return true;
        case QEvent::MouseMove:
            if (swallowing)
                ev->accept();
            return swallowing;
        case QEvent::MouseButtonRelease:
            if (!swallowing)
                return false;
            swallowing = false;
            ev->accept();
            return true;
        case QEvent::MouseButtonDblClick:
            swallowing = false;
            return false;
        default:
            return false;
        }
    }

private:
    QLineEdit* edit;
    bool clickedIn = false;
    bool swallowing = false;
};

} // namespace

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

QAction* pasteAction(QMenu* menu)
{
    if (auto* action = menu->findChild<QAction*>(QStringLiteral("edit-paste")))
        return action;
    // Qt before 6.5 leaves the standard actions unnamed: the one with Paste's text or shortcut.
    const QString text = QCoreApplication::translate("QLineEdit", "&Paste");
    const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        const QString shown = action->text();
        if (shown.section(u'\t', 0, 0) == text || (!keys.isEmpty() && shown.section(u'\t', 1) == keys))
            return action;
    }
    return nullptr;
}

void popupEditMenu(QLineEdit* e, const QContextMenuEvent* event, std::function<void()> paste)
{
    QMenu* menu = e->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* action = pasteAction(menu)) {
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, e, std::move(paste));
    }
    menu->popup(event->globalPos());
}

bool middleClickPaste(QLineEdit* e, const QMouseEvent* m, const std::function<void()>& paste)
{
    if (m->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    // Over the selection (the whole text after the click that gave the focus), else at the click.
    if (!e->hasSelectedText())
        e->setCursorPosition(e->cursorPositionAt(m->position().toPoint()));
    paste();
    return true;
}

bool leavesToControl(const QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return false;
    return QApplication::focusWidget() != nullptr;
}

void selectAllOnFocusClick(QLineEdit* e)
{
    e->installEventFilter(new FocusClickFilter(e));
}

} // namespace ui
