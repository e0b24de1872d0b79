// Painting the grid: cells, headers, list buttons and the focus frame.
#include "main/toolkit/grid/CGridStd.h"

#include "main/toolkit/grid/CGridEdit.h"
#include "main/toolkit/grid/CGridEditor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

// Draws the visible part of the grid in layers: header and empty backgrounds, cells, focus frame,
// and last the closing lines. UpdateVisible runs first and gives the right and bottom ends of the
// cells, on which the fills and bands depend. Four bands (corner, row headers, column headers,
// data) are clipped apart so that scrolled cells cannot run over the headers. DrawCellAt paints
// one cell and hands header text to DrawFixedText and list arrows to DrawListButton. Painter state
// is shared along the way, so helpers put the clip or font back before they return.
void CGridStd::paintEvent(QPaintEvent* e)
{
    if (!redraw || !HasCells())
        return;
    QPainter p(viewport());
    const QRect upd = e->rect();
    const int cw = viewport()->width(), ch = viewport()->height();
    const int right = UpdateVisible(0, cw), bottom = UpdateVisible(1, ch);
    const int xf = ax[0].edge, yf = ax[1].edge;
    // QRect built from two points includes both, hence the -1 on the far corner.
    p.fillRect(QRect(QPoint(0, 0), QPoint(right - 1, yf - 1)), colors[3]);
    p.fillRect(QRect(QPoint(0, yf), QPoint(xf - 1, bottom - 1)), colors[3]);
    // With a viewport 400 wide and cells ending at 310, this fills the 90 pixels from 310 to 399.
    // The fill below the cells stops at right, so the corner is not painted twice.
    if (right < cw)
        p.fillRect(QRect(right, 0, cw - right, ch), colors[0]);
    if (bottom < ch)
        p.fillRect(QRect(0, bottom, right, ch - bottom), colors[0]);
    if (ax[0].line[0] > 1)
        p.fillRect(QRect(0, 0, ax[0].line[0] - 1, bottom), colors[4]);
    if (ax[1].line[0] > 1)
        p.fillRect(QRect(0, 0, right, ax[1].line[0] - 1), colors[4]);
    p.setFont(font());

    // One flag for each cell, numbered down the columns: with 10 rows, column 2 row 3 is 23.
    // OwnerOf maps the parts of a joined cell to one owner, so the flag keeps it from being drawn
    // again for each part.
    std::vector<bool> done(cells.size(), false);
    const auto paintBand = [&](const QRect& band, int c0, int c1, int r0, int r1) {
        const QRect clip = band & upd;
        if (clip.isEmpty())
            return;
        p.setClipRect(clip);
        // Cleared for each band, because a joined cell that crosses two bands must be drawn in
        // both, each showing its own clipped part.
        std::fill(done.begin(), done.end(), false);
        for (int c = c0; c <= c1; ++c)
            for (int r = r0; r <= r1; ++r) {
                int oc = c, orow = r;
                OwnerOf(oc, orow);
                const std::size_t index = std::size_t(oc) * std::size_t(ax[1].count) + std::size_t(orow);
                if (done[index])
                    continue;
                done[index] = true;
                const QRect rect = CellRectAnywhere(oc, orow, true);
                if (rect.intersects(clip))
                    DrawCellAt(p, oc, orow, rect, oc < ax[0].fixed || orow < ax[1].fixed);
            }
    };
    const int fc = ax[0].fixed, fr = ax[1].fixed;
    const int lc = LastPainted(0), lr = LastPainted(1);
    // Header bands start at index 0 and end before the fixed count; scrolled bands start at first.
    // Without fixed rows or columns the loops run from 0 to -1 and draw nothing.
    paintBand(QRect(0, 0, xf, yf), 0, fc - 1, 0, fr - 1);
    paintBand(QRect(QPoint(0, yf), QPoint(xf - 1, bottom - 1)), 0, fc - 1, ax[1].first, lr);
    paintBand(QRect(QPoint(xf, 0), QPoint(right - 1, yf - 1)), ax[0].first, lc, 0, fr - 1);
    paintBand(QRect(QPoint(xf, yf), QPoint(right - 1, bottom - 1)), ax[0].first, lc, ax[1].first, lr);
    p.setClipping(false);
    DrawFocus(p);
    // Drawn after the focus frame so the closing line stays on top. The line array has one entry
    // more than there are columns: entry 0 is the leading line and entry count the closing one,
    // shown only when the last column is in view.
    if (ax[0].lastVisible + 1 == ax[0].count)
        p.fillRect(QRect(right - ax[0].line[std::size_t(ax[0].count)], 0, ax[0].line[std::size_t(ax[0].count)], bottom), colors[4]);
    if (ax[1].lastVisible + 1 == ax[1].count)
        p.fillRect(QRect(0, bottom - ax[1].line[std::size_t(ax[1].count)], right, ax[1].line[std::size_t(ax[1].count)]), colors[4]);
}

// The inner rectangle takes its size from the cell and leaves out the lines, which are added at
// the end. Headers get no fill here because paintEvent has already laid their background.
void CGridStd::DrawCellAt(QPainter& p, int c, int r, const QRect& rect, bool header)
{
    const GridCell& cell = At(c, r);
    const QRect inner(rect.left(), rect.top(), cell.width, cell.height);
    const bool listCell = !header && IsListKind(cell.kind);
    QRect textRect = inner;
    if (listCell)
        textRect.setWidth(inner.width() - barExtent);
    QColor textColor = colors[5];
    if (!header) {
        const bool current = c == curCol && r == curRow;
        if (cell.kind == kClick) {
            QStyleOptionButton opt;
            opt.initFrom(this);
            opt.rect = inner;
            opt.state |= (editor->IsClickHeld() && current) ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
            textColor = cell.textColor;
        } else if (current && cell.kind != kReadOnly && !IsEditCell(c, r) && HasFocus()) {
            p.fillRect(textRect, colors[7]);
            textColor = colors[8];
        } else {
            p.fillRect(textRect, cell.backColor);
            textColor = IsOutOfRange(c, r) ? colors[6] : cell.textColor;
        }
    }
    p.setPen(textColor);
    const QFontMetrics fm(font());
    if (header || !selectable) {
        const QStringList lines = cell.text.split(u'\n');
        // Centres the block of lines: height 40 with two lines of 15 starts 5 pixels down. When
        // the text is taller than the cell the offset is negative and the clip trims both ends.
        int y = rect.top() + (cell.height - int(lines.size()) * fontHeight) / 2;
        p.save();
        // Intersecting keeps the band's clip in force, and restore brings it back for the lines
        // drawn afterwards.
        p.setClipRect(inner, Qt::IntersectClip);
        for (const QString& line : lines) {
            DrawFixedText(p, rect.left(), y, line, cell.align, cell);
            y += fontHeight;
        }
        p.restore();
    } else {
        // Alignments 3 and 4 keep room for a list button even where there is none, so plain and
        // list cells line up in a column. With width 100 and a bar of 16, a plain cell has w 100
        // and b 16, a list cell w 84 and b 0, and in both the right-aligned text ends at 81.
        const int w = textRect.width(), b = listCell ? 0 : barExtent;
        // A text wider than its cell is cut with a sign at the end it loses: the leading digits
        // of a number (right-aligned), the tail of a text.
        const int room = (cell.align == 3 || cell.align == 4 ? w - b : w) - 3;
        QString shown = cell.text;
        int tw = fm.horizontalAdvance(shown);
        if (tw > room && room > 0) {
            shown = fm.elidedText(cell.text, cell.align == 2 || cell.align == 4 ? Qt::ElideLeft : Qt::ElideRight, room);
            // Measured again because the positions below need the width of the shortened text.
            tw = fm.horizontalAdvance(shown);
        }
        int x = rect.left() + 3;
        switch (cell.align) {
        case 1: x = rect.left() + (w - tw) / 2; break;
        case 2: x = rect.left() + w - tw - 3; break;
        case 3: x = rect.left() + (w - b - tw) / 2; break;
        case 4: x = rect.left() + w - b - tw - 3; break;
        default: break;
        }
        p.save();
        p.setClipRect(textRect, Qt::IntersectClip);
        p.drawText(x, rect.top() + (cell.height - fontHeight) / 2 + fm.ascent(), shown);
        p.restore();
    }
    if (listCell)
        DrawListButton(p, QRect(inner.right() + 1 - barExtent, inner.top(), barExtent, inner.height()),
                       editor->IsButtonHeld() && c == curCol && r == curRow, cell);
    const QColor lineColor = header ? colors[4] : colors[1];
    // The bottom line runs on under the right line, so their shared corner is filled.
    p.fillRect(QRect(rect.left(), inner.bottom() + 1, cell.width + cell.rightLine, cell.bottomLine), lineColor);
    p.fillRect(QRect(inner.right() + 1, rect.top(), cell.rightLine, cell.height), lineColor);
}

// Draws one line in which "_" or "^" makes the single next character small, lowered or raised. The
// text is split first because its full width must be known before it can be aligned.
void CGridStd::DrawFixedText(QPainter& p, int x, int y, const QString& text, int align, const GridCell& cell)
{
    const bool plain = cell.flags & kPlainText;
    const QFontMetrics fm(font()), sm(smallFont);
    // Pieces of the line: (text, small).
    std::vector<std::pair<QString, bool>> pieces;
    if (plain) {
        pieces.push_back({text, false});
    } else {
        QString run;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // "H_2O" gives "H", small "2" and "O", while in "x^10" only the 1 is raised. A marker
            // at the very end has nothing to act on and is drawn as it stands.
            if ((text[i] == u'_' || text[i] == u'^') && i + 1 < text.size()) {
                if (!run.isEmpty())
                    pieces.push_back({run, false});
                run.clear();
                pieces.push_back({QString(text[i]) + text[i + 1], true});
                ++i;
            } else {
                run += text[i];
            }
        }
        if (!run.isEmpty())
            pieces.push_back({run, false});
    }
    int tw = 0;
    // The marker stays in the piece to tell the two kinds apart, so it is cut off both here and
    // when drawing.
    for (const auto& [piece, small] : pieces)
        tw += small ? sm.horizontalAdvance(piece.mid(1)) : fm.horizontalAdvance(piece);
    const int w = cell.width, m = barExtent;
    switch (align) {
    case 0: x += 3; break;
    case 1: x += (w - tw) / 2; break;
    case 2: x += w - tw - 3; break;
    case 3: x += (w - m - tw) / 2; break;
    default: x += w - m - tw - 3; break;
    }
    for (const auto& [piece, small] : pieces) {
        if (!small) {
            p.setFont(font());
            p.drawText(x, y + fm.ascent(), piece);
            x += fm.horizontalAdvance(piece);
            continue;
        }
        // "_x" sits on the line's baseline, "^x" at the line's top.
        p.setFont(smallFont);
        const QString ch = piece.mid(1);
        p.drawText(x, piece[0] == u'_' ? y + fm.ascent() : y + sm.ascent(), ch);
        x += sm.horizontalAdvance(ch);
    }
    // Later drawing expects the normal font on the painter, and a line may end in a small piece.
    p.setFont(font());
}

void CGridStd::DrawListButton(QPainter& p, const QRect& r, bool pressed, const GridCell& cell)
{
    const QPalette& pal = palette();
    if (pressed) {
        p.fillRect(r, pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Dark));
        // An outline drawn with a one-pixel pen extends one pixel past the rectangle's size, hence
        // the adjustment.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state |= QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
    }
    p.fillRect(QRect(r.left(), r.bottom() + 1, r.width(), cell.bottomLine), colors[1]);
    p.fillRect(QRect(r.right() + 1, r.top(), cell.rightLine, r.height()), colors[1]);
    p.setPen(Qt::black);
    const int shift = pressed ? 1 : 0;
    const int midX = (r.left() + r.right() + 1) / 2, midY = (r.top() + r.bottom() + 1) / 2;
    // Builds the arrow from five shrinking rows. With midX at 100 the first runs from 95 to 103,
    // nine pixels, then seven, five, three, and one pixel at 99. The limits keep it inside a
    // narrow button, and rows left with no width are skipped. A pressed button moves it by one
    // pixel both ways.
    for (int k = 0; k < 5; ++k) {
        const int y = midY - 3 + k + shift;
        const int x0 = std::max(r.left() + 2, midX + k - 5 + shift);
        const int x1 = std::min(midX - k + 4 + shift, r.right() + 1 - 3);
        if (x1 > x0)
            p.drawLine(x0, y, x1 - 1, y);
    }
}

// Called with clipping off, and switches it off again at the end so that paintEvent can draw the
// closing lines over the full width.
void CGridStd::DrawFocus(QPainter& p)
{
    if (!HasFocus())
        return;
    const GridCell& cell = At(curCol, curRow);
    if (IsListKind(cell.kind) && editor->IsBusy())
        return;
    // The current cell may be scrolled out of view, in which case there is no frame.
    if (curCol < ax[0].first || curCol > LastPainted(0) || curRow < ax[1].first || curRow > LastPainted(1))
        return;
    QRect r = CellRect(curCol, curRow);
    if (IsListKind(cell.kind))
        r.setWidth(r.width() - barExtent);
    // A click cell's frame lies two pixels outside the button, so it is drawn over the
    // neighbouring lines and uses the other background colour.
    if (cell.kind == kClick)
        r.adjust(-2, -2, 2, 2);
    // Keeps the frame off the headers, which the enlarged frame of a click cell beside them would
    // otherwise touch.
    p.setClipRect(QRect(QPoint(ax[0].edge, ax[1].edge), viewport()->rect().bottomRight()));
    const QColor back = cell.kind == kClick ? colors[0] : colors[2];
    p.setPen(back);
    // A solid outline goes under the style's focus frame, so gaps in the frame show this colour
    // and not the cell's.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.backgroundColor = back;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    p.setClipping(false);
}
