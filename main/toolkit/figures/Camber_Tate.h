#pragma once
// Camber line along the culvert (red) with the immediate-settlement reference line (blue), both
// drawn downward from the axis and scaled together to their largest value.
#include "main/toolkit/figures/Base_Tate.h"

class Camber_Tate : public Base_Tate {
public:
    TateHeniData camber = {};
    double refPos[kMaxCamberPoints + 1] = {};
    double refValue[kMaxCamberPoints + 1] = {};
    int refCount = 0;

    void Draw(QPainter& p) override;
};
