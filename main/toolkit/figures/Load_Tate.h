#pragma once
// Loads of one load list along the culvert: concentrated forces and moments as blue arrows and
// arcs on the axis, distributed loads summed per segment and drawn in red, the positive and the
// negative parts as two diagrams each scaled to its own maximum.
#include <vector>

#include "main/toolkit/figures/Base_Tate.h"

class Load_Tate : public Base_Tate {
public:
    const TateLoadList* loadList = nullptr;  // owned by the caller, valid while painting

    void Draw(QPainter& p) override;

    // One segment between neighbouring load ends with the summed intensities at its ends.
    struct Segment {
        double start;
        double end;
        double qStart;
        double qEnd;
    };
    // The segments of the distributed loads that pass the filter (positive or negative parts).
    std::vector<Segment> DistributedSegments(bool negativePart) const;

private:
    void DrawConcentrated(QPainter& p, int type, int x, double value) const;
    void DrawDistributedLoads(QPainter& p, bool negativePart) const;
};
