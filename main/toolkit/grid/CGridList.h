#pragma once
// Drop-down list of a list cell: a borderless top-level window just below the cell that never
// takes the keyboard focus (the grid or its edit keeps it); the grid drives it from the keyboard
// and forwards the mouse while it holds the button. The release of the button is signalled.
#include <QFont>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

// Vertical scroll bar of a list with more choices than lines.
class CGridScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CGridScrollBar(QWidget* parent);
};

class CGridList : public QWidget {
    Q_OBJECT
public:
    // owner: the window the list belongs to.
    CGridList(QWidget* owner, const QFont& font, const QString& choices, int align, int kind);

    // Shows the list for the cell at `cell` (global): 3 px below it (above it when the screen has
    // more room there), as wide as the cell, wholly on the screen; the height is the drop height,
    // as far as the screen has room, cut to whole lines plus the border.
    void Open(const QRect& cell, int dropHeight, int barWidth);

    int SetCurSel(int line);
    int GetCurSel() const { return chosen; }
    int GetSelText(QString& out) const;
    int SelectPrefix(QString& text, bool choose);
    void EnsureSelVisible();
    // Page Up / Page Down asked for by the grid's keyboard.
    void PageRequest(bool up);
    // Mouse forwarded by the grid while it holds the button (client coordinates of the list;
    // x = -1 marks a drag that came in from the list button).
    void PressAt(const QPoint& pos);
    void MoveAt(const QPoint& pos, bool leftHeld);

    int Count() const { return int(choices.size()); }
    int VisibleLines() const { return visible; }
    int LineHeight() const { return lineHeight; }
    int TopLine() const;
    QScrollBar* Bar() const { return bar; }
    QRect ItemArea() const;

signals:
    void released();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ScrollTo(int top);
    QRect LineRect(int line) const;

    QStringList choices;
    int align;
    int kind;
    int chosen = -1;
    int pressed = -1;
    int visible = 1;
    int lineHeight = 1;
    int barWidth = 16;
    CGridScrollBar* bar = nullptr;
};
