#pragma once
// Cross-section of the embankment: each layer filled in its colour (overlaps darken, as the fills
// are masked), its surcharges as red load bands or raised lines with arrows. KentouDisp and
// ChinkaLoadDisp add the check positions and the strip loads. The dialog fills the members, calls
// DrawFigure with its painter and the frame control's rectangle, and drops the figure.
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include "main/model/ConditionRecords.h"
#include "main/toolkit/figures/FigureAxisGrid.h"

class MoridoDisp {
public:
    MoridoDisp() = default;
    virtual ~MoridoDisp() = default;

    const MoridoData* moridoData = nullptr;  // owned by the caller; none draws no embankment
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    int pointCount = 0;
    double xScale = 0.0;
    double yScale = 0.0;
    double scale = 0.0;
    double xStep = 2.0;
    double yStep = 2.0;
    FigureRect frameRect;
    QPoint origin;
    bool xLabels = true;
    bool yLabels = true;

    void DrawFigure(QPainter& p, const QRect& rect);

    virtual bool CalcExtent();
    virtual void CalcScale();
    virtual void Draw(QPainter& p);

    bool IsLayerShown(int layer) const;
    void DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase) const;
    void DrawLoadArrow(QPainter& p, int x, int yBase, int yTip) const;

    // The outline of a layer as it is filled (data points); empty when it is not drawn.
    QPolygonF LayerPolygon(int layer) const;

protected:
    int LayersInUse() const;
    QPoint Map(double x, double y) const;
    // Scales that fill the frame in each direction, and the origin that centres the drawing
    // across and stands it on the frame's bottom.
    void FillScales();
    void DrawSurcharges(QPainter& p, int layer) const;
};

// Fill colour of layer or strip load i.
QColor MoridoLayerColor(int i);
