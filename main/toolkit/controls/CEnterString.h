#pragma once
// Edit for a short free text with a maximum length in CP932 bytes (a Japanese character takes
// two). Typed, committed and pasted text alike is kept within the length; the status line gets a
// length sentence; Enter moves on as Tab, Esc cancels the dialog, and every focus loss emits
// EnterLeave. The click that gives the field the focus selects its text, as Tab does, so typing
// replaces it; a click into the field that has the focus places the caret.
#include "main/toolkit/controls/CStatusHelp.h"

#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include <string>

class CEnterString : public QLineEdit, public CStatusHelp {
    Q_OBJECT
public:
    explicit CEnterString(QWidget* parent = nullptr);

    // format "%<n>s" gives the maximum length n in bytes; halfWidth keeps the input method off.
    void SetUp(const QString& text, const char* format, const QString& label, bool halfWidth);
    // The text on screen, at most maxLen bytes (cut on a character boundary).
    QString GetString();
    QString GetText() const;
    // The same as CP932 bytes, ready for a record.
    std::string GetCp932();
    void UpdateHelpText();

    int MaxLen() const { return maxLen; }
    bool IsHalfWidth() const { return halfWidth; }

signals:
    // Queued when the focus left the field: own control id, id of the control gaining the focus.
    void EnterLeave(int id, int newFocusId);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool Fits(const QString& inserted) const;
    void InsertChecked(const QString& inserted);
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
    void PasteText(const QString& raw);
    bool UsesInputMethod() const { return maxLen != 1 && !halfWidth; }

    bool halfWidth = false;
    int maxLen = 0;
    QString fieldText;
    QString label;
};
