#pragma once
// Shared figure primitives (aligned texts, dimension lines, decimal texts) and the single-box
// cross-section figure. The figure settings themselves live in report/core/FigureSettings.h.
#include "platform/dxf/DxfDrawing.h"
#include "report/core/FigureSettings.h"

#include <string>
#include <string_view>

namespace Jijyu {

// vAlign 1: baseline a third of the height above y; 2: top that gap below y; 3: centred on y.
// hAlign 4: starts the gap right of x; 5: ends the gap left of x; 6: centred on x.
void DrawTextAligned(DxfDrawing& drawing, double x, double y, std::string_view text, double height,
                     int vAlign, int hAlign);

// dimMode 1 above, 2 below (horizontal), 3 right, 4 left (vertical) of the points; the drawing's
// dimension offsets take the mode's sign and keep it. Any other mode draws nothing.
void DrawDimension(DxfDrawing& drawing, double x1, double y1, double x2, double y2, double offset,
                   std::string_view text, int dimMode);

// value with exactly `decimals` decimals, halves away from zero, no grouping ("0.50", "12500").
std::string FormatDecimals(double value, int decimals);

// Cross-section of a one-cell box (closed, or open when topSlab is 0). Lengths in metres.
// figureMode 1 section parts, 2 self weight, 3 inner water. Returns the figure's name
// ("\jijyu32.dxf"), written into the report work folder.
std::string DrawSingleBoxFigure(int span, int block, double footingWidth, double innerWidth, double innerHeight,
                                double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                                double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                                double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                                int figureMode);

// Name, drawing, extents and save of the single-box figure.
std::string WriteSingleBoxDxf(double span, double block, double footingWidth, double innerWidth, double innerHeight,
                              double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                              double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                              double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                              int figureMode);

// Draws the single-box section into a drawing whose extents are set.
void DrawSingleBoxSection(DxfDrawing& drawing, double footingWidth, double innerWidth, double innerHeight,
                          double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                          double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                          double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                          int figureMode);

} // namespace Jijyu
