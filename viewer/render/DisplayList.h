#pragma once
// What a page (or a laid-out piece of one) paints, in millimetres: fills, strokes, text runs and
// figures. One painting routine serves the window, the printer and the PDF.
#include "viewer/render/DxfFigure.h"

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QPainter;

namespace render {

class FigureImages;

struct TextRun {
    QPointF at; // left end of the baseline
    QString text;
    QString family;
    double em = 3.5;
    double hScale = 1.0;
    QColor color = Qt::black;
};

struct Stroke {
    QPainterPath path;
    double width = 0.2;
    QColor color = Qt::black;
    bool dotted = false; // square dots a width long, three widths apart (a contents entry's leader)
    // A straight line is kept as its ends, with no path: a page of tables has thousands of rules,
    // and a path of two points takes several times the room.
    QLineF line{};

    // What is drawn: the path, or the line.
    QPainterPath Path() const;
};

struct Fill {
    QRectF rect;
    QColor color;
};

struct FigurePlace {
    std::shared_ptr<const DxfFigure> figure; // null or invalid: a marked empty box
    QRectF box;
    int hAlign = 0;
    int vAlign = 0;
    QString name;
};

// The height (mm) the mark of a figure drawn in part or not at all takes from its box's top: a
// figure with a mark takes at least this much room, even a flat one.
constexpr double kFigureMarkRoom = 3.5;

struct DisplayList {
    std::vector<Fill> fills;
    std::vector<Stroke> strokes;
    std::vector<TextRun> texts;
    std::vector<FigurePlace> figures;

    // Adds `o` moved by `offset`, its x stretched by sx about its own origin first.
    void Append(const DisplayList& o, QPointF offset, double sx = 1.0);
    void AddLine(QPointF a, QPointF b, double width, QColor color = Qt::black);
    // With `images`, figures of many points come from the images kept there (the window). Once
    // `stop` is set the painting ends soon, the page in part.
    void Paint(QPainter& p, FigureImages* images = nullptr, const std::atomic<bool>* stop = nullptr) const;
    bool Empty() const { return fills.empty() && strokes.empty() && texts.empty() && figures.empty(); }
};

// A figure marked in place: `why` in red at the top of its box, over a red frame crossed out (a
// figure not drawn) or over the figure (one drawn in part).
void PaintFigureMark(QPainter& p, const QRectF& box, const QString& why, bool crossedOut = true);

} // namespace render
