/*
 * Filters text on its way into a line edit against the format of a grid cell. SetFormat derives
 * the limit and the type letter that the later checks read, so it has to run before text for a new
 * cell is entered. Keys come in through keyPressEvent, which signals the grid's keys outward and
 * puts characters through TypeCharacter; pasted text comes through PasteText and input method text
 * through inputMethodEvent. These paths work out the text that would result and test it before the
 * edit changes, and a refusal goes out as a signal.
 */
#include "main/toolkit/grid/CGridEdit.h"

#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/EditInput.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

namespace {

// CP932 byte length; -1 when the text holds a character CP932 cannot store.
qsizetype Cp932Length(const QString& s)
{
    const auto bytes = text::ToCp932(s.toStdString());
    return bytes ? qsizetype(bytes->size()) : -1;
}

bool HasControlChar(const QString& s)
{
    for (QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace

QString CGridEdit::AsStored(const QString& entered) const
{
    // A text cell shows what a saved file will give back.
    return letter == u's' ? QString::fromStdString(text::AsReadBack(entered.toStdString())) : entered;
}

CGridEdit::CGridEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(0, 0, 0, 0);
    ui::acceptTextDrops(this, [this](const QString& t) { PasteText(t); });
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void CGridEdit::SetFormat(const QString& fmt)
{
    // "+5d" gives limit 5 and letter d. A format without leading digits leaves the limit at 0,
    // which the checks read as no limit, and one that ends in neither d nor f counts as text.
    format = fmt;
    limit = 0;
    letter = u's';
    if (!fmt.isEmpty()) {
        const QString body = fmt.startsWith(u'+') ? fmt.mid(1) : fmt;
        if (!body.isEmpty() && body[0].isDigit())
            limit = text::ParseInt(body.toStdString());
        if (fmt.back() == u'd' || fmt.back() == u'f')
            letter = fmt.back();
    }
    // Numbers are typed without the input method.
    setAttribute(Qt::WA_InputMethodEnabled, letter == u's');
    // An edit that already has the focus must tell the input method about the change itself, since
    // no focus-in will follow to do it.
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

QString CGridEdit::GetTextAfterTyping(const QString& ins) const
{
    // Works on a copy, so the edit is untouched if the result is refused. With "23" selected in
    // "1234", inserting "9" gives "194".
    QString t = text();
    if (hasSelectedText())
        t.replace(selectionStart(), selectedText().size(), ins);
    else
        t.insert(cursorPosition(), ins);
    return t;
}

bool CGridEdit::IsAcceptableText(const QString& t, const QString& fmt)
{
    // Empty text passes under every format, so that a cell can be cleared.
    if (t.isEmpty() || fmt.isEmpty())
        return true;
    const QString body = fmt.startsWith(u'+') ? fmt.mid(1) : fmt;
    const int lim = (!body.isEmpty() && body[0].isDigit()) ? text::ParseInt(body.toStdString()) : 0;
    if (fmt.endsWith(u's') || (!fmt.endsWith(u'd') && !fmt.endsWith(u'f'))) {
        // Line breaks or tabs would break the record files; the limit counts CP932 bytes.
        const qsizetype bytes = Cp932Length(t);
        // A length of -1 fails even without a limit, so text CP932 cannot store is refused. Under
        // "3s" one full-width kana and one ASCII letter fit, being 2 + 1 bytes.
        return !HasControlChar(t) && bytes >= 0 && (lim == 0 || bytes <= lim);
    }
    // The sign of a number does not count toward its width, as in the number fields.
    if (lim > 0 && t.size() - (t.startsWith(u'-') ? 1 : 0) > lim)
        return false;
    const bool isInt = fmt.endsWith(u'd');
    bool point = false;
    // A lone "-" or "." passes where the format allows the sign or the point, because the text is
    // also checked while it is half typed.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= u'0' && ch <= u'9')
            continue;
        if (ch == u'-' && i == 0 && !fmt.startsWith(u'+'))
            continue;
        if (ch == u'.' && !point && !isInt) {
            point = true;
            continue;
        }
        return false;
    }
    if (isInt)
        return true;
    const qsizetype dot = fmt.indexOf(u'.');
    const qsizetype tdot = t.indexOf(u'.');
    if (dot >= 0 && tdot >= 0) {
        const int decimals = text::ParseInt(fmt.mid(dot + 1).toStdString());
        // With two decimals allowed, "1.25" passes (4 - 1 - 1 = 2) and "1.255" is refused with 3.
        // A format without a point sets no bound on the decimals.
        if (t.size() - tdot - 1 > decimals)
            return false;
    }
    return true;
}

bool CGridEdit::FitsLimit(const QString& candidate) const
{
    // Checks length only, not which characters a number may hold; TypeCharacter does that
    // separately. "-123" fits a limit of 3.
    if (letter == u's') {
        const qsizetype bytes = Cp932Length(candidate);
        return bytes >= 0 && (limit == 0 || bytes <= limit);
    }
    return limit == 0 || candidate.size() - (candidate.startsWith(u'-') ? 1 : 0) <= limit;
}

void CGridEdit::PasteChecked(QClipboard::Mode mode)
{
    PasteText(QGuiApplication::clipboard()->text(mode));
}

void CGridEdit::PasteText(const QString& pasted)
{
    const ui::PastedValue value = ui::pastedValue(pasted);
    if (value.several) {
        emit refused(ui::kRefusedSeveral);
        return;
    }
    // The mapping comes before the check, so the length is measured on the text that will really
    // be inserted.
    const QString clip = AsStored(letter == u's' ? value.text : ui::withoutPlusSign(value.text));
    // Leaving here keeps the selection, which inserting an empty text would delete.
    if (clip.isEmpty())
        return;
    // Read before the insertion, which drops the selection and moves the caret.
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    if (!IsAcceptableText(GetTextAfterTyping(clip))) {
        // signalled as a refused key is
        if (letter == u's')
            return emit refused(nullptr);
        // The signal carries a bare pointer, so the string lives in a member and stays valid until
        // the next refused paste.
        refusal = ui::refusalOf(clip, ui::pasteRefusal(clip));
        emit refused(refusal.c_str());
        return;
    }
    insert(clip);   // as typing does, so that undo takes it back
    setSelection(start, int(clip.size()));
    // CGridEditor::Store writes back only a modified edit, so the flag must be on after a paste.
    setModified(true);
}

bool CGridEdit::TypeCharacter(const QString& ch)
{
    // Control characters are swallowed without a refusal signal.
    if (HasControlChar(ch))
        return true;
    // Returns true so that "condition && refuse()" both signals the refusal and reports the key as
    // dealt with; when the condition is false, the key is left to QLineEdit.
    const auto refuse = [this] {
        emit refused(nullptr);
        return true;
    };
    if (ch.size() != 1)   // a character beyond the basic plane: never a digit, rarely in CP932
        return (letter != u's' || !FitsLimit(GetTextAfterTyping(ch))) && refuse();
    const QChar c = ch[0];
    if (c == u'-' && letter != u's' && format.startsWith(u'+'))
        return refuse();   // "+" formats take no negative number, not even into an empty edit
    if (c == u'-' && letter != u's' && !text().isEmpty()) {
        const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
        // A second minus is refused unless the selection starts at the first one and so replaces
        // it.
        if (text().startsWith(u'-') && !(selStart == 0 && hasSelectedText()))
            return refuse();
        // A minus typed anywhere makes the number negative.
        const QString left = text().left(selStart);
        const QString right = text().mid(selStart + (hasSelectedText() ? selectedText().size() : 0));
        // With "23" selected in "1234" the parts are "1" and "4", so the text becomes "-14" and
        // the caret lands at 2, after the "1".
        const QString candidate = u'-' + left + right;
        if (limit != 0 && limit < candidate.size() - 1)
            return refuse();
        setText(candidate);
        // setText clears the modified flag, so it is set again afterwards.
        setModified(true);
        setCursorPosition(selStart + 1);
        return true;
    }
    // A minus gets this far only in an empty edit whose format has no "+"; the branches above have
    // dealt with the others.
    if (letter == u'd' && !(c >= u'0' && c <= u'9') && c != u'-')
        return refuse();
    // Real numbers need the full check, since a digit may be one decimal too many and a point may
    // be the second.
    if (letter == u'f' && !IsAcceptableText(GetTextAfterTyping(ch)))
        return refuse();
    return !FitsLimit(GetTextAfterTyping(ch)) && refuse();   // false: default handling inserts it
}

bool CGridEdit::event(QEvent* e)
{
    // Tab belongs to the grid, not to the dialog's focus chain.
    if (e->type() == QEvent::KeyPress) {
        // QWidget::event would use Tab to move the focus before keyPressEvent saw it. Tab with
        // Ctrl keeps its default handling.
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !(k->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CGridEdit::keyPressEvent(QKeyEvent* e)
{
    emit used();
    // Sent before the text changes, so that the editor's typed flag is already set when textEdited
    // arrives.
    if (!e->text().isEmpty())
        emit typing();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F2:
        emit gridKey(e);
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            emit gridKey(e);
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (ctrl) {
            emit gridKey(e);
            return;
        }
        if (shift)
            break;
        // QLineEdit acts first and the two states are compared. An arrow that only drops a
        // selection counts as a move, so it stays in this cell.
        const int pos = cursorPosition();
        const bool sel = hasSelectedText();
        QLineEdit::keyPressEvent(e);
        if (pos == cursorPosition() && sel == hasSelectedText())
            emit gridKey(e);   // already at that end of the text: on to the next cell
        return;
    }
    case Qt::Key_Delete:
        // After the signal the key still goes to QLineEdit below, which deletes the text.
        emit deletePressed();
        break;
    default:
        break;
    }
    // Caught here because QLineEdit's own paste would skip the format check.
    if (e->matches(QKeySequence::Paste)) {
        PasteChecked();
        return;
    }
    if (ui::isUnboundModifiedKey(e)) {
        emit refused(ui::kRefusedKey);
        return;
    }
    // These keys insert no new characters, so they bypass TypeCharacter.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::SelectAll) || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString typedText = AsStored(e->text());
    if (!typedText.isEmpty() && !ctrl && TypeCharacter(typedText))
        return;   // refused or handled
    // QLineEdit inserts the text the event carries, so a mapped character needs an event of its
    // own.
    if (typedText != e->text()) {
        QKeyEvent stored(e->type(), e->key(), e->modifiers(), typedText, e->isAutoRepeat(), e->count());
        QLineEdit::keyPressEvent(&stored);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void CGridEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Committed text obeys the same limit as typed text.
    const QString commit = AsStored(e->commitString());
    // Number cells refuse all committed text. The preedit part is still passed on without the
    // commit, so QLineEdit's composition state stays in step with the input method.
    if (!commit.isEmpty() && (letter != u's' || !IsAcceptableText(GetTextAfterTyping(commit)))) {
        emit refused(nullptr);
        QInputMethodEvent rest(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&rest);
        return;
    }
    if (!commit.isEmpty())
        emit typing();
    if (commit != e->commitString()) {
        QInputMethodEvent stored(e->preeditString(), e->attributes());
        // The replacement range goes along, so the mapped text replaces the same characters the
        // original would have.
        stored.setCommitString(commit, e->replacementStart(), e->replacementLength());
        QLineEdit::inputMethodEvent(&stored);
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

void CGridEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    raise();
    show();
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    emit focusGained();
}

void CGridEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // CGridEditor hides the edit on focusLost, so without this test opening the context menu would
    // take the edit away.
    if (e->reason() != Qt::PopupFocusReason)
        emit focusLost();
}

void CGridEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu's paste goes through PasteChecked as the key does.
    ui::popupEditMenu(this, e, [this] { PasteChecked(); });
}

void CGridEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton)
        return;   // the selection is pasted on the release, through the format check
    QLineEdit::mousePressEvent(e);
}

void CGridEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (!ui::middleClickPaste(this, e, [this] { PasteChecked(QClipboard::Selection); }))
        QLineEdit::mouseReleaseEvent(e);
}
