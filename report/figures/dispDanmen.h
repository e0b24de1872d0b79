#pragma once
// The two-cell box and the pipe cross-section figures, and the millimetre texts of the figures.
#include <string>

namespace dispDanmen {

// value (m) in millimetres with `decimals` decimals ("600" for 0.6).
std::string FormatMm(double value, int decimals);

// Cross-section of a two-cell box (closed, or open U when topSlab is 0). Lengths in metres;
// figureMode 1 section parts, 2 self weight, 3 inner water. Returns the figure's name.
std::string DrawDoubleBoxFigure(int span, int block, double innerWidth1, double innerWidth2, double innerHeight,
                                double footingWidth, double sideWall, double middleWall, double topSlab,
                                double bottomSlab, double projectionThickness, double waterLevelNormal,
                                double waterLevelSeismic, double topHaunchWidth, double topHaunchHeight,
                                double bottomHaunchWidth, double bottomHaunchHeight, int figureMode);

// Cross-section of a pipe: bare (sideWall below 1e-6) or in its concrete encasement. figureMode
// 1 section parts, 2 self weight, 3 inner water, 4 and 5 as 1 and 2 with the mortar-lining note,
// 6 as 2 with the pipe labelled "A2,W4", 7 as 3. Returns the figure's name.
std::string DrawPipeFigure(int span, int block, double outerDiameter, double innerDiameter, double footingWidth,
                           double sideWall, double topSlab, double bottomSlab, double projectionThickness,
                           double cornerHaunch, double waterLevelNormal, double waterLevelSeismic, int figureMode);

} // namespace dispDanmen
