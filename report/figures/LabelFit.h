#pragma once
// Texts set side by side along one line: the tick labels of an axis, the texts of a row of
// dimensions, captions down a column. Where neighbours would overlap they stay readable: first a
// smaller height, down to a floor; then every other text on a second row (the other side of the
// line), when the caller has one; only then, where that may be, every n-th text. Where they fit,
// nothing changes.
#include "platform/dxf/DxfDrawing.h"

#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace figure {

// The floor of a smaller text, as a part of the figure's text height.
constexpr double kLabelFloorRatio = 0.6;

// One text: its position along the line and the part of the line it covers at height 1, from
// position + lo to position + hi.
struct Label {
    double position;
    double lo;
    double hi;
};

struct LabelFit {
    double height;          // text height for all texts of the line
    bool alternate = false; // odd-numbered texts (0-based, in the order given) go to the second row
    int every = 1;          // only texts whose number is a multiple of it are written

    bool Shown(std::size_t i) const { return i % static_cast<std::size_t>(every) == 0; }
    // The second row: the odd-numbered among the texts shown.
    bool SecondRow(std::size_t i) const { return alternate && (i / static_cast<std::size_t>(every)) % 2 == 1; }
};

// What a line of texts may do beyond a smaller height.
enum class LabelRoom {
    shrink,    // all texts stay on the line: at the floor they stay even where they still overlap
    thin,      // every n-th text may be left out (axis labels)
    alternate, // a second row, then every n-th text
};

// Texts stacked along one line (the captions of close soil layers): the middle
// each text wants, whether it must stay there (an axis label among them), and the pitch two
// neighbours keep. Where no two lie closer than `overlap`, every text keeps its place; else the
// texts move apart, in their order, as little as they must, within lo .. hi. The middles in the
// order given.
std::vector<double> SpreadLabels(std::span<const double> wanted, const std::vector<bool>& fixed, double pitch,
                                 double overlap, double lo, double hi);

// A label of a point (a curve's end or start).
struct PointLabel {
    DxfPoint at;
    std::string text;
    int color = -1; // -1: the drawing's colour
};

// Labels of points that may lie close together (curves' ends), each at its point's height,
// starting a tenth of the height right of it (`right`) or ending as far left of it, tied to it.
// Points closer than a leader could pass between share one label ("A,B", in the order given),
// tied to the highest of them; a label that would meet one nearer its points stands a column
// further out, joined to its point by a leader. A point beyond lo .. hi has its label at the
// nearer bound.
void DrawPointLabels(DxfDrawing& d, const std::vector<PointLabel>& labels, double height, bool right, double lo,
                     double hi);

// labels in increasing position; gap is the least free space between two texts of one row. No
// text is set below `least` (the least height the figure prints legibly): where the texts do not
// fit at it, they take a second row or thin out as room allows, else stay at it and overlap.
LabelFit FitLabels(std::span<const Label> labels, double height, double gap, LabelRoom room, double least = 0);

// The heights a text of `height` may take, largest first, where it cannot stand at its own: its
// own, then smaller down to the floor of fitted texts, none below the least height the drawing
// prints legibly (where that is above its own, only that).
std::vector<double> HeightsDownToFloor(const DxfDrawing& d, double height);

// A label of a text centred on its position the way a drawing centres dimension texts.
Label CentredLabel(double position, const std::string& text);

// A row of texts centred on their positions (in increasing order), their tops a third of the
// height below y as DrawTextAligned sets texts under a line: neighbours fitted as above, the
// second row a line further down.
void DrawTextRowBelow(DxfDrawing& d, std::span<const double> positions, const std::vector<std::string>& texts,
                      double y, LabelRoom room);

// The least free space between a dimension's text and its ends or its neighbours' texts.
constexpr double kDimensionTextGap = 0.5;

// The fit of one dimension's text, centred between the dimension's ends (from < to along its line),
// at `height`: the ends are its neighbours.
LabelFit FitDimensionText(double from, double to, const std::string& text, double height, double least = 0);

// The fit of a row of horizontal dimensions' texts (from x1 to x2 each, in order) at the drawing's
// text height.
LabelFit FitDimensionRow(const DxfDrawing& d, std::span<const double> x1, std::span<const double> x2,
                         const std::vector<std::string>& texts, LabelRoom room);
// Dimension number i of a fitted row: between points at height y, its line `offset` below
// (Jijyu::DrawDimension mode 2), its text above the line or, on the second row, below it. Without
// `extensions` its extension lines are left to the caller (DimensionExtension), who draws them
// once every text is set, clear of them.
void DrawFittedDimension(DxfDrawing& d, const LabelFit& fit, std::size_t i, double x1, double x2, double y,
                         double offset, const std::string& text, bool extensions = true);

// The extension line Jijyu::DrawDimension mode 2 draws at x from a point at height y to its
// dimension line `offset` below.
struct Extension {
    double x, top, bottom;
};
Extension DimensionExtension(const DxfDrawing& d, double x, double y, double offset);

// An upright box of a drawing, in drawing units.
struct Box {
    double left, bottom, right, top;
};

// True when the segment from a to b runs into the box (ends on its edge count).
bool SegmentMeets(DxfPoint a, DxfPoint b, const Box& box);

// The box DrawTextAligned gives a text.
Box AlignedTextBox(double x, double y, std::string_view text, double height, int vAlign, int hAlign);

// True when no line (lines, polylines, circles and arcs; when `lines`) and no text along or
// across the drawing so far runs into box.
bool IsClear(const DxfDrawing& d, const Box& box, bool lines = true);

// True when the segment from a to b runs into no text drawn so far.
bool IsClearOfTexts(const DxfDrawing& d, DxfPoint a, DxfPoint b);

// A line broken where it would run through a text drawn so far (a quarter of the text's height
// left free around it); a line that meets no text is drawn whole, as DrawLine draws it.
void DrawLineClearOfTexts(DxfDrawing& d, double x1, double y1, double x2, double y2);

} // namespace figure
