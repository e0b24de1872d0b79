#pragma once
// The ground-displacement chapter of the report ("地盤沈下量及び地盤の側方変位量の計算"): its driver
// and introduction, the immediate settlement and lateral displacement with their methods and
// result tables, the totals per check position and the settlement summary with the support
// sentence. It prints what the main program computed; it computes only what it shows (layer
// thicknesses, loading widths, millimetres).
#include "report/core/ExchangeRecords.h"

#include <filesystem>
#include <string>
#include <vector>

class clsZVOut;
class DxfDrawing;
namespace figure {
struct PointLabel;
}

namespace Out_chinka {

// The whole chapter.
void WriteChinkaChapter(clsZVOut& report);
// Title, introduction, check-position table and the strip-load figures.
void WriteChinkaIntro(clsZVOut& report);
// The check-position table (also written by the input-data chapter).
void WriteKentouTable(clsZVOut& report);
// "即時沈下量の算出": formula, model figure, converted modulus with its layer table, the loads.
void WriteSokujiMethod(clsZVOut& report);
// "側方変位量の計算": formula and symbols.
void WriteSokuhouMethod(clsZVOut& report);
// The consolidation settlement results: formulas, soil layers, curves, the tables per check
// position and the consolidation time.
void WriteChinkaResults(clsZVOut& report);
void WriteChinkaFormulas(clsZVOut& report);
void WriteUTvTable(clsZVOut& report);
void WriteSoilLayerTable(clsZVOut& report);
// Marks the curves the clay layers use and draws one figure per curve table in use.
void WriteCurveList(clsZVOut& report);
// The soil layer holding a depth (a boundary belongs to the layer above; 1 when none does).
int GetLayerAtDepth(double depth);
void WriteChinkaStressTable(clsZVOut& report, int k);
void WriteChinkaParamTable(clsZVOut& report, int k);
void WriteChinkaTimeResults(clsZVOut& report);
void WriteConvLayerTable(clsZVOut& report, int pos);
void WriteChinkaTimeTable(clsZVOut& report, int pos);
// "A" .. "Z" for converted layers 1 .. 26, else "".
std::string GetLayerLetter(int n);
// Whether the curve has settlement at check position pos: without it no degree of consolidation,
// and so no day, is defined.
bool HasTimeSettlement(const ChinkaTimeStepsRecord& steps, int pos);

// The curves of ELOGP, and of LOGMVLOGP or LOGCVLOGP, whose flag (1 .. count) is set, on
// logarithmic pressure axes: "elogp.dxf", and the named file.
void DrawElogPFigure(const bool* used, int count);
void DrawLogLogFigure(const bool* used, int count, const CurveRecord* table, const std::string& name);
// One curve with its number at its first point; with `label`, the number is not drawn but kept
// there (its text empty when the curve has no point), for the figure to set all numbers at once.
void DrawElogPCurve(DxfDrawing& drawing, int k, double x0, double y0, double scaleX, double scaleY, double pLo,
                    double eLo, figure::PointLabel* label = nullptr);
void DrawLogLogCurve(DxfDrawing& drawing, const CurveRecord* table, int k, double x0, double y0, double scaleX,
                     double scaleY, double pLo, double yLogBottom, figure::PointLabel* label = nullptr);
// The smallest a from -5 up with 10^a + 1e-7 >= value.
int GetDecadeExponent(double value);
// Five decimals without trailing zeros or point: 1000, 0.01, 0.5.
std::string FormatAxisValue(double value);

// Settlement against time at check position pos: "atumitu" + pos + ".dxf".
std::string DrawChinkaTimeFigure(clsZVOut& report, int pos, double height, double width);
void DrawTriangleMark(DxfDrawing& drawing, double x, double y, double size);
void DrawSquareMark(DxfDrawing& drawing, double x, double y, double size);
// The straight line through (x1, y1) and (x2, y2) at x (y1 when x1 = x2).
double InterpolateLinear(double x1, double y1, double x2, double y2, double x);

// Strip loads exist.
bool HasSokujiLoad();
// Some clay layer has a consolidation method.
bool HasChinkaLayer();
// The first layer below the base level (1 when no layer bottom lies at it).
int GetBaseLayerIndex();
// The consolidation time is calculated.
bool IsChinkaTimeOn();

} // namespace Out_chinka

namespace FuncELogP {

// log10 of x; 0 for x <= 0.
double Log10(double x);
// The value at pressure p of the first curve of ELOGP with the curve's number and curve
// interpolation (kind 2): a cubic spline over log10 p; 0 outside the points or without such a
// curve. Two points give a straight line in log p, fewer 0.
double ElogPSplineValue(const CurveRecord& curve, double p);
// The same in the given table of 30 curves (LOGMVLOGP, LOGCVLOGP).
double LogPSplineValue(const CurveRecord* table, int curveId, double p);
// The spline through (P(i), V(i)), i = 1 .. n (arrays from index 0), at pressure x.
double EvalSpline(const double* P, const double* V, int n, double x);
void BuildSpline(const double* X, const double* Y, double* m, double* c, double* d, int n);

} // namespace FuncELogP

namespace Sokuzichinka {

// Immediate settlement per strip load: position, distance and settlement (digest), or with the six
// terms of the formula (detail).
void WriteSokujiDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result);
void WriteSokujiDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                       const Out01Record& result);
// Per check position the stored total, kind 1 immediate settlement, 2 lateral displacement, with
// its diagram.
void WritePointTotals(clsZVOut& report, int kind);

} // namespace Sokuzichinka

namespace SokuhouHenni {

// Lateral displacement per strip load: digest, or with the four terms of the formula.
void WriteSokuhouDigest(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result);
void WriteSokuhouDetail(clsZVOut& report, const Inp03Record& positions, const Inp04Record& loads,
                        const Out02Record& result);

} // namespace SokuhouHenni

namespace ChinkaSyukei_Chart {

// "地盤沈下量の集計": immediate, consolidation and residual settlement per check position with the
// allowable value and verdict, the rigid or flexible support sentence and the total diagram.
void WriteChinkaSyukei(clsZVOut& report);
// The support sentence: the largest residual settlement the verdict judged against the limit (mm).
std::string SupportSentence(double largestMm, double limitMm, bool rigid);

} // namespace ChinkaSyukei_Chart

namespace Model_Graph {

// The fixed sketch under the immediate-settlement formula: "Model.dxf", placed by itself.
void DrawModelFigure(clsZVOut& report);
// The sketch's drawing calls.
void Draw(DxfDrawing& drawing);

} // namespace Model_Graph

namespace ChinkaSymbols {

// The formula-term symbols in the headers of the detail tables ("chinkaep1.dxf" ... "sokuhouep4.dxf"),
// drawn here once and shipped in the data folder; each drawing's extents are its placement.
std::vector<std::string> Names();
// Draws the named symbol; false for another name.
bool Draw(const std::string& name, DxfDrawing& drawing);
// Draws and saves every symbol into folder; false when one could not be written.
bool WriteAll(const std::filesystem::path& folder);

} // namespace ChinkaSymbols
