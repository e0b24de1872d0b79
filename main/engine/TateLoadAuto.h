#pragma once
// Automatic permanent loads of the culvert body (self weight, inner water, snow) as single load
// case 1 of the longitudinal loads, and the self weight per unit length of one cross section.
#include <string_view>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"

// Replaces single load case 1 in both states with the blocks' self weight, inner water and snow,
// makes load combination 1 use it, and records the inner water per block in g_TateWaterN and
// g_TateWaterE. Updates the area terms on the self-weight section pages.
void MakeTateLoadAuto(const KihonData& kihon, const KeijyoTateData& axis, KeijyoYokoData& yoko,
                      TateLoadData& load);

// Self weight per unit length of the self-weight section page by its type code (1 to 8; 0 for any
// other); stores the three area terms and their total on the page.
double CalcDanmenWeights(const KihonData& kihon, const KeijyoTateData& axis, SectionPage& page);

// CalcDanmenWeights on the self-weight section page of every block's section: a calculation does it
// first, so that the report's weights are those of the sections as they stand.
void RecalcSectionWeights(const KihonData& kihon, const KeijyoTateData& axis, KeijyoYokoData& yoko);

// One load of each kind over the extent of block `block` of span `span`. The self weight is the
// entered value (self weight plus water) when that is not 0, else the computed one, and is always
// added; the water and snow loads follow their own rules. Each returns 1 when its load is above
// 1e-10 (for the water: when a load was added).
int AddSelfWeightLoad(const KihonData& kihon, const KeijyoTateData& axis, SectionPage& page,
                      TateLoadList& list, int span, int block, double entered);
int AddWaterLoad(const KihonData& kihon, const KeijyoTateData& axis, const SectionPage& page,
                 TateLoadList& list, int span, int block, double level, TateWaterData& water);
int AddSnowLoad(const KihonData& kihon, const KeijyoTateData& axis, TateLoadList& list, int span,
                int block, double width);

// Appends a uniform load q (rounded to 3 decimals) from start to end to span `span`, named after the
// CP932 base name with the span and slot numbers. Returns 0 when the span has no free slot.
int AddTateLoad(TateLoadList& list, int span, double start, double end, double q, std::string_view baseCp932);

// Area of the inner haunches of a box (0 unless the page counts them).
double CalcHaunchArea(const KihonData& kihon, const KeijyoTateData& axis, const SectionPage& page);
// Part of the inner haunch area of a box below the water level h.
double CalcHaunchWaterArea(const KihonData& kihon, const KeijyoTateData& axis, const SectionPage& page,
                           double h);
// Area of a circle of diameter D above the level h measured from its bottom.
double CalcPipeDryArea(double D, double h);
