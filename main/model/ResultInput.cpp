#include "main/model/ResultInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"

ResultInputRecord g_ResultInput;
MadeChoiceRecord g_MadeChoice;

namespace {

// The title is the report's, not the calculation's. The ductile-iron method is read for ductile
// joints only, and the table's diameter only where the springs are taken from the table.
KihonData KihonAsRead(const KihonData& kihon, const KihonData& now)
{
    KihonData k = kihon;
    std::copy(std::begin(now.title), std::end(now.title), k.title);
    if (k.jointType != joint::kDuctile)
        k.dakuInputMode = now.dakuInputMode;
    if (!joint::TakesDuctileTable(k.jointType, k.dakuInputMode) || k.inputTugite != 0)
        k.dakuDiameter = now.dakuDiameter;
    return k;
}

// The ground displacement reads of the basic conditions only the soil's Poisson ratio, the water's
// unit weight (the soil's buoyancy), the allowances it is judged by and which displacements are
// entered rather than computed.
KihonData KihonAsReadForGround(const KihonData& kihon, const KihonData& now)
{
    KihonData k = now;
    k.poissonSoil = kihon.poissonSoil;
    k.unitWeightWater = kihon.unitWeightWater;
    k.residualAllow = kihon.residualAllow;
    k.relativeAllowPct = kihon.relativeAllowPct;
    k.relativeAllowMm = kihon.relativeAllowMm;
    k.rigidResidual = kihon.rigidResidual;
    k.inputSokuji = kihon.inputSokuji;
    k.inputSokuhou = kihon.inputSokuhou;
    k.inputChinka = kihon.inputChinka;
    k.unitSI = kihon.unitSI;
    return k;
}

// The report's choices of what to print are no input of the calculation.
TateOptionData OptionAsRead(const TateOptionData& option, const TateOptionData& now)
{
    TateOptionData o = option;
    o.listOut = now.listOut;
    o.maxMinValues = now.maxMinValues;
    o.spanMaxDisp = now.spanMaxDisp;
    o.spanMaxMoment = now.spanMaxMoment;
    o.spanMaxAxial = now.spanMaxAxial;
    o.spanMaxShear = now.spanMaxShear;
    o.spanMaxReaction = now.spanMaxReaction;
    o.camberOutMode = now.camberOutMode;
    return o;
}

void RecordGround()
{
    ResultInputRecord& r = g_ResultInput;
    const int i = int(CalcResult::kGround);
    r.kihon[i] = g_Kihon;
    r.morido[i] = g_Morido;
    r.soil[i] = g_Soil;
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), r.elogp);
    std::copy(std::begin(g_LogMv), std::end(g_LogMv), r.logMv);
    std::copy(std::begin(g_LogCv), std::end(g_LogCv), r.logCv);
    r.kentou[i] = g_Kentou;
    r.load = g_Load;
    r.recorded[i] = true;
}

bool GroundInputStands(const KihonData& kihon, const MoridoData& morido, const SoilData& soil,
                       const CurveData (&elogp)[kMaxCurves], const CurveData (&logMv)[kMaxCurves],
                       const CurveData (&logCv)[kMaxCurves], const KentouData& kentou, const LoadData& load)
{
    const CKd4App& a = theApp;
    return !a.IsKihonChanged(KihonAsReadForGround(kihon, g_Kihon), g_Kihon) && !a.IsMoridoChanged(morido, g_Morido) &&
           !a.IsSoilChanged(soil, g_Soil) && !a.IsKentouChanged(kentou, g_Kentou) &&
           !a.IsCurveTableChanged(elogp, g_ElogP) && !a.IsLogCurveTableChanged(logMv, g_LogMv) &&
           !a.IsLogCurveTableChanged(logCv, g_LogCv) && !a.IsLoadChanged(load, g_Load);
}

void RecordLongitudinal()
{
    ResultInputRecord& r = g_ResultInput;
    const int i = int(CalcResult::kLongitudinal);
    r.kihon[i] = g_Kihon;
    r.morido[i] = g_Morido;
    r.soil[i] = g_Soil;
    r.kentou[i] = g_Kentou;
    r.keijyoTate = g_KeijyoTate;
    r.keijyoYoko = g_KeijyoYoko;
    r.sections = theApp.m_danmenCount;
    r.model = g_TateModel;
    r.tateVal = g_TateVal;
    r.tugite = g_Tugite;
    r.tateHeni = g_TateHeni;
    r.yaita = g_Yaita;
    r.tateLoad = g_TateLoad;
    r.kukei = g_Kukei;
    r.option = g_TateOption;
    r.recorded[i] = true;
}

} // namespace

void RecordResultInput(int kind)
{
    if (kind != 3) {
        RecordGround();
        RecordDisplacementInput(g_Kentou);
    }
    if (kind != 2)
        RecordLongitudinal();
}

void ForgetResultInput()
{
    g_ResultInput.recorded[0] = g_ResultInput.recorded[1] = false;
    g_ResultInput.displacementRecorded = false;
}

void RecordDisplacementInput(const KentouData& kentou)
{
    ResultInputRecord& r = g_ResultInput;
    r.displacementKihon = g_Kihon;
    r.displacementMorido = g_Morido;
    r.displacementSoil = g_Soil;
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), r.displacementElogp);
    std::copy(std::begin(g_LogMv), std::end(g_LogMv), r.displacementLogMv);
    std::copy(std::begin(g_LogCv), std::end(g_LogCv), r.displacementLogCv);
    r.displacementKentou = kentou;
    r.displacementLoad = g_Load;
    r.displacementRecorded = true;
}

bool DisplacementInputStands()
{
    const ResultInputRecord& r = g_ResultInput;
    return !r.displacementRecorded ||
           GroundInputStands(r.displacementKihon, r.displacementMorido, r.displacementSoil, r.displacementElogp,
                             r.displacementLogMv, r.displacementLogCv, r.displacementKentou, r.displacementLoad);
}

bool ResultInputStands(CalcResult result)
{
    const ResultInputRecord& r = g_ResultInput;
    const int i = int(result);
    if (!r.recorded[i])
        return true;
    const CKd4App& a = theApp;
    const KihonData kihon = result == CalcResult::kGround ? KihonAsReadForGround(r.kihon[i], g_Kihon)
                                                          : KihonAsRead(r.kihon[i], g_Kihon);
    if (a.IsKihonChanged(kihon, g_Kihon) || a.IsMoridoChanged(r.morido[i], g_Morido) ||
        a.IsSoilChanged(r.soil[i], g_Soil) || a.IsKentouChanged(r.kentou[i], g_Kentou))
        return false;
    // The longitudinal analysis reads the ground displacement: it stands only on a ground that does.
    if (result == CalcResult::kLongitudinal && !ResultInputStands(CalcResult::kGround))
        return false;
    if (result == CalcResult::kGround)
        return !a.IsCurveTableChanged(r.elogp, g_ElogP) && !a.IsLogCurveTableChanged(r.logMv, g_LogMv) &&
               !a.IsLogCurveTableChanged(r.logCv, g_LogCv) && !a.IsLoadChanged(r.load, g_Load);
    return r.sections == a.m_danmenCount && !a.IsKeijyoTateChanged(r.keijyoTate, g_KeijyoTate) &&
           !a.IsKeijyoYokoChanged(r.keijyoYoko, g_KeijyoYoko) && !a.IsTateModelChanged(r.model, g_TateModel) &&
           !a.IsTateValChanged(r.tateVal, g_TateVal) && !a.IsTugiteChanged(r.tugite, g_Tugite) &&
           !a.IsTateHeniChanged(r.tateHeni, g_TateHeni) && !a.IsYaitaChanged(r.yaita, g_Yaita) &&
           !a.IsTateLoadChanged(r.tateLoad, g_TateLoad) && !a.IsKukeiChanged(r.kukei, g_Kukei) &&
           !a.IsTateOptionChanged(OptionAsRead(r.option, g_TateOption), g_TateOption);
}

void ForgetMadeChoices()
{
    for (EarthLoadChoice& c : g_MadeChoice.tab)
        c.known = false;
    g_MadeChoice.stripsKnown = false;
}

void RememberMadeStrips(const LoadData& loads)
{
    g_MadeChoice.stripsKnown = true;
    g_MadeChoice.strips = loads;
}

bool AreStripsAsLastMade(const LoadData& loads)
{
    return g_MadeChoice.stripsKnown && SameStrips(loads, g_MadeChoice.strips);
}

bool SameStrips(const LoadData& a, const LoadData& b)
{
    if (a.loadCount != b.loadCount)
        return false;
    // As the list shows and stores a value: to three decimals, a tie away from zero.
    const auto stored = [](double v) { return std::llround((v < 0 ? v - 1e-10 : v + 1e-10) * 1000.0); };
    const int n = std::clamp(static_cast<int>(a.loadCount), 0, kMaxStripLoads);
    for (int i = 0; i < n; ++i)
        if (stored(a.loadStart[i]) != stored(b.loadStart[i]) || stored(a.loadEnd[i]) != stored(b.loadEnd[i]) ||
            stored(a.loadIntensity[i]) != stored(b.loadIntensity[i]) ||
            std::strncmp(a.loadName[i], b.loadName[i], kLoadNameSize) != 0)
            return false;
    return true;
}

namespace {
void (*g_madeInputReader)() = nullptr;
}

void SetMadeInputReader(void (*learn)()) { g_madeInputReader = learn; }

void LearnMadeInputOfReadProject()
{
    if (g_madeInputReader)
        g_madeInputReader();
}
