/*
 * Adds numbered position marks and, on request, displacement curves to the embankment figure. The
 * extents are widened by the positions, the scales are set separately for the two directions, and
 * the marks go over whatever the base class has drawn. Without positions the scaling and drawing
 * are the base class's own.
 */
#include "main/toolkit/figures/KentouDisp.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>

#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

int KentouDisp::PositionsInUse() const { return std::clamp(kentou.posCount, 0, kMaxKentouPositions); }

bool KentouDisp::CalcExtent()
{
    if (IsLayerShown(0))
        MoridoDisp::CalcExtent();
    const int n = PositionsInUse();
    if (n == 0)
        return true;
    minX = std::min(minX, 0.0);
    maxX = std::max(maxX, 0.0);
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, kentou.position[i]);
        maxX = std::max(maxX, kentou.position[i]);
    }
    return true;
}

void KentouDisp::CalcScale()
{
    const int n = PositionsInUse();
    if (n == 0) {
        MoridoDisp::CalcScale();
        return;
    }
    // Displacements replace the vertical extents that the frame had widened onto the grid;
    // starting at 0 keeps the ground line inside.
    if (showDisplacement) {
        minY = maxY = 0.0;
        for (int i = 0; i < n; ++i) {
            const double total = kentou.sokujiChinka[i] + kentou.chinka[i];
            minY = std::min({minY, total, kentou.sokuhouHeni[i]});
            maxY = std::max({maxY, total, kentou.sokuhouHeni[i]});
        }
    }
    FillScales();
    // Displacements grow downward, so the room below the origin is the largest positive one: with
    // values from -0.1 to 0.3, 0.3 lies below the ground line.
    const double below = showDisplacement ? std::fabs(maxY) : std::fabs(minY);
    origin = figure::FigureOrigin(frameRect, minX, maxX, below, xScale, yScale);
}

void KentouDisp::DrawPositionMark(QPainter& p, int x) const
{
    const int y = origin.y();
    // The tip stands on the ground line; drawPolyline does not close a shape, so the first point
    // is repeated.
    const QPoint pts[4] = {{x, y}, {x + 3, y - 10}, {x - 3, y - 10}, {x, y}};
    p.drawPolyline(pts, 4);
}

void KentouDisp::Draw(QPainter& p)
{
    if (IsLayerShown(0))
        MoridoDisp::Draw(p);
    const int n = PositionsInUse();
    if (n == 0)
        return;
    const QPen entryPen = p.pen();
    const QFont entryFont = p.font();
    const QPen bluePen = figure::Pen(QColor(0, 0, 255));
    p.setFont(figure::LabelFont(entryFont, 2, 3));
    p.setBackgroundMode(Qt::TransparentMode);
    // Built after setFont, since the label's centring and height depend on the reduced font.
    const QFontMetrics fm(p.font(), p.device());
    for (int i = 0; i < n; ++i) {
        const int x = PositionX(i);
        p.setPen(bluePen);
        DrawPositionMark(p, x);
        // Text is never masked: only the fills and lines take the mask mode.
        const QPainter::CompositionMode mode = p.compositionMode();
        // The embankment's fills leave their raster mode on the painter, so it is saved above and
        // put back after the label.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(QColor(128, 128, 128));
        const QString label = QString::fromStdString(text::FormatC("%d", i + 1));
        figure::DrawTextAt(p, x - fm.horizontalAdvance(label) / 2, origin.y() - fm.height() - 10, label);
        p.setCompositionMode(mode);
    }
    p.setFont(entryFont);
    p.setPen(bluePen);
    if (showDisplacement) {
        QPolygon total;
        QPolygon lateral;
        for (int i = 0; i < n; ++i) {
            total << QPoint(PositionX(i),
                            origin.y() + figure::Trunc((kentou.sokujiChinka[i] + kentou.chinka[i]) * yScale));
            lateral << QPoint(PositionX(i), origin.y() + figure::Trunc(kentou.sokuhouHeni[i] * yScale));
        }
        if (n > 1) {
            p.drawPolyline(total);
            p.setPen(figure::Pen(QColor(255, 0, 255)));
            p.drawPolyline(lateral);
        }
    }
    p.setPen(entryPen);
}
