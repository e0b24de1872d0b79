#pragma once
// Load shapes of the embankment and the decomposition of a free-setting layer outline into
// horizontal bands (triangles and quadrilaterals).
#include <vector>

// One polygon load shape: kind 0 empty, 1 triangle (points 0-2), 2 quadrilateral (points 0-3).
// Points run from the lowest, leftmost one up the left side, across the top and down the right
// side; the edge back to point 0 is the bottom.
struct LoadShape {
    int kind;
    double x[4];
    double y[4];
};

void ClearLoadShape(LoadShape& shape);
// Kind 2 copies points 0-3; kind 1 copies three points so that a horizontal edge closes the shape.
void SetLoadShape(LoadShape& shape, int kind, const double* xs, const double* ys);

constexpr int kMaxOutlinePoints = 100;

// Working outline, closed (the last point repeats the first) and clockwise with y upwards.
struct MoridoOutline {
    int count = 0;
    double x[kMaxOutlinePoints] = {};
    double y[kMaxOutlinePoints] = {};
};

// Loads n points starting at the leftmost of the lowest ones, then drops duplicated points.
void SetOutline(MoridoOutline& outline, const double* xs, const double* ys, int n);
void RemoveOutlinePoint(MoridoOutline& outline, int i);
// Inserts (x, y) after point i unless the point is already there or the outline is full.
void InsertOutlinePoint(MoridoOutline& outline, int i, double x, double y);
// Outer: outline keeps 0..i and j..end, second gets i..j; Inner: the other way round.
void SplitOutlineKeepOuter(MoridoOutline& outline, MoridoOutline& second, int i, int j);
void SplitOutlineKeepInner(MoridoOutline& outline, MoridoOutline& second, int i, int j);
void RemoveCollinearPoints(MoridoOutline& outline);
// 1 when the outline was split into outline and second, 0 when it stays whole, or a refusal
// code: -1 two or more valleys, -2 the first edge runs down, -3 the first edge runs left.
int FindOutlineSplit(MoridoOutline& outline, MoridoOutline& second);
// Appends the band shapes of the outline; returns how many were appended.
int DecomposeOutline(MoridoOutline& outline, std::vector<LoadShape>& shapes);

// Decomposes the closed outline of n points (the last equal to the first) into shapes, which
// replace the contents of `shapes`; returns their number. A refused outline shows why through the
// message service and gives 0.
int CheckMoridoShape(const double* xs, const double* ys, int n, std::vector<LoadShape>& shapes);
