/*
 * Draws the span outlines in grey above the axis, then up to two curves below it on one common
 * vertical scale. It relies on the xScale, yScale and origin of the base class being computed
 * beforehand.
 */
#include "main/toolkit/figures/Camber_Tate.h"

#include <QPolygon>

#include <algorithm>

#include "main/model/Tolerance.h"

void Camber_Tate::Draw(QPainter& p)
{
    const QPen entryPen = p.pen();
    p.setPen(figure::Pen(QColor(128, 128, 128)));
    DrawSpanBand(p, 0.0, 2.0);
    p.setPen(entryPen);

    const int nCamber = std::clamp(camber.camberCount, 0, kMaxCamberPoints);
    const int nRef = std::clamp(refCount, 0, kMaxCamberPoints + 1);
    double vMax = 0.0;
    for (int i = 0; i < nCamber; ++i)
        vMax = std::max(vMax, camber.camberValue[i]);
    if (nRef > 1)
        for (int i = 0; i < nRef; ++i)
            vMax = std::max(vMax, refValue[i]);
    // The largest value lands two data units below the axis. With yScale 30 and vMax 0.2 the
    // factor is 300, so 0.2 plots 60 pixels down.
    const double scale = DivideSafe(2.0 * yScale, vMax);

    auto line = [&](const double* pos, const double* value, int n, const QColor& color) {
        QPolygon poly;
        for (int i = 0; i < n; ++i)
            poly << QPoint(MapX(pos[i]), origin.y() + figure::Trunc(scale * value[i]));
        p.setPen(figure::Pen(color));
        p.drawPolyline(poly);
        p.setPen(entryPen);
    };
    if (nCamber > 1)
        line(camber.camberPos, camber.camberValue, nCamber, QColor(255, 0, 0));
    if (nRef > 1)
        line(refPos, refValue, nRef, QColor(0, 0, 255));
}
