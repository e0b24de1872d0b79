/*
 * Keeps a one-line text within a byte limit by checking each insertion before it reaches the edit.
 * Typed keys and input method commits go through InsertChecked, while clipboard, middle-click,
 * menu and dropped text go through PasteText; both take the whole insertion or refuse it.
 * fieldText mirrors the screen and is refreshed after edits and on focus loss, and GetText cuts it
 * to the limit for callers. SetUp has to run first, because the limit is 0 until then.
 */
#include "main/toolkit/controls/CEnterString.h"

#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/EditInput.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Line breaks and other control characters never belong in a one-line field.
QString WithoutControls(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    return out;
}

} // namespace

CEnterString::CEnterString(QWidget* parent) : QLineEdit(parent)
{
    // A drop is a paste, through the same check.
    ui::acceptTextDrops(this, [this](const QString& t) { PasteText(t); });
    ui::selectAllOnFocusClick(this);
}

void CEnterString::SetUp(const QString& t, const char* format, const QString& lbl, bool half)
{
    label = lbl;
    fieldText = t;
    halfWidth = half;
    const std::string f = format ? format : "";
    const auto percent = f.find('%');
    // The digits after the percent sign are the limit, so "%12s" gives 12. A null format or one
    // without a percent sign gives 0, and then no text fits.
    maxLen = percent == std::string::npos ? 0 : text::ParseInt(f.substr(percent + 1));
    setAttribute(Qt::WA_InputMethodEnabled, UsesInputMethod());
    // setText skips the length check, so an initial text that is too long is shown whole and is
    // cut only when GetText reads it.
    setText(fieldText);
    UpdateHelpText();
}

QString CEnterString::GetString()
{
    fieldText = QLineEdit::text();
    return GetText();
}

QString CEnterString::GetText() const
{
    const auto bytes = text::ToCp932(fieldText.toStdString());
    // Text that CP932 cannot hold comes back uncut. Otherwise the cut respects characters: three
    // two-byte characters under a limit of 5 come back as two, 4 bytes.
    if (!bytes || static_cast<int>(bytes->size()) <= maxLen)
        return fieldText;
    const std::string cut = bytes->substr(0, text::CutLength(*bytes, static_cast<std::size_t>(maxLen)));
    return QString::fromStdString(text::ToUtf8(cut).value_or(std::string()));
}

std::string CEnterString::GetCp932()
{
    // Text that cannot be converted yields an empty string.
    return text::ToCp932(GetString().toStdString()).value_or(std::string());
}

void CEnterString::UpdateHelpText()
{
    if (label.isEmpty())
        return;
    const QString sentence = QString::fromStdString(text::FormatC(" %d 文字以内で入力してください。", maxLen));
    SetHelpText(label + GetHelpText().value_or(QString()) + sentence);
}

bool CEnterString::Fits(const QString& inserted) const
{
    // The check is on the whole text as it would stand after the insertion: with limit 4, "abc"
    // plus a two-byte character makes 5 and is refused.
    const QString candidate = ui::textWithInsert(this, inserted);
    // A character CP932 cannot hold could not be stored at all.
    const auto bytes = text::ToCp932(candidate.toStdString());
    return bytes && static_cast<int>(bytes->size()) <= maxLen;
}

namespace {

// What the field shows is what a saved file will give back.
QString ReadBack(const QString& s)
{
    return QString::fromStdString(text::AsReadBack(s.toStdString()));
}

} // namespace

void CEnterString::InsertChecked(const QString& typed)
{
    // Input method events without a commit arrive here empty while the user is still composing;
    // they must not signal a refusal.
    if (typed.isEmpty())
        return;
    // Past the length, or a character a saved file could not give back: signalled as the
    // numeric fields signal a refused key.
    const QString inserted = ReadBack(typed);
    if (inserted.isEmpty() || !Fits(inserted))
        return CTimerStatus::ShowRefusal(this);
    insert(inserted);
    fieldText = QLineEdit::text();
}

void CEnterString::Paste(QClipboard::Mode mode)
{
    PasteText(QGuiApplication::clipboard()->text(mode));
}

void CEnterString::PasteText(const QString& raw)
{
    if (raw.isEmpty())
        return;
    // Control characters go first, so a copied line with its line break can still be pasted; a
    // text of nothing else is refused.
    const QString clip = ReadBack(WithoutControls(raw));
    if (clip.isEmpty() || !Fits(clip))
        return CTimerStatus::ShowRefusal(this);
    // The start is taken before insert moves the cursor; it is needed afterwards to select the
    // pasted text.
    const int s = ui::editSpan(this).start;
    insert(clip);
    fieldText = QLineEdit::text();
    setSelection(s, clip.size());
    setModified(true);
}

bool CEnterString::event(QEvent* e)
{
    // Enter and Esc are caught here, before QLineEdit gets to handle them in keyPressEvent.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ui::enterAsTab(this, k))
            return true;
        if (k->key() == Qt::Key_Escape) {
            ui::cancelDialog(this);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CEnterString::keyPressEvent(QKeyEvent* e)
{
    // Paste is handled first, since QLineEdit's own paste would bypass the length check.
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (ui::isUnboundModifiedKey(e))
        return CTimerStatus::ShowRefusal(this, ui::kRefusedKey);
    if (ui::isTypedText(e)) {
        InsertChecked(e->text());
        return;
    }
    // Keys that insert no text, such as cursor movement and deletion, keep their standard
    // behaviour; they may still change the text, hence the refresh.
    QLineEdit::keyPressEvent(e);
    fieldText = QLineEdit::text();
}

void CEnterString::inputMethodEvent(QInputMethodEvent* e)
{
    // Pre-edit display is the input method's; only the committed text is checked and inserted.
    const QString commit = e->commitString();
    // The copy carries no commit string, so QLineEdit cannot insert the committed text itself,
    // unchecked.
    QInputMethodEvent preeditOnly(e->preeditString(), e->attributes());
    QLineEdit::inputMethodEvent(&preeditOnly);
    InsertChecked(WithoutControls(commit));
    e->accept();
}

void CEnterString::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    setAttribute(Qt::WA_InputMethodEnabled, UsesInputMethod());
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    selectAll();
}

void CEnterString::focusOutEvent(QFocusEvent* e)
{
    fieldText = QLineEdit::text();
    QLineEdit::focusOutEvent(e);
    // A popup such as the context menu takes the focus only for a while, so the selection is left
    // alone and no EnterLeave is sent.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    if (!ui::leavesToControl(e)) {
        selectAll();
        return;
    }
    // Both ids are read now, because the focus may have moved again by the time the queued signal
    // is emitted. The mask keeps the low 16 bits, so -1 would arrive as 65535.
    QWidget* newFocus = QApplication::focusWidget();
    const int id = ui::ctrlIdOf(this);
    const int newId = ui::ctrlIdOf(newFocus) & 0xFFFF;
    ui::postCall(this, [this, id, newId] { emit EnterLeave(id, newId); });
}

void CEnterString::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::MiddleButton)
        return; // the selection is pasted on the release, through the length check
    QLineEdit::mousePressEvent(e);
}

void CEnterString::mouseReleaseEvent(QMouseEvent* e)
{
    if (!ui::middleClickPaste(this, e, [this] { Paste(QClipboard::Selection); }))
        QLineEdit::mouseReleaseEvent(e);
}

void CEnterString::contextMenuEvent(QContextMenuEvent* e)
{
    ui::popupEditMenu(this, e, [this] { Paste(); });
}
