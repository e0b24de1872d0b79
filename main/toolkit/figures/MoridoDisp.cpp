/*
 * Draws the layers of an embankment as overlapping tinted fills and their surcharges as load
 * arrows. The frame code calls the extents, the scaling and the drawing in that order, and the
 * drawing relies on the scale and origin set before it. Layers come either as a free point list
 * that closes on itself or, in setting mode 1, as fixed shapes that may borrow corners from layer
 * 0.
 */
#include "main/toolkit/figures/MoridoDisp.h"

#include <algorithm>
#include <cmath>

#include "main/model/Tolerance.h"

namespace {

// A surcharge 150 units wide gets three arrows, at 15, 75 and 135 from its left end; one of 120
// gets a single arrow at 60.
constexpr int kMoridoArrowSpacing = 60;
constexpr double kSurchargeHeight = 0.5;  // m

// One corner of the fill outline: a point of the layer itself or of the existing levee (layer 0).
struct Corner {
    bool levee;
    int point;
};

// Fill outlines of the fixed-shape types for the second and third layer; every other layer is its
// own points 0 to 3.
std::vector<Corner> FixedOutline(int type, int layer)
{
    // Shapes that lean on layer 0 take its points in place of a corner of their own or ahead of
    // their own points; type 3 runs through own points 0 to 2 and closes over levee point 3.
    const std::vector<Corner> own = {{false, 0}, {false, 1}, {false, 2}, {false, 3}};
    if (layer == 1) {
        switch (type) {
        case 3: return {{false, 0}, {false, 1}, {false, 2}, {true, 3}};
        case 4:
        case 5: return {{true, 0}, {false, 0}, {false, 1}, {false, 2}};
        case 6:
        case 8: return {{true, 3}, {true, 2}, {false, 0}, {false, 1}, {false, 2}, {false, 3}};
        case 7:
        case 9: return {{true, 1}, {true, 0}, {false, 0}, {false, 1}, {false, 2}, {false, 3}};
        default: return own;
        }
    }
    if (layer == 2) {
        switch (type) {
        case 5:
        case 9: return {{false, 0}, {false, 1}, {false, 2}, {true, 3}};
        case 8: return {{true, 0}, {false, 0}, {false, 1}, {false, 2}};
        default: return own;
        }
    }
    return own;
}

// Point on which a fixed-shape layer's surcharges stand.
int SurchargeBasePoint(int type, int layer)
{
    // These are the shapes that end on levee point 3 in FixedOutline, so both functions have to
    // change together.
    if ((layer == 1 && type == 3) || (layer == 2 && (type == 5 || type == 9)))
        return 0;
    return 1;
}

} // namespace

QColor MoridoLayerColor(int i)
{
    static const QColor colors[5] = {{255, 128, 128}, {255, 192, 128}, {255, 255, 128}, {255, 128, 192},
                                     {128, 128, 255}};
    // The added 5 keeps negative indices in range: -1 gives 4, as 7 gives 2.
    return colors[((i % 5) + 5) % 5];
}

int MoridoDisp::LayersInUse() const
{
    return moridoData ? std::clamp(moridoData->layerCount, 0, kMaxMoridoLayers) : 0;
}

QPoint MoridoDisp::Map(double x, double y) const
{
    return QPoint(figure::Trunc(x * xScale) + origin.x(), origin.y() - figure::Trunc(y * yScale));
}

bool MoridoDisp::IsLayerShown(int layer) const
{
    if (!moridoData || layer < 0 || layer >= kMaxMoridoLayers)
        return false;
    const MoridoLayer& l = moridoData->layer[layer];
    // A layer counts as unset when its first two points are both at the origin; the layer count is
    // not looked at here.
    return !(IsZeroTol(l.x[0]) && IsZeroTol(l.y[0]) && IsZeroTol(l.x[1]) && IsZeroTol(l.y[1]));
}

void MoridoDisp::DrawFigure(QPainter& p, const QRect& rect) { figure::DrawFramedFigure(*this, p, rect); }

bool MoridoDisp::CalcExtent()
{
    // In setting mode 1 the entries from 4 on hold surcharge offsets and widths, which must not
    // widen the extents.
    pointCount = (moridoData && moridoData->settingMode != 0) ? 4 : kMaxMoridoPoints;
    if (LayersInUse() == 0)
        return false;
    minX = minY = maxX = maxY = 0.0;
    for (int i = 0; i < LayersInUse(); ++i) {
        if (!IsLayerShown(i))
            continue;
        const MoridoLayer& l = moridoData->layer[i];
        for (int k = 0; k < pointCount; ++k) {
            minX = std::min(minX, l.x[k]);
            maxX = std::max(maxX, l.x[k]);
            minY = std::min(minY, l.y[k]);
            maxY = std::max(maxY, l.y[k]);
        }
    }
    return true;
}

void MoridoDisp::FillScales()
{
    xScale = figure::FitScale(frameRect.Width(), minX, maxX);
    yScale = figure::FitScale(frameRect.Height(), minY, maxY);
}

void MoridoDisp::CalcScale()
{
    FillScales();
    // One scale for both directions keeps the slopes true: fits of 10 and 25 give 10.
    scale = std::min(xScale, yScale);
    xScale = yScale = scale;
    origin = figure::FigureOrigin(frameRect, minX, maxX, std::fabs(minY), xScale, yScale);
}

QPolygonF MoridoDisp::LayerPolygon(int layer) const
{
    QPolygonF poly;
    if (!IsLayerShown(layer))
        return poly;
    const MoridoLayer& own = moridoData->layer[layer];
    if (moridoData->settingMode != 1) {
        // The outline ends at the last point that coincides with point 0, so a repeat at point 4
        // gives five vertices; a list that never returns there gives an empty polygon, which Draw
        // skips.
        int last = 0;
        for (int k = 1; k < kMaxMoridoPoints; ++k)
            if (IsEqualTol(own.x[k], own.x[0]) && IsEqualTol(own.y[k], own.y[0]))
                last = k;
        for (int k = 0; last > 0 && k <= last; ++k)
            poly << QPointF(own.x[k], own.y[k]);
        return poly;
    }
    const MoridoLayer& levee = moridoData->layer[0];
    for (const Corner& c : FixedOutline(moridoData->moridoType, layer)) {
        const MoridoLayer& l = c.levee ? levee : own;
        poly << QPointF(l.x[c.point], l.y[c.point]);
    }
    return poly;
}

void MoridoDisp::Draw(QPainter& p)
{
    for (int i = 0; i < LayersInUse(); ++i) {
        const QPolygonF data = LayerPolygon(i);
        if (data.isEmpty())
            continue;
        QPolygon poly;
        for (const QPointF& d : data)
            poly << Map(d.x(), d.y());
        const QBrush entryBrush = p.brush();
        p.setBrush(MoridoLayerColor(i));
        // Masked fills: overlapping layers darken each other. The mode stays for what follows.
        p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        // ANDing can clear bits but not set them, so dark grid lines stay visible, white takes the
        // layer colour, and (255, 128, 192) over (128, 128, 255) becomes (128, 128, 192).
        p.drawPolygon(poly, Qt::OddEvenFill);
        p.setBrush(entryBrush);
    }
    const QPen entryPen = p.pen();
    p.setPen(figure::Pen(QColor(255, 0, 0)));
    for (int i = 0; i < LayersInUse(); ++i)
        if (IsLayerShown(i))
            DrawSurcharges(p, i);
    p.setPen(entryPen);
}

void MoridoDisp::DrawSurcharges(QPainter& p, int layer) const
{
    const MoridoLayer& l = moridoData->layer[layer];
    if (moridoData->settingMode == 1) {
        const int bp = SurchargeBasePoint(moridoData->moridoType, layer);
        const QPoint base = Map(l.x[bp], l.y[bp]);
        const int top = base.y() - figure::Trunc(kSurchargeHeight * yScale);
        for (int s = 0; s < 5; ++s) {
            if (IsZeroTol(l.surcharge[s]))
                continue;
            // Entry 4 + s holds the offset from the base point in x and the width in y: offset 2
            // and width 5 at xScale 10 run from 20 to 70 units right of the base.
            const int left = figure::Trunc(l.x[4 + s] * xScale) + base.x();
            const int right = figure::Trunc((l.x[4 + s] + l.y[4 + s]) * xScale) + base.x();
            DrawLoadTrapezoid(p, left, right, top, top, base.y());
        }
        return;
    }
    for (int k = 1; k < kMaxMoridoPoints; ++k) {
        // Surcharge k - 1 belongs to the edge from point k - 1 to point k; edges running back to
        // the left are passed over.
        if (l.x[k - 1] > l.x[k] || IsZeroTol(l.surcharge[k - 1]))
            continue;
        const QPoint a = Map(l.x[k - 1], l.y[k - 1]);
        const QPoint b = Map(l.x[k], l.y[k]);
        const QPoint ra = Map(l.x[k - 1], l.y[k - 1] + kSurchargeHeight);
        const QPoint rb = Map(l.x[k], l.y[k] + kSurchargeHeight);
        p.drawLine(ra, rb);
        DrawLoadArrow(p, a.x(), a.y(), ra.y());
        DrawLoadArrow(p, b.x(), b.y(), rb.y());
    }
}

void MoridoDisp::DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase) const
{
    figure::DrawLoadTrapezoid(p, left, right, yLeft, yRight, yBase, kMoridoArrowSpacing);
}

void MoridoDisp::DrawLoadArrow(QPainter& p, int x, int yBase, int yTip) const
{
    figure::DrawLoadArrow(p, x, yBase, yTip);
}
