#pragma once
// Pile springs along the culvert: one spring below the axis at every pile position.
#include "main/toolkit/figures/Base_Tate.h"

class Yaita_Tate : public Base_Tate {
public:
    int pileCount = 0;
    YaitaSide piles = {};  // pileSpan (1-based, 0 for x = 0) and pilePos are read

    void Draw(QPainter& p) override;
};
