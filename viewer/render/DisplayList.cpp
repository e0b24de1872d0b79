/*
 * Collects the fills, strokes, text runs and figures of a piece of a page and paints them through
 * one QPainter. Pieces are merged with Append, which moves and stretches a finished list into
 * another. Paint then draws by kind, not by order of adding: fills at the bottom, then figures,
 * strokes and text on top. A figure that is missing, invalid or incomplete gets its message from
 * PaintFigureMark in the same pass.
 */
#include "viewer/render/DisplayList.h"

#include "viewer/render/FigureImages.h"
#include "viewer/render/Fonts.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <tuple>

namespace render {

// x becomes sx * x + offset.x and y only moves: with sx 0.5 and offset 20, x = 10 lands at 25.
// Stroke widths and em stay as they are. `o` must be another list, since growing a vector while
// looping over it invalidates the loop.
void DisplayList::Append(const DisplayList& o, QPointF offset, double sx)
{
    const QTransform t(sx, 0, 0, 1, offset.x(), offset.y());
    for (const Fill& f : o.fills)
        fills.push_back({t.mapRect(f.rect), f.color});
    // An empty path stays empty, so that Path() still falls back to the mapped line.
    for (const Stroke& s : o.strokes)
        strokes.push_back({s.path.isEmpty() ? QPainterPath() : t.map(s.path), s.width, s.color, s.dotted, t.map(s.line)});
    for (const TextRun& r : o.texts) {
        TextRun c = r;
        c.at = t.map(r.at);
        c.hScale *= sx;
        texts.push_back(std::move(c));
    }
    for (const FigurePlace& f : o.figures) {
        FigurePlace c = f;
        c.box = t.mapRect(f.box);
        figures.push_back(std::move(c));
    }
}

void DisplayList::AddLine(QPointF a, QPointF b, double width, QColor color)
{
    strokes.push_back({QPainterPath(), width, color, false, QLineF(a, b)});
}

QPainterPath Stroke::Path() const
{
    if (!path.isEmpty())
        return path;
    QPainterPath p;
    p.moveTo(line.p1());
    p.lineTo(line.p2());
    return p;
}

void PaintFigureMark(QPainter& p, const QRectF& box, const QString& why, bool crossedOut)
{
    const QColor red(200, 0, 0);
    p.save();
    if (crossedOut) {
        p.setPen(QPen(red, 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
    }
    p.setPen(red);
    // Readable also over a figure of a flat line, whose box has no height.
    const double em = std::clamp(box.height() / 2, 2.0, 3.0);
    // The message is squeezed to the box less 1 mm at each side: 60 mm of text in a 42 mm box gets
    // 40 / 60 = 0.67. Below 0.2 it is squeezed no further and runs past the box.
    const double fit = EmWidth(why) * em;
    DrawText(p, box.topLeft() + QPointF(1, em + 0.5), why, QStringLiteral("IPAGothic"), em,
             fit > box.width() - 2 && fit > 0 ? std::max(0.2, (box.width() - 2) / fit) : 1.0);
    p.restore();
}

void DisplayList::Paint(QPainter& p, FigureImages* images, const std::atomic<bool>* stop) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const Fill& f : fills)
        p.fillRect(f.rect, f.color);
    for (const FigurePlace& f : figures) {
        // Leaves only the figures; strokes and text are still painted.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const bool valid = f.figure && f.figure->IsValid();
        if (valid) {
            if (!images || !images->Paint(p, f.figure, f.box, f.hAlign, f.vAlign))
                f.figure->Paint(p, f.box, f.hAlign, f.vAlign, stop);
            // A figure drawn in part says so at its top.
            if (!f.figure->Notice().isEmpty())
                PaintFigureMark(p, f.box, f.figure->Notice(), false);
        } else {
            PaintFigureMark(p, f.box, f.figure ? f.figure->Error() : QStringLiteral("図を読めません: ") + f.name);
        }
    }
    p.setBrush(Qt::NoBrush);
    // Strokes of one pen in a row go as one path: a table's rules are hundreds of lines.
    for (std::size_t i = 0; i < strokes.size();) {
        const Stroke& s = strokes[i];
        std::size_t j = i + 1;
        // Only neighbours are joined, so strokes of different pens keep their painting order.
        while (j < strokes.size() && strokes[j].width == s.width && strokes[j].color == s.color && strokes[j].dotted == s.dotted)
            ++j;
        QPen pen(s.color, s.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (s.dotted)
            pen.setDashPattern({1, 3});
        p.setPen(pen);
        if (j == i + 1) {
            p.drawPath(s.Path());
        } else {
            QPainterPath all;
            for (std::size_t k = i; k < j; ++k) {
                if (!strokes[k].path.isEmpty()) {
                    all.addPath(strokes[k].path);
                } else {
                    // Each moveTo begins a separate subpath, so the joined lines are not connected
                    // to each other.
                    all.moveTo(strokes[k].line.p1());
                    all.lineTo(strokes[k].line.p2());
                }
            }
            p.drawPath(all);
        }
        i = j;
    }
    // Runs of one style together: each style becomes one glyph run.
    std::vector<const TextRun*> order;
    order.reserve(texts.size());
    for (const TextRun& r : texts)
        order.push_back(&r);
    auto key = [](const TextRun* r) { return std::tuple(r->hScale, r->em, r->family, r->color.rgba()); };
    // Runs of one style keep the order they were added in; runs of different styles are painted in
    // key order.
    std::stable_sort(order.begin(), order.end(), [&](const TextRun* a, const TextRun* b) { return key(a) < key(b); });
    {
        TextPen pen(p);
        for (const TextRun* r : order)
            pen.Draw(r->at, r->text, r->family, r->em, r->hScale, r->color);
        pen.End();
    }
    p.restore();
}

} // namespace render
