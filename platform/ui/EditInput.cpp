#include "platform/ui/EditInput.h"

#include "platform/ui/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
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

// Drops of text on a line edit go through its checked paste.
class TextDropFilter : public QObject {
public:
    TextDropFilter(QLineEdit* e, std::function<void(const QString&)> p) : QObject(e), edit(e), paste(std::move(p)) {}

    bool eventFilter(QObject* watched, QEvent* ev) override
    {
        if (watched != edit)
            return false;
        switch (ev->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(ev);
            if (!d->mimeData() || !d->mimeData()->hasText() || edit->isReadOnly())
                return false;
            // A copy: the text stays where it was dragged from.
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(ev);
            if (!d->mimeData() || !d->mimeData()->hasText() || edit->isReadOnly())
                return false;
            // Dropped on a field without the focus, the value replaces the whole text, as typing
            // after a click does; on the field being edited, it goes where it is dropped.
            const int at = edit->cursorPositionAt(d->position().toPoint());
            const ui::EditSpan sel = ui::editSpan(edit);
            if (!edit->hasFocus()) {
                edit->setFocus(Qt::MouseFocusReason);
                edit->selectAll();
            } else if (!(edit->hasSelectedText() && sel.start <= at && at <= sel.end)) {
                edit->setCursorPosition(at);
            }
            paste(d->mimeData()->text());
            d->setDropAction(Qt::CopyAction);
            d->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QLineEdit* edit;
    std::function<void(const QString&)> paste;
};

} // namespace

namespace ui {

void acceptTextDrops(QLineEdit* e, std::function<void(const QString&)> paste)
{
    e->setAcceptDrops(true);
    e->installEventFilter(new TextDropFilter(e, std::move(paste)));
}

PastedValue pastedValue(const QString& clip)
{
    PastedValue v;
    v.text = clip.trimmed();
    v.several = v.text.contains(u'\t') || v.text.contains(u'\n') || v.text.contains(u'\r');
    return v;
}

std::string refusalOf(const QString& text, const char* reason)
{
    return "「" + text.toStdString() + "」は" + reason;
}

const char* pasteRefusal(const QString& text)
{
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'-' && c != u'.' && c != u'+')
            return kRefusedCharacters;
    return kRefusedValue;
}

QString withoutPlusSign(const QString& number)
{
    if (number.size() > 1 && number[0] == u'+' && (number[1].isDigit() || number[1] == u'.'))
        return number.mid(1);
    return number;
}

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
    return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isUnboundModifiedKey(const QKeyEvent* k)
{
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Moves, Backspace, Delete, function and modifier keys lie from Escape on.
    if (k->key() == 0 || k->key() >= Qt::Key_Escape)
        return false;
    static constexpr QKeySequence::StandardKey kEditKeys[] = {
        QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
        QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteCompleteLine,
        QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine, QKeySequence::Backspace};
    for (const QKeySequence::StandardKey key : kEditKeys)
        if (k->matches(key))
            return false;
    return true;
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
