/*
 * Shows the choices of a list cell in a popup that tracks two line numbers: the chosen line, which
 * is highlighted, and the line the button went down on. Open comes before any paging or scrolling,
 * since it fixes the number of visible lines and makes the scroll bar when the choices do not fit.
 * Keys and mouse both end in SetCurSel, which repaints on a change, while the top line is kept by
 * the bar alone. Releasing the button only emits a signal; the result is then read through
 * GetSelText.
 */
#include "main/toolkit/grid/CGridList.h"

#include "main/toolkit/grid/CGrid.h"
#include "platform/ui/ScreenFit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

CGridScrollBar::CGridScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Splitting keeps empty parts, so an empty list text still gives one empty choice and Count() is
// at least 1.
CGridList::CGridList(QWidget* owner, const QFont& f, const QString& list, int alignment, int cellKind)
    // A tool-tip type window is shown without being activated, so the focus stays in the grid. It
    // belongs to the grid's window: a modal dialog lets input through to its own windows only.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), choices(list.split(u'\n')), align(alignment), kind(cellKind)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setFont(f);
    setMouseTracking(true);
    // At least 1, because Open, PressAt and MoveAt divide by it.
    lineHeight = std::max(1, fontMetrics().height());
}

void CGridList::Open(const QRect& cell, int dropHeight, int bw)
{
    barWidth = bw;
    const QRect anchor = cell.adjusted(0, -3, 0, 3);
    QRect place = ui::PlacePopup(anchor, QSize(cell.width(), dropHeight), ui::ScreenOf(cell));
    // With 18 px lines and a place 100 px high, (100 - 2) / 18 gives 5 lines, and the height is
    // cut to 5 * 18 + 2 = 92.
    visible = std::max(1, (place.height() - 2) / lineHeight);   // whole lines inside the border
    const bool above = place.bottom() < anchor.top();
    const int bottom = place.bottom();
    place.setHeight(lineHeight * visible + 2);
    // Cutting the height keeps the top edge, so a list above the cell is moved down again to stay
    // next to it.
    if (above)
        place.moveBottom(bottom);
    const int width = place.width();
    setGeometry(place);
    if (Count() > visible) {
        bar = new CGridScrollBar(this);
        bar->setGeometry(width - 1 - barWidth, 1, barWidth, lineHeight * visible);
        bar->setRange(0, Count() - visible);
        bar->setPageStep(visible);
        bar->setSingleStep(1);
        connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
    show();
}

int CGridList::TopLine() const
{
    return bar ? bar->value() : 0;
}

QRect CGridList::ItemArea() const
{
    const int right = bar ? bar->x() : width() - 1;
    return QRect(QPoint(1, 1), QPoint(right - 1, height() - 2));
}

QRect CGridList::LineRect(int line) const
{
    const QRect area = ItemArea();
    return QRect(area.left(), area.top() + (line - TopLine()) * lineHeight, area.width(), lineHeight);
}

// Line -1 clears the choice. Any other line outside the list returns 0 and leaves the choice as it
// was.
int CGridList::SetCurSel(int line)
{
    if (line != -1 && (line < 0 || line >= Count()))
        return 0;
    if (line != chosen) {
        chosen = line;
        update();
    }
    return 1;
}

int CGridList::GetSelText(QString& out) const
{
    // A drag out of the list clears the chosen line, so the pressed one stands in for it. PressAt
    // does not check that line against the count, hence the range test here.
    const int line = chosen >= 0 ? chosen : pressed;
    if (line < 0 || line >= Count())
        return 0;
    out = choices[line];
    return 1;
}

void CGridList::ScrollTo(int top)
{
    if (bar)
        bar->setValue(std::clamp(top, bar->minimum(), bar->maximum()));
}

// Looks for the first choice starting with text, ignoring case. With choose set, text is replaced
// by the full choice and the line is chosen; otherwise the list only scrolls there. An empty text
// or no match clears the choice and returns 0.
int CGridList::SelectPrefix(QString& text, bool choose)
{
    if (!text.isEmpty()) {
        for (int i = 0; i < Count(); ++i) {
            if (!choices[i].startsWith(text, Qt::CaseInsensitive))
                continue;
            if (choose) {
                text = choices[i];
                SetCurSel(i);
            }
            ScrollTo(i);
            return 1;
        }
    }
    SetCurSel(-1);
    ScrollTo(0);
    return 0;
}

void CGridList::EnsureSelVisible()
{
    if (!bar)
        return;
    if (chosen < 0)
        ScrollTo(0);
    else if (chosen < TopLine())
        ScrollTo(chosen);
    else if (chosen >= TopLine() + visible)
        ScrollTo(chosen - visible + 1);
}

// Moves the choice by a page and stops at the ends. With nothing chosen yet, up takes the first
// line and down the last.
void CGridList::PageRequest(bool up)
{
    if (up)
        SetCurSel(chosen < 0 ? 0 : std::max(chosen - visible, 0));
    else
        SetCurSel(chosen < 0 ? Count() - 1 : std::min(chosen + visible, Count() - 1));
    EnsureSelVisible();
}

void CGridList::PressAt(const QPoint& pos)
{
    // A drag from the list button has pressed no line here, so there is none to fall back on.
    if (pos.x() != -1)
        pressed = TopLine() + (pos.y() - 1) / lineHeight;
    MoveAt(pos, true);
}

void CGridList::MoveAt(const QPoint& pos, bool leftHeld)
{
    const QRect area = ItemArea();
    if (pos.x() > area.right() && pos.x() != -1)
        return;
    // A held drag above or below the list scrolls one line for each move event; the choice is then
    // cleared below because the point is outside.
    if (bar && leftHeld && pos.y() < 0)
        ScrollTo(TopLine() - 1);
    else if (bar && leftHeld && pos.y() >= height())
        ScrollTo(TopLine() + 1);
    const bool inside = pos.y() >= area.top() && pos.y() <= area.bottom()
        && (pos.x() == -1 || pos.x() >= area.left());
    if (!inside && leftHeld) {
        SetCurSel(-1);
        return;
    }
    if (!inside)
        return;
    const int line = (pos.y() - 1) / lineHeight + TopLine();
    if (line < Count() && line != chosen)
        SetCurSel(line);
}

void CGridList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area = ItemArea();
    p.setClipRect(area);
    const QFontMetrics fm = fontMetrics();
    for (int i = TopLine(); i < Count() && i < TopLine() + visible + 1; ++i) {
        const QRect r = LineRect(i);
        const int tw = fm.horizontalAdvance(choices[i]);
        // Alignments 1 and 3 centre, 2 and 4 go right, the rest start 2 px in. barWidth comes off
        // with or without a bar: width 116, text 40 and bar 16 give (116 - 40 - 16) / 2 = 30.
        int x = r.left() + 2;
        if (align == 1 || align == 3)
            x = (width() - tw - barWidth) / 2;
        else if (align == 2 || align == 4)
            x = width() - tw - barWidth - 2;
        if (i == chosen) {
            p.fillRect(r, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
        } else {
            p.setPen(pal.color(QPalette::Text));
        }
        p.drawText(x, r.top() + fm.ascent(), choices[i]);
        if (i == chosen && kind == kList) {
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.backgroundColor = pal.color(QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        }
    }
}

void CGridList::mousePressEvent(QMouseEvent* e)
{
    PressAt(e->position().toPoint());
}

void CGridList::mouseMoveEvent(QMouseEvent* e)
{
    MoveAt(e->position().toPoint(), e->buttons() & Qt::LeftButton);
}

void CGridList::mouseReleaseEvent(QMouseEvent*)
{
    // The grid takes the chosen (or pressed) line, closes the list and tells the dialog.
    emit released();
}
