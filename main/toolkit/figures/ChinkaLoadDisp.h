#pragma once
// The check positions with the strip loads of the immediate displacement stacked as coloured
// bands over the ground line, the last load lowest.
#include "main/toolkit/figures/KentouDisp.h"

class ChinkaLoadDisp : public KentouDisp {
public:
    ChinkaLoadDisp() { yLabels = false; }

    LoadData load = {};
    int bandLeft[kMaxStripLoads] = {};
    int bandRight[kMaxStripLoads] = {};
    int bandLevel[kMaxStripLoads] = {};

    bool CalcExtent() override;
    void CalcScale() override;
    void Draw(QPainter& p) override;

private:
    int LoadsInUse() const;
};
