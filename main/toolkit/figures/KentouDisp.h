#pragma once
// The embankment with the settlement check positions as numbered marks on the ground line; in the
// displacement mode (no embankment) the total settlement (blue) and the lateral displacement
// (magenta) through the positions, drawn downward.
#include "main/toolkit/figures/MoridoDisp.h"

class KentouDisp : public MoridoDisp {
public:
    int showDisplacement = 0;
    KentouData kentou = {};

    bool CalcExtent() override;
    void CalcScale() override;
    void Draw(QPainter& p) override;

    void DrawPositionMark(QPainter& p, int x) const;

protected:
    int PositionsInUse() const;
    int PositionX(int i) const { return figure::Trunc(kentou.position[i] * xScale) + origin.x(); }
};
