#pragma once
// In-cell edit of the grid: filters what is typed or pasted by the cell's format, hands the
// navigation keys to the grid and switches the input method off for numbers.
#include <QLineEdit>

class CGridStd;

class CGridEdit : public QLineEdit {
    Q_OBJECT
public:
    CGridEdit(CGridStd* grid, QWidget* parent);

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
    // Replaces the selection with the clipboard text when the result is acceptable.
    void PasteChecked();

    int typed = 0;           // a character reached the edit since the grid last looked
    int shownCol = -1;       // the cell whose text the edit holds
    int shownRow = -1;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // True when the typed character was handled here or refused; false leaves it to QLineEdit.
    bool TypeCharacter(const QString& ch);
    bool FitsLimit(const QString& candidate) const;
    // Typed, committed or pasted text as a text cell keeps it (one-way characters mapped).
    QString AsStored(const QString& entered) const;

    CGridStd* grid;
    QString format;
    QChar letter = u's';
    int limit = 0;
};
