#pragma once
// The soil layers and their consolidation curves: the layer defaults and the moduli from N, which
// cells of a layer apply to its consolidation method, the checks of the soil dialog, and for the
// curve dialogs the checks of a curve list and of one curve's points, their captions, and how the
// graph of all curves of a kind chooses its extents and its first curve.
#include <optional>
#include <span>
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/ConditionRecords.h"

namespace soil {

enum : int {
    IDC_LAYER_COUNT = 1011,
    IDC_WATER_DEPTH = 1012,
    IDC_DEPTH_SOKUJI = 1013,
    IDC_DEPTH_CHINKA = 1014,
    IDC_DEPTH_TATE = 1015,
    IDC_LAYER_GRID = 1026,
    IDC_FOUNDATION = 1029,
    IDC_ELOGP_SET = 1030,
    IDC_LOGMV_SET = 1031,
    IDC_LOGCV_SET = 1032,
    IDC_INSERT = 1044,
    IDC_DELETE = 1045,
    IDC_CURVE_MODE = 1073,
    IDC_ELOGP_ALL = 1074,
    IDC_LOGMV_ALL = 1075,
    IDC_LOGCV_ALL = 1076,
    IDC_MVCV_ROOT = 1082,
    IDC_MVCV_HALF = 1083,
    IDC_LAST_DEPTH = 1092,
    IDC_EP_METHOD = 1096,
};

// Layers the dialog allows (the record has one slot more).
constexpr int kMaxLayers = 20;

// Columns of the layer grid.
enum Col : int {
    kColNo, kColKind, kColDepth, kColWet, kColSat,
    kColEMethodS, kColNS, kColES, kColEMethodT, kColNT, kColET,
    kColMethod, kColElogP, kColLogMv, kColCc, kColQo, kColDrainage, kColLogCv,
    kColCount
};

// The ranges of the layer grid's number columns, and their decimals.
struct ColRange {
    int col;
    double min, max;
    int decimals;
};
inline constexpr ColRange kColRanges[] = {
    {kColDepth, 0, 99.999, 3}, {kColWet, 0.01, 99.99, 2},     {kColSat, 0.01, 99.99, 2},
    {kColNS, 1, 99, 0},        {kColES, 0.1, 999999.99, 2},   {kColNT, 1, 99, 0},
    {kColET, 0.1, 999999.99, 2}, {kColCc, 0, 9.9999, 4},      {kColQo, 0, 9999.999, 3},
};
// The range of a column of the layer grid.
inline const ColRange& RangeOf(int col)
{
    for (const ColRange& r : kColRanges)
        if (r.col == col)
            return r;
    return kColRanges[0];
}

// Grid row of layer 1 (below three header rows).
constexpr int kFirstLayerRow = 3;

// A never-filled layer slot (kind 0).
bool IsNewSlot(const SoilData& s, int i);
// Layer i becomes a new layer: sand, the unit weights of the unit system, moduli entered, no
// consolidation, and -1 as its curve numbers (none chosen yet).
void NewLayer(SoilData& s, int i, bool unitSI);

// Deformation moduli from N: for the immediate settlement and lateral displacement, and for the
// longitudinal subgrade reaction.
double ESokujiFromN(int n, bool unitSI);
double ETateFromN(int n, bool unitSI);

// The cells of columns 12-17 that a consolidation method uses (clay only; 0 uses none).
bool UsesElogP(int method);
bool UsesLogMv(int method);
bool UsesCc(int method);
bool UsesQo(int method);
// Drainage and logCv-logP columns: only with the consolidation-time calculation.
bool UsesTimeColumns(int method, bool timeCalc);

// The grid list of a curve table: "曲線 %d" with each curve's id; empty for no curve.
std::string CurveChoices(const CurveData (&table)[kMaxCurves], int count);
// The choice showing the curve with that id; the first curve when none has it.
int CurveChoiceOf(const CurveData (&table)[kMaxCurves], int count, int id);

struct CurveCounts {
    int elogp = 0;
    int logMv = 0;
    int logCv = 0;
};

// The dialog's checks in order, over the record as read from the dialog. A Cc layer needs an
// e-logP curve as the Δe layer does (its e0 is read from that curve). A layer's failure names its
// cell of the layer grid, the others their control.
CheckResult CheckSoil(const SoilData& s, CurveCounts counts, bool timeCalc);

// The first layer (0-based) of the layers in use that lies no deeper than the one above it, with
// the message that names both depths; none when the depths increase. A layer of no thickness or
// less has no overburden or settlement: the calculation refuses it as the dialog does.
struct DepthOrderFault {
    int layer;
    std::string message; // UTF-8
};
std::optional<DepthOrderFault> FindDepthOrderFault(const SoilData& s);

// The number fields beside the layers: the influence depths (immediate settlement, consolidation,
// longitudinal), then the ground-water depth.
std::span<const NumField<SoilData>> DepthFields();

} // namespace soil

namespace curverule {

// Curve kinds: 1 e-logP, 2 logMv-logP, 3 logCv-logP.
constexpr int kMaxPoints = kMaxCurvePoints;
// The curve numbers the list's first column shows it takes.
constexpr int kMinCurveId = 1, kMaxCurveId = 99;

// Sub-dialog a curve-list failure opens: the points of the row in subRow.
constexpr int kPointsDialog = 1;

// Window captions.
std::string ListCaption(int kind);                 // "e - logP 線図 設定一覧"
std::string PointCaption(int kind, int curveId);   // "e-logP線図 (曲線番号 3)"
std::string GraphCaption(int kind, bool all, int curveId);
// The "no curve" message of a kind.
std::string NoCurveMessage(int kind);

// Upper bound of the pressures of the unit system.
double MaxPressure(bool unitSI);
// Lower bound of a point's pressure: its log is taken, so the least the kind's decimals show.
double MinPressure(int kind);
// Decimals of a kind's pressures.
int PressureDecimals(int kind);
// Range of a point's value where it has a pressure: e may be 0 (interpolated against log P), the
// log of mv and cv is taken, so they start at the least their decimals show.
double MinCurveValue(int kind);
double MaxCurveValue(int kind);
int CurveValueDecimals(int kind);

// The list's checks over the first `count` curves (count already bounded to 1 … 30): a zero
// number, a curve without points (opens its points), a comma in the name. The row of a failure
// is the curve's index.
CheckResult CheckCurveList(const CurveData (&table)[kMaxCurves], int count, int gridId);

// The point dialog's checks over its ten rows, up to the first row whose pressure and value are
// both zero: a zero pressure with a value, pressures not increasing, a pressure outside the unit
// system's range; no point at all. The row of a failure is the point's index.
CheckResult CheckCurvePoints(int kind, const double (&p)[kMaxPoints], const double (&v)[kMaxPoints], bool unitSI,
                             int gridId);

// The all-curves graph: the extents over the points in use of the first n curves, and the curve
// the frame is drawn for (-1: nothing is painted).
struct GraphChoice {
    int first = -1;
    double maxP = 0.0;
    double minP = 1000000.0;
    double maxValue = 0.0;
    double minValue = 1000000.0;
};
GraphChoice ChooseGraph(int kind, const CurveData (&table)[kMaxCurves], int n);

} // namespace curverule
