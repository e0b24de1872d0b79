#pragma once
// The results half of the longitudinal chapter: the reader of the TateOut result files, the
// combination and camber tables, the design-model figures, per case the result tables and
// diagrams, and the section-force and joint-displacement summaries. Every value printed or drawn
// comes from the result files as the calculation wrote them; nothing is recomputed here.
#include "platform/dxf/DxfDrawing.h"
#include "report/core/ExchangeRecords.h"

#include <optional>
#include <string>
#include <vector>

class clsZVOut;

namespace Vertical_chart2 {

// Reads the twelve result files of out1::tateOutFiles into CommonHari's tables with the extremes
// per span and per file. True when at least one file exists. A damaged file is read as far as it
// is sound (the spans after the fault hold no points) and reported; why a file gave less than a
// whole result (missing, unreadable, cut) is kept for the report to say where its case stands.
bool ReadTateOutFiles();

// The result files of one report run: read (and a damaged one reported) at the first question
// only, however many sections print them.
class TateOutFiles {
public:
    // ReadTateOutFiles's answer.
    bool Found()
    {
        if (!m_found)
            m_found = ReadTateOutFiles();
        return *m_found;
    }

private:
    std::optional<bool> m_found;
};

// Per span of result file f: every point with its displacements, relative settlement, allowance
// and judgement, and the section forces; the span's extremes marked.
void WriteSpanResultTables(clsZVOut& zv, int fileIndex);

// FormatFixed text, marked yellow and underlined when it equals minValue or maxValue.
std::string FormatMarkedValue(double value, double minValue, double maxValue, int width, int decimals);

} // namespace Vertical_chart2

namespace Vertical_Graph {

// Case heading of the section-force calculation (a level-3 heading, with the camber suffix).
void WriteCaseTitle(clsZVOut& report, int state, int nameIndex, int caseNo, bool withCamber);
// The same as two text lines of the section-force summary (no camber suffix).
void WriteCaseCaption(clsZVOut& report, int state, int nameIndex, int caseNo, bool withCamber);

// One result diagram (1 box and ground settlement, 2 axial displacements, 3 N, 4 S, 5 M, 6 R) of
// result file `set`: "TotalDisp-" + diagram + "-" + set + ".dxf".
std::string DrawTotalDisp(int diagram, int set, double minValue, double maxValue, double height, double width,
                          bool upward);
// One span's curve from the pen through its points; the pen ends on the last point.
void DrawSpanCurve(DxfDrawing& drawing, const std::vector<double>& xValues, const std::vector<double>& values,
                   int pointCount, double xStart, double y0, double hScale, double vScale, double& penX,
                   double& penY);
// A marker line from an extreme down (or up) to the zero line.
struct ExtremeMarker {
    double x, y1, y2;
};
// Where an extreme's label may stand: the span's (or the diagram's) ends and the diagram's height,
// clear of the marker lines (those drawn already or still to come). With `apart`, a label with no
// clear place around its point may stand anywhere in the room, with a leader; with `uprightOnly`,
// the label is set only where it reads upward by its marker line (false, nothing drawn, where not).
struct ExtremeRoom {
    double left, right, bottom, top;
    const std::vector<ExtremeMarker>& markers;
    bool apart = false;
    bool uprightOnly = false;
};
// The label of an extreme at (x, y): above the point, as firstHAlign sets it, where that is clear;
// else beyond the point (above it when beyondAbove), right of it (left when preferLeft) unless it
// would pass the room on that side and has more room on the other; where lines or texts lie
// there, the next clear place around the point. False when no place was clear and the label is
// set on its point over what lies there.
bool DrawExtremeLabel(DxfDrawing& drawing, const ExtremeRoom& room, double x, double y, const std::string& text,
                      double height, bool beyondAbove, bool preferLeft, int firstHAlign);

} // namespace Vertical_Graph

namespace Vertical_Chart {

// Metres from the culvert's left end to the start of the span (the whole length outside 1..n).
double GetSpanStart(int span);
// A vertical spring symbol between y1 and y2.
void DrawSpringMark(DxfDrawing& drawing, double x, double y1, double y2);

// Loads of single load case `loadCase` (1 normal state, else earthquake):
// "LoadUnitLoadDisp-" + case + "-" + state + ".dxf".
std::string DrawCaseLoadFigure(int loadCase, int state, double height, double width);
// The spans with their joint symbols and the pile springs: "LoadTugiteDisp-" + state + ".dxf".
std::string DrawJointFigure(int state, double height, double width);
// The trapezoidal loads of one sign, superposed over their breakpoints.
void DrawDistributedLoads(DxfDrawing& drawing, double sx, double hh, double x0, double yAxis,
                          const TateLoadListRecord& list, bool positive);
// Concentrated axial and vertical forces and moments.
void DrawPointLoads(DxfDrawing& drawing, double sx, double hh, double x0, double yAxis,
                    const TateLoadListRecord& list);
void SortAscending(std::vector<double>& values);
// Keeps the first value and every one at least 1e-10 above the last kept.
void MergeNearValues(std::vector<double>& values);

// Ground settlement along the culvert of the first result file with data: "LoadDispV-" + kind + "-" + file.
std::string DrawSettlementFigure(int kind, double height, double width);
// Ground lateral displacement likewise: "LoadDispH-" + kind + "-" + file + ".dxf".
std::string DrawLateralFigure(int kind, double height, double width);
// Subgrade reaction blocks of the state: "LoadJibanReacDisp-" + state + ".dxf".
std::string DrawSubgradeFigure(int state, double height, double width);
void DrawSubgradeBlock(DxfDrawing& drawing, double xA, double yA, double xB, double yB);

} // namespace Vertical_Chart

namespace Out_vertical {

// The results half: combinations, settlement and camber, design models, section forces per case
// and their summaries.
void WriteForceSection(clsZVOut& report, Vertical_chart2::TateOutFiles& files);

void WriteConbineTable(clsZVOut& report);
void WriteCamberTable(clsZVOut& report);

// The design-model figures of one state (1 normal, else earthquake).
void WriteDesignModelSection(clsZVOut& report, int state);
// Single load case `loadCase` has loads and some combination of the state includes it.
bool IsCaseUsed(int loadCase, int state);

// The six result diagrams of result file `set`.
void WriteResultDiagrams(clsZVOut& report, int set);
// Joint displacements (start, joints, end) and the section-force extremes of result file `set`.
void WriteJointDispTable(clsZVOut& report, int setIndex);
void WriteForceSummaryTable(clsZVOut& report, int setIndex);
double RadToDeg(double rad);

} // namespace Out_vertical
