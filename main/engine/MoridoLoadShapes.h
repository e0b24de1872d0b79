#pragma once
// Load shapes of the embankment record: the soil shapes with their unit weights and consolidation
// flags, the surcharge rectangles, and the height of a shape at a horizontal position.
#include <vector>

#include "main/engine/MoridoShape.h"
#include "main/model/ConditionRecords.h"

// One quadrilateral piece of the fixed setting: the points 0-3 that replace those of `layer`, and
// whether the piece carries the layer's surcharges (a split layer carries them once).
struct FixedMoridoPiece {
    int layer;
    double x[4];
    double y[4];
    bool surcharges;
};

// The pieces of the fixed setting in order: the edited copies of the type, then the remaining
// layers as they are. A type outside 0-9, or one with fewer layers than it edits, is taken as
// type 0 (every layer as it is).
std::vector<FixedMoridoPiece> FixedMoridoPieces(const MoridoData& morido);

// Points of a free-setting layer's outline (up to and including the first return to point 0), or
// 0 when the outline never returns to its first point.
int FreeOutlineLength(const MoridoLayer& layer);

// A surcharge below this (kN/m2) is no load.
constexpr double kMinSurcharge = 0.00001;

// Stretch [xs, xe] of surcharge k of a layer: over points k and k + 1 (free setting), or from the x
// of point b plus entry k + a, entry k + a's y wide (fixed placements). False when that entry lies
// beyond the layer's points.
bool SurchargeStretch(const MoridoLayer& layer, bool fixed, int b, int a, int k, double& xs,
                      double& xe);

// The soil shapes replace the contents of the three parallel lists; returns their number.
int MakeMoridoSoilShapes(const MoridoData& morido, std::vector<LoadShape>& shapes,
                         std::vector<unsigned char>& flags, std::vector<double>& unitWeights);
// The surcharge rectangles (height = intensity) with the layers' flags; returns their number.
int MakeMoridoSurchargeShapes(const MoridoData& morido, std::vector<LoadShape>& shapes,
                              std::vector<unsigned char>& flags);

// Height of the shape at x above its lowest point.
double ShapeHeightAt(const LoadShape& shape, double x);
// The load ordinate at x used for the distributed soil loads (exclusive vertex rule).
double CalcShapeLoadAt(const LoadShape& shape, double x);
