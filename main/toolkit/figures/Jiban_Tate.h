#pragma once
// Subgrade reaction coefficients of one state along the culvert: each block with a coefficient
// drawn as a box of springs below the span band, its depth scaled to the largest vertical value.
#include "main/toolkit/figures/Base_Tate.h"

class Jiban_Tate : public Base_Tate {
public:
    int blockCount[kMaxSpans] = {};
    TateValSpan block[kMaxSpans] = {};

    void Draw(QPainter& p) override;
};
