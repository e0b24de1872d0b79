#pragma once
#include <string>
// In-cell edit of the grid: filters what is typed or pasted by the cell's format, passes the
// navigation keys on to the grid and switches the input method off for numbers. It knows no grid:
// what happens to it goes out as signals.
#include <QClipboard>
#include <QLineEdit>

class CGridEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CGridEdit(QWidget* parent);

    // Stores the format and derives the character limit and the value type letter from it.
    void SetFormat(const QString& format);
    QString Format() const { return format; }
    QChar Letter() const { return letter; }
    int Limit() const { return limit; }
    // The text with its selection replaced by ins.
    QString GetTextAfterTyping(const QString& ins) const;
    bool IsAcceptableText(const QString& text) const { return IsAcceptableText(text, format); }
    // Whether text may stand in a cell of this format: digits, a leading minus unless "+", one
    // point in real cells with no more decimals than the format has, within the character limit;
    // text cells take no control characters and stay within their limit in CP932 bytes.
    static bool IsAcceptableText(const QString& text, const QString& format);
    // Replaces the selection with the clipboard text, taken as one value (the white space around
    // it dropped), when the result is acceptable; refuses it as a key otherwise. Undo takes it back.
    void PasteChecked(QClipboard::Mode mode = QClipboard::Clipboard);
    void PasteText(const QString& pasted);

signals:
    // A key that moves between cells or acts on the grid; it is the grid's to handle.
    void gridKey(QKeyEvent* e);
    // Delete, before the edit acts on it.
    void deletePressed();
    // A character reached the edit.
    void typing();
    // A key reached the edit.
    void used();
    // A typed character or a pasted text the cell's format cannot take, with the reason that
    // starts the status line (null: the characters).
    void refused(const char* reason);
    void focusGained();
    // The focus left, to anything but a popup of the edit's own.
    void focusLost();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // True when the typed character was handled here or refused; false leaves it to QLineEdit.
    bool TypeCharacter(const QString& ch);
    bool FitsLimit(const QString& candidate) const;
    // Typed, committed or pasted text as a text cell keeps it (one-way characters mapped).
    QString AsStored(const QString& entered) const;

    QString format;
    QChar letter = u's';
    int limit = 0;
    std::string refusal;   // the reason of the last refused paste, naming its value
};
