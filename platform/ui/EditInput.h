#pragma once
// Input plumbing shared by the filtered line edits: every way text gets in (keys, input-method
// commits, the paste shortcut, the context menu's Paste, middle-click paste, drops) must pass
// through the edit's own filter, so these helpers route the menu and tell typed text apart.
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>

#include <functional>
#include <string>

class QAction;
class QMenu;

namespace ui {

// Selection of e as [start, end); both at the caret when nothing is selected.
struct EditSpan {
    int start = 0;
    int end = 0;
};
EditSpan editSpan(const QLineEdit* e);

// The edit's text with its selection replaced by inserted.
QString textWithInsert(const QLineEdit* e, const QString& inserted);

// A pasted or dropped text taken as one value, as it comes from a spreadsheet's cell: the white
// space around it (a line end, a tab) dropped. `several` when a tab or a line break is left
// inside: values of more than one cell, which no field takes in part.
struct PastedValue {
    QString text;
    bool several = false;
};
PastedValue pastedValue(const QString& clip);

// A pasted number without the plus sign in front of it ("+1.5" is 1.5, as a spreadsheet writes it).
QString withoutPlusSign(const QString& number);

// The status line's reasons for a paste a field did not take.
inline constexpr const char* kRefusedCharacters = "入力できない文字です。";
inline constexpr const char* kRefusedValue = "貼り付けできない値です。";
inline constexpr const char* kRefusedMinus = "負の値は入力できません。";
inline constexpr const char* kRefusedSeveral = "複数の値は貼り付けできません。";
// The reason for a pasted text `text` (one value) that a number field refused: its characters when
// one is no digit, sign or point, else the value.
const char* pasteRefusal(const QString& text);
// A refusal's reason that names the pasted or dropped value first: 「text」は reason.
std::string refusalOf(const QString& text, const char* reason);

// A drag of text over e is taken as a paste would be: the drop's text goes through paste (the
// edit's own checked paste) at the point of the drop, in place of the selection when dropped on it.
void acceptTextDrops(QLineEdit* e, std::function<void(const QString&)> paste);

// A key press that types text (no Ctrl, Alt or Meta, no control character).
bool isTypedText(const QKeyEvent* k);

// A character key held with Ctrl, Alt or Meta that no shortcut took (a mnemonic of the dialog takes
// its key before the field sees it) and that is none of the edit's own keys (copy, cut, undo, word
// moves …): the edit would put its letter into the text, or drop it unseen, so a field refuses it.
bool isUnboundModifiedKey(const QKeyEvent* k);

inline constexpr const char* kRefusedKey = "入力できないキーです。";

// The Paste action of a line edit's standard context menu (createStandardContextMenu), or null.
QAction* pasteAction(QMenu* menu);

// Pops up the standard edit menu with its Paste action running paste instead.
void popupEditMenu(QLineEdit* e, const QContextMenuEvent* event, std::function<void()> paste);

// A middle-button release pastes the selection where the window system keeps one, through paste
// (the edit's own filtered paste of that selection): over the edit's selected text, else at the
// click. True when the release was taken so.
bool middleClickPaste(QLineEdit* e, const QMouseEvent* m, const std::function<void()>& paste);

// Whether a focus-out means the field is being left for another control of the program; a popup
// (a context menu) over the field or a switch to another application does not.
bool leavesToControl(const QFocusEvent* e);

// The click that gives e the focus leaves its whole text selected, as Tab does, so typing replaces
// it; a click into e while it has the focus places the caret, and a double-click selects as usual.
void selectAllOnFocusClick(QLineEdit* e);

} // namespace ui
