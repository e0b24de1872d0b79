#pragma once
// Figures of the culvert in its embankment and the drawing primitives they share: point marks,
// arrows, distributed loads, the embankment outline and the culvert's side view.
//
// The embankment frame: x in metres from the embankment reference point, y in metres above the
// existing ground; a figure maps it by X = x0 + x * sx, Y = y0 + y * sy.
#include "platform/dxf/DxfDrawing.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

class clsZVOut;

namespace Danmenzu {

// A triangle 1 wide and 1.5 high standing on its apex at (x, y).
void DrawTriangleMark(DxfDrawing& drawing, double x, double y);

// A distributed load between the base line (bx1, by1)-(bx2, by2) and the load line
// (lx1, ly1)-(lx2, ly2): arrows every 5 units, symmetric about the middle, tips on the base line.
void DrawLoadArrows(DxfDrawing& drawing, double bx1, double by1, double lx1, double ly1, double bx2, double by2,
                    double lx2, double ly2);

// A vertical arrow with its tip at (x, y1); a head only when it is at least 1.5 long.
void DrawArrowV(DxfDrawing& drawing, double x, double y1, double y2);

// A horizontal arrow with its tip at (x1, y), always with a head.
void DrawArrowH(DxfDrawing& drawing, double y, double x1, double x2);

// A level dimension from x1 to x2, measured at y, its line at yd and its text over the line as a
// dimension sets it. An open end is a cut of a part of a figure split along the culvert: it has no
// extension line and no arrowhead, the line runs on to it.
void DrawCutDimension(DxfDrawing& drawing, double x1, double x2, double y, double yd, const std::string& text,
                      bool openLeft, bool openRight);

// The text of a length (m) cut at a part's ends: its piece, marked "～" where it goes on beyond
// the part, and the whole (m) once, beside the piece where it starts: "89040～(132365)".
std::string CutLengthText(double piece, double whole, bool openLeft, bool openRight);

// True when embankment layer i (0 to 20) has a point 1 or 2 away from (0, 0).
bool IsMoridoLayerSet(int i);

// Outlines of the embankment layers, then their surcharges (then their names when withNames).
void DrawMorido(DxfDrawing& drawing, double x0, double y0, double sx, double sy, bool withNames);

// Where a layer's name stands: in its band (or on the topmost one), beside it, off it with a leader
// where every place beside it lies nearer another band (a band inside another one's area), or
// where it found no place clear of everything.
enum class NamePlace { inside, beside, led, none };

// The embankment layers' names alone, each in or beside its own band clear of everything drawn so
// far: a figure draws them once the rest of it is drawn. Gives the worst place a name took.
NamePlace DrawMoridoNames(DxfDrawing& drawing, double x0, double y0, double sx, double sy);

// While one lives, the embankment, its loads and the culvert are drawn between drawn x left and
// right only (a part of a figure split along the culvert, cut at block ends): lines are cut there,
// the culvert keeps the blocks between them and its length dimension gives theirs.
class CutAlong {
public:
    CutAlong(double left, double right);
    ~CutAlong();
    CutAlong(const CutAlong&) = delete;
    CutAlong& operator=(const CutAlong&) = delete;
};

// Where DrawHakotai draws the culvert body at scale s: from x1 to x2, between levels lowest and
// highest. False when there is no culvert.
bool HakotaiBand(double x0, double y0, double s, double& x1, double& x2, double& lowest, double& highest);

// The culvert body in side view with its total-length dimension.
// textsDownTo: the lowest level of the axis labels drawn already; the length's dimension text
// stays below it.
void DrawHakotai(DxfDrawing& drawing, double x0, double y0, double sx, double sy,
                 double textsDownTo = std::numeric_limits<double>::infinity());

// True when the block's section (page 1) has type code 1 to 4, the sections with a top slab.
bool IsClosedBlock(int span, int block);
// Metres from the culvert's left end to the start of the span (the whole length past the last).
double GetSpanStart(int span);

// Side view of the culvert body, length and height each fitted to the sheet: "Sokumenzu.dxf".
// The report writer is not used. Where its values and names do not all fit legibly on one sheet,
// the view is split along the culvert into parts of whole spans, each on a sheet of its own with
// its own values: this draws the first.
std::string DrawSokumenzu(clsZVOut& report, double height, double width);
// The number of parts of the side view on sheets of height x width (1 where the whole fits).
// The plan view is split into the same parts.
int SokumenzuParts(double height, double width);
// Part `part` (1 to SokumenzuParts) of the side view: "Sokumenzu.dxf", then "Sokumenzu2.dxf" ….
// Its length dimension gives the part's length.
std::string DrawSokumenzuPart(clsZVOut& report, int part, double height, double width);
// Plan view of the culvert body: "Heimenzu.dxf", the first of its parts, which are those of the
// side view.
std::string DrawHeimenzu(clsZVOut& report, double height, double width);
// Part `part` (1 to SokumenzuParts) of the plan view: "Heimenzu.dxf", then "Heimenzu2.dxf" ….
std::string DrawHeimenzuPart(clsZVOut& report, int part, double height, double width);

// The ground at the culvert: embankment, soil column with its descriptions, groundwater and the
// culvert on a metre grid: "Teitai.dxf".
// Where a layer's name has no place at the figure's scale (an old levee inside a widening drawn
// smaller than its name), the figure is split along the culvert into parts of whole spans (of
// whole blocks where spans are too long for that), each at
// its larger scale with the soil column, the layers it shows and their names: this draws the first.
std::string DrawTeitai(clsZVOut& report, double height, double width);
// The number of parts of the strata figure (1 where every name has its place in the whole).
int TeitaiParts(double height, double width);
// Part `part` (1 to TeitaiParts): "Teitai.dxf", then "Teitai2.dxf" …. A part of a split figure,
// and the figure where `sheetHeight` asks for it, takes only the height it draws at its scale:
// `sheetHeight`, the height of its sheet.
std::string DrawTeitaiPart(clsZVOut& report, int part, double height, double width,
                           double* sheetHeight = nullptr);

// The spans of each of `count` parts of the culvert, cut between spans where its length is shared
// out most evenly.
std::vector<std::pair<int, int>> SpansInParts(int count);
// The same over any pieces of the culvert, given by the metres from its left end to the end of
// each: the first and last piece (from 1) of each part.
std::vector<std::pair<int, int>> ShareInParts(const std::vector<double>& ends, int count);

// One page of the strip loads of the immediate settlement (20 loads a page) under the section:
// "SokujiLoad" + page + ".dxf". Every page has the same section part and scale.
std::string DrawSokujiLoad(clsZVOut& report, int page, double height, double width);

// Settlement diagram under the section: kind 1 immediate settlement ("SokujiChinka.dxf"), 2 lateral
// displacement ("SokuhouChinka.dxf"), 3 immediate, consolidation and residual settlement
// ("TotalChinka.dxf"), 4 ground settlement and camber ("TateChinka.dxf").
std::string DrawChinkaDiagram(clsZVOut& report, int kind, double height, double width);

// A point marker of half size 0.5: 1 diamond, 2 square, 3 triangle; other styles nothing.
void DrawMarker(DxfDrawing& drawing, double x, double y, int style);

// Relative settlement of the culvert against the ground of longitudinal result file n (1 to 12),
// with the allowable void and the yield displacement: "SoutaiChinka-" + n + ".dxf".
std::string DrawSoutaiChinka(clsZVOut& report, int n, double height, double width);

} // namespace Danmenzu
