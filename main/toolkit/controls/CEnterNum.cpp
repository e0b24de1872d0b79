/*
 * Implements a line edit for one int or double whose printf-style format sets both the display and
 * the limits on typing. A set-up call stores the format, bounds and text; typed characters then
 * pass through TypeChar and pasted or dropped text through PasteText. valueText mirrors the shown
 * text and is what the limits and range checks read, so it is brought up to date after each edit.
 * On Tab or Enter the range is checked in event(), on other ways of leaving in focusOutEvent, and
 * leaveReason tells the second which case applies. A non-empty caption switches these checks on.
 */
#include "main/toolkit/controls/CEnterNum.h"

#include "main/toolkit/controls/CTimerStatus.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/CtrlId.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/EditInput.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WindowMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Slack at both ends of a double range, so that a bound carrying rounding error, such as
// 0.7999999999999999, still admits a typed 0.8.
constexpr double kRangeTol = 1e-10;

std::string Bytes(const QString& s) { return s.toStdString(); }

// A format with a width pads on the left: 1.5 through "%8.2f" gives four blanks and "1.50", and
// the field shows just "1.50".
QString StripLeadingBlanks(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    return QString::fromStdString(first == std::string::npos ? std::string() : s.substr(first));
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

} // namespace

CEnterNum::CEnterNum(QWidget* parent) : QLineEdit(parent)
{
    // A numeric field never composes text; a drop is a paste, through the same filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    ui::acceptTextDrops(this, [this](const QString& t) { PasteText(t); });
    ui::selectAllOnFocusClick(this);
    inputEnabled = isEnabled();
    connect(this, &QLineEdit::textChanged, this, &CEnterNum::UpdateColors);
}

// Derives the typing limits from the format, which must begin with its percent sign because the
// first character is skipped. "%8.2f" gives fieldWidth 8 and decimals 2, and "%5d" gives
// fieldWidth 5. A fieldWidth of 99 marks a format without a width, and FinishSetUp leaves it
// alone.
bool CEnterNum::ParseFormat(int newMode, const char* fmt)
{
    mode = newMode;
    format = QString::fromLatin1(fmt ? fmt : "");
    const bool isInt = newMode == 1;
    if (!format.contains(isInt ? u'd' : u'f') || !format.contains(u'%')) {
        msg::Show(isInt ? "format error (int)" : "format error (double)");
        return false;
    }
    const std::string f = Bytes(format);
    const std::string afterPercent = f.substr(1);
    if (isInt) {
        fieldWidth = f.size() == 2 ? 99 : text::ParseInt(afterPercent);
        decimals = 0;
        return true;
    }
    // Short formats such as "%.2f" take this branch: up to 10 decimals can be typed, and the
    // format rounds them when the field is left.
    if (f.size() < 5) {
        fieldWidth = 99;
        decimals = 10;
        return true;
    }
    // The number after the percent sign is read as 8.2 for "%8.2f"; the cast drops the fraction
    // and leaves the width.
    fieldWidth = static_cast<int>(text::ParseDouble(afterPercent));
    const auto point = f.find('.');
    decimals = point == std::string::npos ? 0 : text::ParseInt(f.substr(point + 1));
    return true;
}

QString CEnterNum::FormatValue(double value) const
{
    return StripLeadingBlanks(text::FormatC(Bytes(format).c_str(), value));
}

QString CEnterNum::FormatValue(int value) const
{
    return StripLeadingBlanks(text::FormatC(Bytes(format).c_str(), value));
}

bool CEnterNum::BeginSetUp(int newMode, const char* fmt, const QString& lbl, const QString* cap, bool clears)
{
    label = lbl;
    // A null cap keeps the caption the field already has, and with it the choice of whether
    // leaving checks the range.
    if (cap)
        caption = *cap;
    deleteClears = clears;
    return ParseFormat(newMode, fmt);
}

// Needs mode, decimals and the bounds in place. With "%4.1f" and a maximum of 1000 the bound
// prints as "1000.0", so fieldWidth grows from 4 to 6.
void CEnterNum::FinishSetUp(const QString& formatted)
{
    // Both ends of the range can be typed, whatever width the shown format gives (the sign is
    // typed on top of the width).
    if (fieldWidth != 99)
        for (const double end : {mode == 1 ? double(intMin) : dblMin, mode == 1 ? double(intMax) : dblMax})
            fieldWidth = std::max(fieldWidth, int(text::FormatFixed(std::fabs(end), decimals).size()));
    valueText = formatted;
    setText(valueText);
    UpdateHelpText();
}

void CEnterNum::SetUpInt(int value, const char* fmt, int min, int max, const QString& lbl,
                         const QString* cap, bool clears)
{
    if (!BeginSetUp(1, fmt, lbl, cap, clears))
        return;
    // The bounds go in between the two set-up steps because FinishSetUp uses them for the width
    // and the help text. After a format error neither the bounds nor the shown text change.
    intMin = min;
    intMax = max;
    FinishSetUp(FormatValue(value));
    Give(value, valueText);
}

void CEnterNum::SetUpDouble(double value, const char* fmt, double min, double max,
                            const QString& lbl, const QString* cap, bool clears)
{
    if (!BeginSetUp(2, fmt, lbl, cap, clears))
        return;
    dblMin = min;
    dblMax = max;
    FinishSetUp(FormatValue(value));
    Give(value, valueText);
}

// Remembers the full value next to the text it was shown as, so that GivenValue can return it
// without the rounding of the format.
void CEnterNum::Give(double value, const QString& shown)
{
    given = value;
    givenText = shown;
}

// As long as the shown text is the one made from the given value, that value comes back unrounded:
// 1.23456 shown as "1.23" yields 1.23456, where GetDouble yields 1.23. Any other text gives no
// value, and the caller has to read the field.
std::optional<double> CEnterNum::GivenValue() const
{
    if (!given || text() != givenText)
        return std::nullopt;
    return given;
}

void CEnterNum::StoreText(const QString& t, bool show)
{
    // An unchanged text is not set again, since setText would clear the selection and the undo
    // history.
    if (t == valueText)
        return;
    valueText = t;
    if (show)
        setText(valueText);
}

void CEnterNum::SetInt(int value, bool show)
{
    StoreText(FormatValue(value), show);
    Give(value, FormatValue(value));
}

void CEnterNum::SetDouble(double value, bool show)
{
    StoreText(FormatValue(value), show);
    Give(value, FormatValue(value));
}

// Reads what the field shows, so a value stored with show = false does not count here, and
// valueText is overwritten by the shown text.
int CEnterNum::GetInt()
{
    valueText = text();
    return text::ParseInt(Bytes(valueText));
}

double CEnterNum::GetDouble()
{
    valueText = text();
    return text::ParseDouble(Bytes(valueText));
}

// Works apart from the widget's own enabled state: the field can stay enabled for Qt and still
// refuse focus and mouse input. The previous setting is returned so that a caller can restore it.
bool CEnterNum::EnableInput(bool enable)
{
    const bool previous = inputEnabled;
    inputEnabled = enable;
    setFocusPolicy(enable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(enable ? Qt::IBeamCursor : Qt::ArrowCursor);
    UpdateColors();
    return previous;
}

void CEnterNum::UpdateHelpText()
{
    if (label.isEmpty() || mode == 0)
        return;
    // The sentence prints both bounds through the format, blanks of its fieldWidth included.
    const std::string f = Bytes(format);
    const QString lo = mode == 1 ? QString::fromStdString(text::FormatC(f.c_str(), intMin))
                                 : QString::fromStdString(text::FormatC(f.c_str(), dblMin));
    const QString hi = mode == 1 ? QString::fromStdString(text::FormatC(f.c_str(), intMax))
                                 : QString::fromStdString(text::FormatC(f.c_str(), dblMax));
    SetHelpText(label + lo + QStringLiteral("～") + hi + QStringLiteral("の範囲で入力してください。"));
}

bool CEnterNum::IsInRangeInt(int value, int min, int max) const
{
    return min <= value && value <= max;
}

bool CEnterNum::IsInRangeDouble(double value, double min, double max) const
{
    return min - kRangeTol <= value && value <= max + kRangeTol;
}

// Judges valueText, which PasteText fills with a candidate before it is shown; IsTextOutOfRange
// judges the shown text instead and does not flag a field closed to input.
bool CEnterNum::IsValueInRange() const
{
    if (mode == 1)
        return IsInRangeInt(text::ParseInt(Bytes(valueText)), intMin, intMax);
    if (mode == 2)
        return IsInRangeDouble(text::ParseDouble(Bytes(valueText)), dblMin, dblMax);
    return true;
}

bool CEnterNum::IsTextOutOfRange() const
{
    if (!inputEnabled)
        return false;
    if (mode == 1)
        return !IsInRangeInt(text::ParseInt(Bytes(text())), intMin, intMax);
    if (mode == 2)
        return !IsInRangeDouble(text::ParseDouble(Bytes(text())), dblMin, dblMax);
    return false;
}

// A null cap makes this a silent test. Otherwise the message is the help text, or the string
// stored under the control's id when that is empty.
bool CEnterNum::Validate(const QString* cap)
{
    if (IsValueInRange())
        return true;
    if (cap) {
        QString message = GetHelpText().value_or(QString());
        if (message.isEmpty())
            message = ui::loadString(ui::ctrlIdOf(this));
        msg::Show(message.toStdString(), cap->toStdString());
    }
    return false;
}

// Gives the longest text allowed once c is inserted, or -1 to refuse c outright. The position of
// the point comes from valueText and the caret from the widget, so both must describe the same
// text. atLimit tells TypeChar not to add room for a sign.
int CEnterNum::CalcTextLimit(QChar c, int minusPos, bool* atLimit) const
{
    if (decimals == 0)
        return fieldWidth;
    const int p = valueText.indexOf(u'.');
    // Without a point, digits must leave room for it and the decimals: with "%6.2f" digits stop at
    // 3 characters, while the point itself may go up to 6.
    if (p < 0)
        return c == u'.' ? fieldWidth : fieldWidth - decimals - 1;
    const auto [s, e] = ui::editSpan(this);
    if (c == u'.') {
        if (s == e)
            return -1;
        // A second point is accepted where the selection covers the existing one, because the
        // insertion replaces it.
        return (s <= p && p < e) ? fieldWidth - 1 : -1;
    }
    if (s > p) {
        // Takes the smaller of fieldWidth and the length with all decimals filled. For "12.34"
        // under "%6.2f" that is 2 + 1 + 2 = 5, so a further decimal is refused although the width
        // would allow 6.
        if (decimals < fieldWidth - p) {
            *atLimit = true;
            return p + 1 + decimals;
        }
        return fieldWidth;
    }
    // Caret at or before the point: the sign does not count as an integer digit.
    const int intDigits = minusPos >= 0 ? p - 1 : p;
    const int length = minusPos >= 0 ? valueText.size() - 1 : valueText.size();
    // With the integer part full, the present length becomes the limit. In "123.4" under "%6.2f" a
    // digit can replace a selected one (5 - 1 + 1 = 5) but not be added.
    if (intDigits >= fieldWidth - decimals - 1) {
        *atLimit = true;
        return length;
    }
    return fieldWidth;
}

// Applies the typing rules to one character and inserts it or reports a refusal. The range is not
// tested here, since a number being typed may pass through values outside it, as 1 on the way to
// 15 with a minimum of 10.
void CEnterNum::TypeChar(QChar c)
{
    const int minusPos = valueText.indexOf(u'-');
    bool atLimit = false;
    int allow = CalcTextLimit(c, minusPos, &atLimit);
    if (allow < 0)
        return Refuse();
    const int selStart = ui::editSpan(this).start;
    if (minusPos >= 0) {
        // Nothing may go in front of an existing sign, unless a selection starting there replaces
        // it.
        if (selStart == 0 && !hasSelectedText())
            return Refuse();
        if (c == u'-' && selStart != 0)
            return Refuse();
        // The plain limits leave the sign out, so a negative text gets one character more: "-123"
        // fits a digit limit of 3. The limit on decimals is counted from the point's position,
        // which already includes the sign.
        if (!atLimit)
            ++allow;
    }
    if (c == u'-') {
        // (said, not dropped in silence: the digits typed next would read as a positive value)
        if (!(dblMin < 0 || intMin < 0))
            return Refuse(ui::kRefusedMinus);
        // The sign being typed does not use up a digit's place: "123.45" at its limit of 6 may
        // become "-123.45" with 7.
        ++allow;
    }
    const bool passes = IsDigit(c) || (c == u'.' && decimals > 0) || (c == u'-' && selStart == 0);
    if (!passes)
        return Refuse();
    // The allowance limits insertions only; a longer text already shown is left as it is.
    if (text().size() - selectedText().size() + 1 > allow)
        return Refuse();
    insert(QString(c));
    // The next character of the same key event or commit is measured against valueText, so it has
    // to follow each insertion.
    valueText = text();
    UpdateColors();
}

void CEnterNum::Refuse(const char* reason) { CTimerStatus::ShowRefusal(this, reason); }

// Checks a whole text against the limits that typing applies step by step. Under "%6.2f", "12.34",
// ".5" and "5." pass, while "1234" has too many integer digits. Blanks and exponents fail because
// scanning must reach the end of the text.
bool CEnterNum::IsNumberText(const QString& t) const
{
    int i = 0;
    if (i < t.size() && t[i] == u'-') {
        if (!(dblMin < 0 || intMin < 0))
            return false;
        ++i;
    }
    int intDigits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        ++intDigits;
        ++i;
    }
    int decDigits = 0;
    if (i < t.size() && t[i] == u'.') {
        if (decimals == 0)
            return false;
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            ++decDigits;
            ++i;
        }
    }
    // At least one digit is required, so an empty text, "-" and "." are rejected.
    if (i != t.size() || intDigits + decDigits == 0)
        return false;
    if (decimals == 0)
        return intDigits <= fieldWidth;
    return decDigits <= decimals && intDigits <= fieldWidth - decimals - 1;
}

void CEnterNum::Paste(QClipboard::Mode mode)
{
    PasteText(QGuiApplication::clipboard()->text(mode));
}

// Accepts the pasted text as a whole or leaves the field as it was, unlike typing, which filters
// character by character.
void CEnterNum::PasteText(const QString& pasted)
{
    const ui::PastedValue value = ui::pastedValue(pasted);
    if (value.several)
        return Refuse(ui::kRefusedSeveral);
    const QString clip = ui::withoutPlusSign(value.text);
    if (clip.isEmpty())
        return;
    const int s = ui::editSpan(this).start;
    // The checks look at the complete text after the insertion: pasting "5" behind "12" is judged
    // as 125 and refused with a maximum of 100. The start position is taken beforehand because
    // insert() moves the caret.
    const QString candidate = ui::textWithInsert(this, clip);
    // The pasted number must be one that could have been typed, and within the range.
    if (!IsNumberText(candidate))
        return Refuse(ui::refusalOf(clip, ui::pasteRefusal(clip)).c_str());
    // IsValueInRange reads valueText, so the candidate is put there for the test and the old text
    // is restored on refusal.
    const QString saved = valueText;
    valueText = candidate;
    if (!IsValueInRange()) {
        valueText = saved;
        return Refuse(ui::refusalOf(clip, ui::kRefusedValue).c_str());
    }
    insert(clip);   // as typing does, so that undo takes it back
    valueText = text();
    setSelection(s, int(clip.size()));
    setModified(true);
}

// Tab must be caught here because Qt uses it for changing focus before keyPressEvent is reached.
// leaveReason is 0 while a key is being handled, 2 once Tab or Enter may leave, and 1 otherwise; a
// focusOutEvent raised during the call reads it.
bool CEnterNum::event(QEvent* e)
{
    if (e->type() != QEvent::KeyPress) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)
            leaveReason = 1;
        return QLineEdit::event(e);
    }
    auto* k = static_cast<QKeyEvent*>(e);
    leaveReason = 0;
    bool handled = false;
    bool result = false;
    if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || ui::isEnterKey(k)) {
        // A failed check swallows the key, so the focus stays in the field. Without a caption the
        // key passes unchecked.
        if (!caption.isEmpty() && !Validate(&caption)) {
            handled = true;
            result = true;
        } else {
            leaveReason = 2;
            if (ui::isEnterKey(k)) {
                ui::enterAsTab(this, k);
                handled = true;
                result = true;
            }
        }
    } else if (k->key() == Qt::Key_Escape) {
        ui::cancelDialog(this);
        handled = true;
        result = true;
    }
    if (!handled)
        result = QLineEdit::event(e);
    // Back to the resting value, so that a later loss of focus by mouse or by program is checked
    // in focusOutEvent.
    leaveReason = 1;
    return result;
}

void CEnterNum::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (ui::isUnboundModifiedKey(e))
        return Refuse(ui::kRefusedKey);
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
        if (deleteClears) {
            valueText.clear();
            setText(QString());
            UpdateColors();
            // setText has reset the modified flag, although clearing the field is an edit by the
            // user.
            setModified(true);
            return;
        }
        QLineEdit::keyPressEvent(e);
        // The base class has edited the text itself, so valueText must be read back before the
        // next character is measured.
        valueText = text();
        UpdateColors();
        return;
    }
    if (!ui::isTypedText(e)) {
        // Backspace, caret moves and the other clipboard shortcuts keep their usual meaning.
        QLineEdit::keyPressEvent(e);
        valueText = text();
        UpdateColors();
        return;
    }
    // A key event can carry several characters; each is accepted or refused by itself.
    for (QChar c : e->text())
        TypeChar(c);
}

void CEnterNum::inputMethodEvent(QInputMethodEvent* e)
{
    // Committed text (should an input method still send some) obeys the typing rules.
    for (QChar c : e->commitString())
        TypeChar(c);
    e->accept();
}

void CEnterNum::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    // With everything selected, the first typed character replaces the old value.
    selectAll();
}

// Reformats the text first and checks it afterwards, so Validate judges the value in the form it
// is shown. Leaving by Tab or Enter was already checked in event() and is not checked again.
void CEnterNum::focusOutEvent(QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason) {
        // A context menu or list opened over the field: the field is not being left.
        QLineEdit::focusOutEvent(e);
        return;
    }
    if (valueText != text())
        valueText = text();
    QLineEdit::focusOutEvent(e);

    // Brings the typed text into the display format: "1.5" under "%6.2f" becomes "1.50".
    if (mode == 2)
        valueText = FormatValue(text::ParseDouble(Bytes(valueText)));
    else if (mode == 1)
        valueText = FormatValue(text::ParseInt(Bytes(valueText)));
    setText(valueText);

    if (!ui::leavesToControl(e)) {
        selectAll();
        return;
    }
    QWidget* newFocus = QApplication::focusWidget();
    if (caption.isEmpty()) {
        if (leaveNotify)
            PostEnterLeave(newFocus);
        return;
    }
    const int newId = ui::ctrlIdOf(newFocus) & 0xFFFF;
    // Cancel is left out so that a dialog can be abandoned with a wrong value in the field. A
    // target without an id, or one not found in this window, is not held back either.
    const bool toControl = newId != 0 && newId != ui::IDCANCEL && HasCtrlId(newId);
    if (leaveReason == 1 && toControl && !Validate(&caption)) {
        QPointer<CEnterNum> self(this);
        // The focus change is still under way here, so taking the focus back is posted for later.
        // The QPointer covers the field being destroyed before that call runs.
        ui::postCall(this, [self] {
            if (self)
                self->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    if (leaveReason != 0 && toControl && leaveNotify)
        PostEnterLeave(newFocus);
}

// The ids are read now, while the new focus is known, and the signal goes out in a posted call
// after the focus change, so that a receiver may move the focus itself.
void CEnterNum::PostEnterLeave(QWidget* newFocus)
{
    const int id = ui::ctrlIdOf(this);
    const int newId = ui::ctrlIdOf(newFocus) & 0xFFFF;
    ui::postCall(this, [this, id, newId] { emit EnterLeave(id, newId); });
}

bool CEnterNum::HasCtrlId(int id) const
{
    // Any control of the same window, pages included.
    return ui::dlgItem(window(), id) != nullptr;
}

void CEnterNum::mousePressEvent(QMouseEvent* e)
{
    // EnableInput(false) leaves the widget enabled for Qt, so mouse events still arrive and have
    // to be dropped here.
    if (!inputEnabled)
        return;
    if (e->button() == Qt::MiddleButton)
        return; // the selection is pasted on the release, through the filter
    QLineEdit::mousePressEvent(e);
}

void CEnterNum::mouseReleaseEvent(QMouseEvent* e)
{
    if (!inputEnabled)
        return;
    if (!ui::middleClickPaste(this, e, [this] { Paste(QClipboard::Selection); }))
        QLineEdit::mouseReleaseEvent(e);
}

void CEnterNum::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!inputEnabled)
        return;
    QLineEdit::mouseDoubleClickEvent(e);
}

void CEnterNum::contextMenuEvent(QContextMenuEvent* e)
{
    if (!inputEnabled)
        return;
    // The menu's paste action is given Paste(), so it passes the same checks as the keyboard
    // shortcut.
    ui::popupEditMenu(this, e, [this] { Paste(); });
}

void CEnterNum::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // A change of the widget's enabled state overrides what an earlier EnableInput call had set.
    if (e->type() == QEvent::EnabledChange)
        EnableInput(isEnabled());
}

void CEnterNum::UpdateColors()
{
    // Only the enabled look changes; a disabled window keeps the style's own colours.
    QPalette pal = palette();
    // The normal colours come from the application palette, because the field's own palette may
    // still hold the red set by an earlier call.
    const QPalette base = QApplication::palette(this);
    const QColor back = base.color(inputEnabled ? QPalette::Base : QPalette::Button);
    const QColor textColor = IsShownOutOfRange() ? QColor(255, 0, 0) : base.color(QPalette::Text);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, textColor);
    }
    setPalette(pal);
}
