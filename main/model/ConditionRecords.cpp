/*
 * Holds the single shared instance of each ground and design condition record, and builds the
 * records a fresh project starts from. The shared records begin as all zeros, not as defaults. The
 * builders return a new record by value and leave the globals alone, so a reset takes effect only
 * when the caller assigns the result.
 */
#include "main/model/ConditionRecords.h"

#include "main/model/ZeroRecord.h"

KihonData g_Kihon{};
SoilData g_Soil{};
KentouData g_Kentou{};
LoadData g_Load{};
MoridoData g_Morido{};
CurveData g_ElogP[kMaxCurves]{};
CurveData g_LogMv[kMaxCurves]{};
CurveData g_LogCv[kMaxCurves]{};

KihonData DefaultKihon(bool unitSI)
{
    // Values that depend on the unit system: SI first, traditional second.
    auto pick = [unitSI](double si, double traditional) { return unitSI ? si : traditional; };

    KihonData k = Zeroed<KihonData>();
    k.unitWeightRC = pick(24.5, 2.5);
    k.unitWeightWater = pick(9.8, 1.0);
    k.unitWeightSnow = pick(3.43, 0.343);
    k.unitWeightSteel = pick(77.0, 7.85);
    k.unitWeightDuctile = pick(70.1, 7.15);
    k.unitWeightMortar = pick(21.1, 2.15);
    // The pairs are rounded separately, so no single factor converts one column to the other:
    // 2100000 / 200000 is 10.5, while 24.5 / 2.5 is 9.8.
    k.youngSteelPipe = pick(200000.0, 2100000.0);
    k.youngConcrete = pick(23500.0, 240000.0);
    k.youngSteel = pick(200000.0, 2100000.0);
    k.youngDuctile = pick(157000.0, 1600000.0);
    k.poissonSoil = 0.3;
    k.poissonSteel = 0.3;
    k.poissonDuctile = 0.28;
    k.alphaNormal = 1.0;
    k.alphaSeismic = 2.0;
    k.ratioHV = 0.333;
    k.residualAllow = 500.0;
    k.relativeAllowPct = 1.0;
    k.relativeAllowMm = 50.0;
    k.camber = 1;
    k.unitSI = unitSI ? 1 : 0;
    k.allowConcComp = pick(8.0, 80.0);
    k.allowRebarNormal = pick(160.0, 1600.0);
    k.allowConcShear = pick(0.39, 3.9);
    k.youngRatio = 15.0;
    k.rigidResidual = 50.0;
    k.allowRebarSeismic = pick(200.0, 2000.0);
    k.reservedDouble = 50.0;
    k.reservedInt = -1;
    return k;
}

SoilData DefaultSoil()
{
    SoilData s = Zeroed<SoilData>();
    s.mvCvPMethod = 1;
    s.ePMethod = 1;
    return s;
}

KentouData DefaultKentou() { return Zeroed<KentouData>(); }

LoadData DefaultLoad() { return Zeroed<LoadData>(); }

MoridoData DefaultMorido()
{
    // Zero would select the free-shape embankment, so the mode has to be set explicitly.
    MoridoData m = Zeroed<MoridoData>();
    m.settingMode = 1;
    return m;
}

// The zero curveId marks an empty slot, which curve lookup never matches.
CurveData DefaultCurve() { return Zeroed<CurveData>(); }
