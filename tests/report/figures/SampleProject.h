/*
 * Fills the global exchange records with one fixed set of values, so that report code reading them
 * has a known project to work on. It clears the records first, then assigns them group by group.
 * The records are filled from index 1 while the local tables count from 0, hence the `- 1` in the
 * loops. Each loop bound is a literal that has to match both its table's rows and the count stored
 * in the record.
 */
#pragma once
// A small project in the report records: a two-span box culvert (three sections, one of them an
// open section entered directly), sheet piles, a typed embankment of two layers with a surcharge,
// soil layers, check positions and strip loads.
#include "report/core/ExchangeRecords.h"

inline void FillSampleProject()
{
    // Has to come before the assignments, which set only some of the fields.
    ClearExchangeRecords();
    Inp01.culvertType = 1;
    Inp01.unitSI = true;
    Inp05.innerHeight = 2.0;
    Inp05.innerWidth = 2.5;
    Inp05.spanCount = 2;
    Inp05.spanName[1] = "スパン1             ";
    Inp05.spanName[2] = "スパン2             ";
    Inp05.blockCount[1] = 2;
    Inp05.blockCount[2] = 2;
    // The blocks of a span add up to its length in elsInp: 6 + 9 = 15.
    Inp05.blockLength[1][1] = 6;
    Inp05.blockLength[1][2] = 9;
    Inp05.blockLength[2][1] = 6;
    Inp05.blockLength[2][2] = 9;
    // These values run from 0 to 2, whereas Inp07.page is filled from 1 to 3.
    Inp05.blockSection[1][1] = 0;
    Inp05.blockSection[1][2] = 1;
    Inp05.blockSection[2][1] = 0;
    Inp05.blockSection[2][2] = 2;
    elsInp.spanCount = 2;
    elsInp.spanLength[1] = 15;
    elsInp.spanLength[2] = 15;
    // Section 1: box, slabs 0.4 / 0.5; section 2: thicker top; section 3: open section, entered directly.
    const struct {
        // The rows below are matched by position, so the field order matters. A footing of 3.7 is
        // the 2.5 cell, two 0.4 walls and 0.2 beyond each.
        int type;
        double top, bottom, wall, footing, wallHeight, channel;
        bool autoCalc;
    } sections[] = {{1, 0.4, 0.5, 0.4, 3.7, 0, 0, true}, {1, 0.6, 0.5, 0.4, 3.7, 0, 0, true},
                    {5, 0, 0.5, 0.4, 4.2, 3.0, 2.5, false}};
    for (int s = 1; s <= 3; ++s) {
        // Every page of a section gets the same values.
        for (int p = 1; p <= rpt::kPages; ++p) {
            SectionPageRecord& page = Inp07.page[s][p];
            page.typeCode = sections[s - 1].type;
            page.topSlab = sections[s - 1].top;
            page.bottomSlab = sections[s - 1].bottom;
            page.sideWall = sections[s - 1].wall;
            page.footingWidth = sections[s - 1].footing;
            page.wallHeight = sections[s - 1].wallHeight;
            page.innerWidth1 = sections[s - 1].channel;
            page.autoCalc = sections[s - 1].autoCalc;
        }
    }
    Inp10.pileCount = 3;
    Inp10.normal.span[1] = 1;
    Inp10.normal.pos[1] = 0;
    // Piles 2 and 3 coincide, both at position 4 of span 2.
    Inp10.normal.span[2] = 2;
    Inp10.normal.pos[2] = 4;
    Inp10.normal.span[3] = 2;
    Inp10.normal.pos[3] = 4;

    Inp06.offset = 12;
    Inp06.settingMode = true;
    Inp06.moridoType = 0;
    Inp06.layerCount = 2;
    // Four points run left to right; the fifth turns back to x -2, 1 below the crest.
    const double l1[][2] = {{-14, 0}, {-4, 5}, {4, 5}, {14, 0}, {-2, 4}};
    const double l2[][2] = {{-20, 0}, {-16, 1.5}, {16, 1.5}, {20, 0}};
    for (int j = 1; j <= 5; ++j) {
        Inp06.layer[1].x[j] = l1[j - 1][0];
        Inp06.layer[1].y[j] = l1[j - 1][1];
    }
    for (int j = 1; j <= 4; ++j) {
        Inp06.layer[2].x[j] = l2[j - 1][0];
        Inp06.layer[2].y[j] = l2[j - 1][1];
    }
    Inp06.layer[1].layerName = "盛土                ";
    Inp06.layer[2].layerName = "押え盛土            ";
    Inp06.layer[1].surcharge[1] = 10;

    Inp02.layerCount = 3;
    Inp02.foundationDepth = 1.0;
    Inp02.waterDepth = 1.5;
    const double depths[] = {1.0, 3.5, 9.0};
    const int kinds[] = {1, 1, 2};
    for (int i = 1; i <= 3; ++i) {
        Inp02.depth[i] = depths[i - 1];
        Inp02.soilKind[i] = kinds[i - 1];
        Inp02.unitWeightWet[i] = 18;
        Inp02.eSokuji[i] = 2800;
    }

    Inp03.posCount = 5;
    // Unevenly spaced: 18 lies past the first layer's toe at 14 but within the second's at 20.
    const double positions[] = {-12, -6, 0, 6, 18};
    for (int k = 1; k <= 5; ++k) {
        Inp03.position[k] = positions[k - 1];
        Inp03.posName[k] = "No." + std::to_string(k);
        Inp03.sokujiChinka[k] = 0.010 * k;
        Inp03.chinka[k] = 0.02 + 0.005 * k;
        // Runs from -0.02 to 0.02, so both signs and zero (k = 3) occur.
        Inp03.sokuhouHeni[k] = -0.03 + 0.01 * k;
    }
}
