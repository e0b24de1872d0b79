#pragma once
// Consolidation settlement of the clay layers under the embankment at the settlement check
// positions: sub-layers down to the influence depth (the layer holding the water table split),
// overburden, stress increase from the embankment's weight and surcharges, and the settlement by
// the e-logP (delta e), logMv-logP (mv) or compression-index (Cc) method of each layer.
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"

// What the calculation reads besides the conditions and the soil: the embankment and the three
// curve tables.
struct ChinkaInputs {
    const MoridoData& morido;
    const CurveData (&elogP)[kMaxCurves];
    const CurveData (&logMv)[kMaxCurves];
    const CurveData (&logCv)[kMaxCurves];
};

// The whole calculation; nothing happens when the settlement is entered directly. Runs the time
// calculation afterwards.
void CalcChinka(const KihonData& kihon, const SoilData& soil, const ChinkaInputs& inputs, KentouData& kentou,
                ChinkaResult& result, ChinkaTimeResult& timeResult);

// The steps of CalcChinka, in their order.
void MakeChinkaSubLayers(const KihonData& kihon, const SoilData& soil, KentouData& kentou,
                         ChinkaResult& result);
void CalcChinkaLoadStress(const MoridoData& morido, const KentouData& kentou, ChinkaResult& result);
void CalcChinkaElogP(const SoilData& soil, const CurveData (&elogP)[kMaxCurves], KentouData& kentou,
                     ChinkaResult& result);
void CalcChinkaMv(const SoilData& soil, const CurveData (&logMv)[kMaxCurves], KentouData& kentou,
                  ChinkaResult& result);
void CalcChinkaCc(const SoilData& soil, const CurveData (&elogP)[kMaxCurves], KentouData& kentou,
                  ChinkaResult& result);

// Vertical stress at depth z and horizontal distance r under a surface line load P.
double LineLoadStress(double P, double r, double z);

// The soil layer that sub-layer k was cut from.
int SubLayerSoilIndex(const SoilData& soil, const ChinkaResult& result, int k);
