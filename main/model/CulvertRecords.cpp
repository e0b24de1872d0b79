/*
 * Holds the shared records of the culvert body and longitudinal analysis, and builds their
 * defaults. Each builder starts from a zeroed record and sets only the fields where zero is not
 * the wanted start. Nothing here writes to the globals; callers assign the returned records.
 */
#include "main/model/CulvertRecords.h"

#include <initializer_list>

#include "main/model/ZeroRecord.h"

KeijyoTateData g_KeijyoTate{};
KeijyoYokoData g_KeijyoYoko{};
TateLoadData g_TateLoad{};
TateValData g_TateVal{};
YaitaData g_Yaita{};
YaitaInpData g_YaitaInp{};
YaitaOutData g_YaitaOut[kMaxPiles]{};
TugiteData g_Tugite{};
TateHeniData g_TateHeni{};
KukeiData g_Kukei{};
TateModelData g_TateModel{};
TateOptionData g_TateOption{};

KeijyoTateData DefaultKeijyoTate() { return Zeroed<KeijyoTateData>(); }

KeijyoYokoData DefaultKeijyoYoko()
{
    // The stiffness page is entered; coefficients, weights and self weight are computed by default.
    KeijyoYokoData y = Zeroed<KeijyoYokoData>();
    // Starts at page 1, so page 0, the stiffness page, keeps autoCalc 0.
    for (auto& section : y.page)
        for (int p = 1; p < kSectionPages; ++p)
            section[p].autoCalc = 1;
    return y;
}

TateLoadData DefaultTateLoad()
{
    TateLoadData t = Zeroed<TateLoadData>();
    // Only the factors are filled; caseModeN and caseModeE stay 0, so every combination starts
    // switched off.
    for (int c = 0; c < kLoadCases; ++c) {
        t.factorN[c] = kDefaultFactorNormal;
        t.factorE[c] = kDefaultFactorSeismic;
    }
    return t;
}

TateValData DefaultTateVal() { return Zeroed<TateValData>(); }

YaitaData DefaultYaita() { return Zeroed<YaitaData>(); }

YaitaInpData DefaultYaitaInp() { return Zeroed<YaitaInpData>(); }

YaitaOutData DefaultYaitaOut() { return Zeroed<YaitaOutData>(); }

TugiteData DefaultTugite(const KihonData& kihon)
{
    TugiteData t = Zeroed<TugiteData>();
    // Copies the moduli at call time, so kihon must already hold its final values: SI defaults
    // give 200000 and 157000. A later change there does not reach these joints.
    for (int j = 0; j < kMaxJoints; ++j) {
        t.bellows[j].modulus = kihon.youngSteel;
        t.ductile[j].modulus = kihon.youngDuctile;
    }
    return t;
}

TateHeniData DefaultTateHeni() { return Zeroed<TateHeniData>(); }

KukeiData DefaultKukei()
{
    KukeiData k = Zeroed<KukeiData>();
    // Bar counts and memberWidth stay 0, so a default span has a D13 size preset but is not
    // checked.
    for (auto& s : k.section)
        for (KukeiBar* bar : {&s.barTop1, &s.barTop2, &s.barBottom1, &s.barBottom2})
            bar->diameter = kDefaultBarDiameter;
    return k;
}

TateModelData DefaultTateModel() { return Zeroed<TateModelData>(); }

TateOptionData DefaultTateOption()
{
    TateOptionData o = Zeroed<TateOptionData>();
    o.divisionMode = 1;   // by count
    o.listOut = 1;
    o.maxMinValues = 1;
    o.shearWidthMode = 1; // always the web width
    o.maxMinMode = 1;     // extremes over the whole span
    return o;
}
