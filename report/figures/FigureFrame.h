#pragma once
// What every figure of the report shares around its drawing: the figure settings copied into a new
// drawing, the file beside the report document, and the report of a figure that could not be
// written (the report goes on; the run then ends with a failure).
#include "platform/dxf/DxfDrawing.h"
#include "report/core/ExchangeRecords.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace figure {

// A figure the report document places by its width alone takes this many millimetres of the page
// per unit of its Width; its height follows from its shape.
constexpr double kFigureWidthUnitMm = 5;
// The Widths of the figures placed so: the cross-sections, the settlement and result diagrams, the
// consolidation curves.
constexpr int kSectionFigureWidth = 11;
constexpr int kDiagramFigureWidth = 25;
constexpr int kCurveFigureWidth = 21;

// DimOffsetA, DimOffsetB, DimSizeA, DimSizeB, then TextHeight (times textFactor) from Jijyu's
// figure settings.
void CopySettings(DxfDrawing& drawing, double textFactor = 1.0);

// The file of a figure name in the report work folder. Names may begin with a backslash (the
// cross-sections' "\jijyu32.dxf"): it only separates the name from the folder.
std::filesystem::path PathOf(std::string_view name);

// Saves the drawing as PathOf(name), its texts first kept clear of each other and of its lines
// (ClearTexts). A file that cannot be written is reported (message and the
// failed-figure count); the name is returned either way so the document keeps its figure line.
std::string Save(DxfDrawing& drawing, const std::string& name);

// Draws each of the shipped figures `names` with `draw` into a new drawing and saves it into folder
// under its name; false when one could not be written.
bool SaveShipped(const std::filesystem::path& folder, const std::vector<std::string>& names,
                 const std::function<bool(const std::string&, DxfDrawing&)>& draw);

// Section definition s (1 to 10), page p (1 to 4). A section number outside the table (a bad
// block section) reads as an empty section of type 0.
const SectionPageRecord& SectionPage(int s, int p);

// Blank-trimmed right end (ASCII blanks only; a full-width blank stays).
std::string TrimRight(std::string_view s);

// Scales of a figure drawn to scale, in millimetres of its sheet a metre of what it shows. The usual
// ones are 1:1, 1:1.5, 1:2, 1:2.5, 1:3, 1:4, 1:5, 1:6, 1:8 and these times ten, a hundred ….
// The largest usual scale not above mmPerMetre; 0 where mmPerMetre is no length.
double UsualScale(double mmPerMetre);
// The smallest usual scale above mmPerMetre; 0 where mmPerMetre is no length.
double UsualScaleAbove(double mmPerMetre);
// The statement of a figure's scale: "S=1:250"; a figure drawn at another scale across than along
// states both, "横 S=1:250" over "縦 S=1:100".
std::vector<std::string> ScaleTexts(double along, double across);
// Draws the statement of the scales (along the sheet's width and across it) in the first corner
// of the sheet of width x height, top left, then top right, where nothing lies yet.
void DrawScale(DxfDrawing& d, double along, double across, double width, double height);

} // namespace figure
