/*
 * Widens the figure of its base class to take in the strip loads and paints one filled band per
 * load above the origin. With a load count of zero the extent, scale and drawing are those of
 * KentouDisp alone.
 */
#include "main/toolkit/figures/ChinkaLoadDisp.h"

#include <algorithm>
#include <cmath>

int ChinkaLoadDisp::LoadsInUse() const { return std::clamp(load.loadCount, 0, kMaxStripLoads); }

bool ChinkaLoadDisp::CalcExtent()
{
    KentouDisp::CalcExtent();
    const int n = LoadsInUse();
    if (n == 0)
        return true;
    // Zero has to lie inside the range, because the origin is placed from the absolute value of
    // minX plus maxX.
    minX = std::min(minX, 0.0);
    maxX = std::max(maxX, 0.0);
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, load.loadStart[i]);
        maxX = std::max(maxX, load.loadEnd[i]);
    }
    minY = 1.0;
    maxY = 3.0;
    return true;
}

void ChinkaLoadDisp::CalcScale()
{
    if (LoadsInUse() == 0) {
        KentouDisp::CalcScale();
        return;
    }
    FillScales();
    origin = figure::FigureOrigin(frameRect, minX, maxX, std::fabs(minY), xScale, yScale);
}

void ChinkaLoadDisp::Draw(QPainter& p)
{
    KentouDisp::Draw(p);
    const int n = LoadsInUse();
    if (n == 0)
        return;
    const QPen entryPen = p.pen();
    const QBrush entryBrush = p.brush();
    p.setPen(figure::Pen(QColor(128, 0, 0)));
    for (int i = 0; i < n; ++i) {
        bandLevel[i] = n - i;
        bandLeft[i] = figure::Trunc(load.loadStart[i] * xScale) + origin.x();
        bandRight[i] = figure::Trunc(load.loadEnd[i] * xScale) + origin.x();
    }
    // Up to four loads get bands one unit high; more share four units, so 8 loads give 0.5 each
    // and load 0 spans 3.5 to 4.
    const double u = std::min(4.0 / n, 1.0);
    // ANDing the fill with the pixels underneath keeps dark lines drawn earlier visible.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (int i = 0; i < n; ++i) {
        const int bottom = origin.y() - figure::Trunc((bandLevel[i] - 1) * u * yScale);
        const int top = origin.y() - figure::Trunc(bandLevel[i] * u * yScale);
        const QPoint band[4] = {{bandLeft[i], bottom}, {bandLeft[i], top}, {bandRight[i], top}, {bandRight[i], bottom}};
        p.setBrush(MoridoLayerColor(i));
        p.drawPolygon(band, 4, Qt::OddEvenFill);
        p.setBrush(entryBrush);
    }
    p.setPen(entryPen);
}
