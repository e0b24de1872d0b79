#pragma once
// The embankment and backfill: the ten embankment types, the shape code of each layer, the layers
// re-derived from the first one, and the checks of the whole embankment, of one fixed-shape layer
// and of one free polygon. All of it works on records only.
#include <span>
#include <string>

#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/NumField.h"
#include "main/model/ConditionRecords.h"

namespace morido {

enum : int {
    IDC_LAYER_COUNT = 1011,
    IDC_OFFSET = 1012,
    IDC_LOAD_DAYS = 1013,
    IDC_OFFSET_UNIT = 1014,
    IDC_LAYER_GRID = 1026,
    IDC_FIGURE = 1027,
    IDC_TYPE = 1029,
    IDC_TIME_CALC = 1030,
    IDC_MODE_FIXED = 1082,
    IDC_MODE_FREE = 1083,
    IDC_PICTURE = 1084,
    // fixed-shape and free-shape dialogs
    IDC_LIMIT_TEXT = 1021,
    IDC_POINT_GRID = 1026,
    IDC_SURCHARGE_GRID = 1028,
    IDC_INSERT = 1044,
    IDC_DELETE = 1045,
};

inline constexpr int kTypeCount = 10;
// Either end of a coordinate of a point of a free embankment shape (m).
inline constexpr double kFreeCoordinate = 99.999;
// The sub-dialog a failure of the embankment check opens: the shape of layer subRow.
inline constexpr int kShapeDialog = 1;

struct TypeInfo {
    const char* entry;        // the type list's text
    int baseLayers;           // layers the type starts with
    const char* names[3];     // names given to layers 1-3 (null: none)
    int codes[3];             // shape codes of layers 1-3
    int layerLimit;           // the layer count must stay below it (0: none)
};

// Type t (0-9; others read as 0).
const TypeInfo& Type(int t);
int GetTypeLayerCount(int type);
// Shape code of layer `index` (from 0) of a type: 1 base levee, 2 on the new levee's crest,
// 3 right side-fill, 4 left side-fill, 5 right raising, 6 left raising, 7 widening, 10 further.
int ShapeCode(int type, int index);
// Points of a shape code: 3 for the side-fills, else 4.
int PointCount(int code);
// True when layer `index` of the type leans on the first layer (it must be shaped first).
bool DependsOnFirst(int type, int index);
// "先に新設のデータを入力してください。" (type 1) or the same with 旧堤.
std::string BaseLayerMissing(int type);

// True when the layer has a shape: x[0], y[0], x[1], y[1] not all zero (global tolerance).
bool IsShapeSet(const MoridoLayer& l);
// True when a reset would lose a shape: the first layer's first point is off the origin, or a
// layer has its shape set (a levee starting at the origin too). A reset then says so first.
bool HasShapes(const MoridoData& m);

// x of the line through the two points at height y; 0 for a horizontal line.
double XAtHeightOnLine(double x1, double y1, double x2, double y2, double y);

// The dependent layers of the type follow a new first layer; layers not shaped yet stay unshaped.
void RederiveLayers(MoridoData& m, int type);

// Fixed types: every shape cleared, layers 1-3 named after the type, the base layer count.
void ResetFixedShapes(MoridoData& m, int type);
// Free polygons: every shape cleared; name, unit weight and flag of the layers in use stay.
void ResetFreeShapes(MoridoData& m);

// Points of a free polygon with its closing point (first j of 1-20 equal to point 0, plus one);
// 0 without a closing point.
int FreePointCount(const MoridoLayer& l);

// The whole embankment (call at the wider tolerance): unit weights and shapes per layer, the
// consolidation-time rule, the type rules or the overlap rule, the names.
CheckResult CheckMorido(const MoridoData& m);
// The rules of the fixed types only.
CheckResult CheckTypeRules(const MoridoData& m);
// The overlap of free polygons only.
CheckResult CheckOverlap(const MoridoData& m);

// ---- one layer of a fixed type ----

// How a cell of the point grid is given.
enum class Cell { Edit, Auto, Ref };
// Cell of point p (0-3) in row X (yRow false) or Y of a shape code.
Cell FixedCell(int code, int p, bool yRow);
// The reference levee is the first layer's points 0-3.
struct Levee {
    double x[4];
    double y[4];
};
Levee LeveeOf(const MoridoLayer& first);
// The heights taken from the levee, written into the layer when the grid is filled.
void ApplyReferenceHeights(int code, MoridoLayer& l, const Levee& r);
// The automatic points, computed on OK.
void ComputeAutoPoints(int code, MoridoLayer& l, const Levee& r);
// The input limits shown beside the grid.
const char* LimitCaption(int code);
// x order, not all x equal, position against the levee, height order, surcharges.
CheckResult CheckFixedShape(int code, const MoridoLayer& l, const Levee& r);

// ---- one free polygon ----

// 1 and the segments i < j (segment i joins points i-1 and i) when two segments of points
// 0..m-1 cross, else 0.
int FindCrossingSegments(const double* x, const double* y, int m, int& i, int& j);
// Closing point, at least four points, x up then down, not flat, no crossing, surcharges only
// where x rises (call at the wider tolerance).
CheckResult CheckFreeShape(const MoridoLayer& l);
// An empty point at p; later points and their surcharges move down, the last ones drop out.
void InsertFreePoint(MoridoLayer& l, int p);
// Point p goes; later points and surcharges move up.
void DeleteFreePoint(MoridoLayer& l, int p);

// The number fields beside the layers: the culvert's position, then the loading period.
std::span<const NumField<MoridoData>> Fields();

} // namespace morido
