#pragma once
// The frame the cross-section figures share: section points (u, v) in metres from the footing's
// lower left corner, drawn at (10, 20) + scale * (u, v) on a 120 x 70 sheet.
#include "platform/dxf/DxfDrawing.h"

#include <string>
#include <string_view>

namespace figure {

struct SectionFrame {
    double scale = 0;
    double X(double u) const { return 10 + u * scale; }
    double Y(double v) const { return 20 + v * scale; }
};

struct UV {
    double u = 0;
    double v = 0;
};

// The cross-sections' file name: stem + span + block + ".dxf" ("\jijyu32.dxf").
std::string SectionFigureName(std::string_view stem, double span, double block);

// A dimension between two section points with the millimetre text of value.
void SectionDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, std::string_view text,
                      int dimMode);
// A dimension below the section from an outer point to an inner one (a footing projection). When its
// text is wider than the measured length, the text stands beyond the outer extension line instead,
// clear of the neighbouring dimension's text.
void EdgeDimension(DxfDrawing& d, const SectionFrame& f, UV outer, UV inner, double offset, std::string_view text);
// A vertical dimension between two section points (a water level): a text longer than the
// dimension is set smaller, down to the floor of texts set side by side, so that it stays between
// the dimension's ends; one too long even then stands under the lower end at full height; one
// that fits is drawn at the drawing's text height.
void LevelDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, const std::string& text);
// A short dimension inside a cell (a haunch): `to` is its end toward the cell's inside. A text
// wider than the dimension stands beyond that end (or, where lines or texts lie there, beyond the
// other) beside the dimension line, which runs on under it, instead of over the extension lines.
void InnerDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, const std::string& text,
                    int dimMode);
void SectionLine(DxfDrawing& d, const SectionFrame& f, UV a, UV b);
// A part label centred on a section point, at the drawing's text height.
void SectionLabel(DxfDrawing& d, const SectionFrame& f, UV at, std::string_view label);
// The label of a part `width` wide centred on `at` (a footing projection): centred where it fits
// between the part's sides, else beside the part's outer side (outward -1 left, +1 right).
void PartLabel(DxfDrawing& d, const SectionFrame& f, UV at, double width, int outward, std::string_view label);
// The label of a haunch in the cell's corner `at`: diagonally outside the corner, into the wall
// (above it when up), smaller where the wall is too thin for it.
void CornerLabel(DxfDrawing& d, const SectionFrame& f, UV at, bool up, std::string_view label);

} // namespace figure
