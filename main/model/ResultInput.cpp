/*
 * Keeps copies of the global input records a result was made from and later tells whether it still
 * counts by comparing them with the globals as they are now. RecordResultInput and
 * RecordDisplacementInput fill g_ResultInput; ResultInputStands and DisplacementInputStands
 * compare. Fields a result does not depend on are neutralised first, either zeroed on both sides
 * or overwritten in the copy with today's value. The rest keeps g_MadeChoice, what the commands
 * made last, and compares strips and sections with it at cell precision. The stored-displacement
 * check and the made-input reader are reached through function pointers set from outside, and both
 * may be null.
 */
#include "main/model/ResultInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

ResultInputRecord g_ResultInput;
// All zero at start, which is not the state ForgetMadeChoices leaves: that call sets
// selfWeightKnown and sectionsKnown to true.
MadeChoiceRecord g_MadeChoice;

namespace {

// Whether two projections of the basic conditions differ: in any field they hold.
bool IsKihonAsReadChanged(const KihonData& a, const KihonData& b) { return theApp.IsKihonChanged(a, b) != 0; }

// The report's choices of what to print are no input of the calculation, nor the divisions and
// section-force positions of spans beyond the span setting's.
TateOptionData OptionAsRead(const TateOptionData& option, const TateOptionData& now, int spans)
{
    // Starts from the recorded option and overwrites what does not matter with today's value, so
    // the comparison that follows can only differ in what the result used. With 3 spans, the
    // entries from index 3 on come from `now`.
    TateOptionData o = option;
    for (int s = Bounded(spans, kMaxSpans); s < kMaxSpans; ++s) {
        o.divisionInterval[s] = now.divisionInterval[s];
        o.divisionCount[s] = now.divisionCount[s];
        std::copy(std::begin(now.forcePoint[s]), std::end(now.forcePoint[s]), o.forcePoint[s]);
    }
    // A further choice that only affects printing has to be copied here too, or changing it would
    // void the result as soon as IsTateOptionChanged compares it.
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

// The stress-check sections of the spans the span setting has.
KukeiData KukeiAsRead(const KukeiData& kukei, const KukeiData& now, int spans)
{
    KukeiData k = kukei;
    for (int s = Bounded(spans, kMaxSpans); s < kMaxSpans; ++s)
        k.section[s] = now.section[s];
    return k;
}

// The span lengths of the span setting's spans.
TateModelData ModelAsRead(const TateModelData& model, const TateModelData& now)
{
    TateModelData m = model;
    // The limit is the recorded model's own span count, and the count itself is left alone, so a
    // changed number of spans still shows as a difference. With a count of 0 or less nothing is
    // overwritten and all lengths are compared.
    for (int s = ModelSpans(m); s < kMaxSpans && m.spanCount > 0; ++s)
        m.spanLength[s] = now.spanLength[s];
    return m;
}

// The pile helper's rows of the piles there are: the report prints them beside the piles' springs.
YaitaInpData YaitaInpAsRead(const YaitaInpData& inp, const YaitaInpData& now, int piles)
{
    YaitaInpData y = inp;
    for (int i = Bounded(piles, kMaxPiles); i < kMaxPiles; ++i)
        y.row[i] = now.row[i];
    return y;
}

// The camber points in use.
TateHeniData TateHeniAsRead(const TateHeniData& heni, const TateHeniData& now)
{
    TateHeniData h = heni;
    // Counts by the recorded camberCount, which stays in the copy: adding or removing a point is
    // still seen, while leftovers behind the last point are not.
    for (int i = Bounded(h.camberCount, kMaxCamberPoints); i < kMaxCamberPoints; ++i) {
        h.camberPos[i] = now.camberPos[i];
        h.camberValue[i] = now.camberValue[i];
    }
    return h;
}

// Copies the globals as they are at the moment of the call, so it must run before the input can be
// edited again. The curves and loads have a single copy, because the longitudinal check reaches
// them through the ground's.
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

// Shared by the check of the ground result and that of the stored displacements, which keep
// separate copies. The basic conditions are reduced on both sides, so a field GroundKihon drops
// cannot void either.
bool GroundInputStands(const KihonData& kihon, const MoridoData& morido, const SoilData& soil,
                       const CurveData (&elogp)[kMaxCurves], const CurveData (&logMv)[kMaxCurves],
                       const CurveData (&logCv)[kMaxCurves], const KentouData& kentou, const LoadData& load)
{
    const CKd4App& a = theApp;
    return !IsKihonAsReadChanged(GroundKihon(kihon), GroundKihon(g_Kihon)) && !a.IsMoridoChanged(morido, g_Morido) &&
           !a.IsSoilChanged(soil, g_Soil) && !a.IsKentouChanged(kentou, g_Kentou) &&
           !a.IsCurveTableChanged(elogp, g_ElogP) && !a.IsLogCurveTableChanged(logMv, g_LogMv) &&
           !a.IsLogCurveTableChanged(logCv, g_LogCv) && !a.IsLoadChanged(load, g_Load);
}

// Keeps the records whole; what the analysis does not read is dropped only when ResultInputStands
// compares.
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
    r.yaitaInp = g_YaitaInp;
    r.tateLoad = g_TateLoad;
    r.kukei = g_Kukei;
    r.option = g_TateOption;
    r.recorded[i] = true;
}

} // namespace

// Built up from zero: a field not listed here compares equal whatever its value. If the ground
// calculation comes to read another field, it must be added, or the calculation gets 0 and a
// change of it goes unnoticed.
KihonData GroundKihon(const KihonData& kihon)
{
    KihonData k{};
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

// Works the other way round from GroundKihon: everything is kept and the exceptions blanked, so a
// new field counts as input by default.
KihonData LongitudinalKihon(const KihonData& kihon)
{
    KihonData k = kihon;
    // The title heads the report. The ductile-iron method is read beside ductile joints only, and the
    // table's diameter only where the springs are taken from the table.
    std::fill(std::begin(k.title), std::end(k.title), '\0');
    // Must come before the table test below, which reads the mode as left here. Two records with a
    // non-ductile joint that differ only in this mode become equal.
    if (k.jointType != joint::kDuctile)
        k.dakuInputMode = 0;
    if (!joint::TakesDuctileTable(k.jointType, k.dakuInputMode) || k.inputTugite != 0)
        k.dakuDiameter = 0;
    return k;
}

TugiteData TugiteAsRead(const KihonData& kihon, const TugiteData& tugite, int spans)
{
    // The zero start matters: IsTugiteAsReadChanged compares whole records, so whatever is not
    // copied has to be the same in both.
    TugiteData t{};
    t.jointType = tugite.jointType;
    const bool aux = joint::AuxInputUsed(tugite.jointType, kihon.inputTugite != 0, kihon.dakuInputMode);
    // There is one joint fewer than spans: 3 spans copy joints 0 and 1, a single span copies none.
    for (int j = 0; j < Bounded(spans - 1, kMaxJoints); ++j) {
        for (int row = 0; row < kSpringRows; ++row)
            t.spring[row][j] = tugite.spring[row][j];
        if (!aux)
            continue;
        // Only the current type's input is taken, so values left over from another joint type do
        // not count as a change.
        switch (tugite.jointType) {
        case joint::kSteelBellows: t.bellows[j] = tugite.bellows[j]; break;
        case joint::kRubberBellows: t.rubber[j] = tugite.rubber[j]; break;
        case joint::kPrestrainedRubber: t.prestrained[j] = tugite.prestrained[j]; break;
        case joint::kDuctile: t.ductile[j] = tugite.ductile[j]; break;
        default: break;
        }
    }
    return t;
}

bool IsTugiteAsReadChanged(const KihonData& kihon, const TugiteData& a, const TugiteData& b, int spans)
{
    // What the formulas read and nothing else is left in each: every field left differs or not.
    const TugiteData ra = TugiteAsRead(kihon, a, spans), rb = TugiteAsRead(kihon, b, spans);
    // The comparison is exact, without the cell tolerance used for strips and sections. Both sides
    // are reduced with the same `kihon`, so a change in the basic conditions themselves is not
    // seen here.
    return std::memcmp(&ra, &rb, sizeof ra) != 0;
}

// Kind 1 passes both tests, 2 only the first and 3 only the second. A ground run also renews the
// displacements' input, since it has just computed them.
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
    // Only the flags are cleared; the old copies stay in memory and mean nothing until recorded
    // again.
    g_ResultInput.recorded[0] = g_ResultInput.recorded[1] = false;
    g_ResultInput.displacementRecorded = false;
    g_ResultInput.displacementUnknown = false;
}

// Takes `kentou` as a parameter because g_Kentou may not hold the new displacements yet; all other
// input is read from the globals. Ends the unknown state as well.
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
    r.displacementUnknown = false;
}

namespace {
StoredDisplacementCheck g_storedDisplacementCheck = nullptr;
}

void SetStoredDisplacementCheck(StoredDisplacementCheck check) { g_storedDisplacementCheck = check; }

void JudgeStoredDisplacements()
{
    // When the check confirms the displacements, today's input is recorded as theirs, so later
    // edits void them as after a calculation.
    if (g_storedDisplacementCheck && g_storedDisplacementCheck(g_Kentou)) {
        RecordDisplacementInput(g_Kentou);
        return;
    }
    g_ResultInput.displacementRecorded = false;
    g_ResultInput.displacementUnknown = true;
}

bool DisplacementInputStands()
{
    const ResultInputRecord& r = g_ResultInput;
    // Unknown has to be tested first: it also has no record, and the test below would let it
    // stand.
    if (r.displacementUnknown)
        return false;
    return !r.displacementRecorded ||
           GroundInputStands(r.displacementKihon, r.displacementMorido, r.displacementSoil, r.displacementElogp,
                             r.displacementLogMv, r.displacementLogCv, r.displacementKentou, r.displacementLoad);
}

// A longitudinal result calls this once more for the ground; a ground without a record returns
// true and does not block it.
bool ResultInputStands(CalcResult result)
{
    const ResultInputRecord& r = g_ResultInput;
    const int i = int(result);
    // True here does not mean that a result exists, only that nothing speaks against one.
    if (!r.recorded[i])
        return true;
    if (result == CalcResult::kGround)
        return GroundInputStands(r.kihon[i], r.morido[i], r.soil[i], r.elogp, r.logMv, r.logCv, r.kentou[i], r.load);
    const CKd4App& a = theApp;
    const bool kihonChanged = IsKihonAsReadChanged(LongitudinalKihon(r.kihon[i]), LongitudinalKihon(g_Kihon));
    if (kihonChanged || a.IsMoridoChanged(r.morido[i], g_Morido) ||
        a.IsSoilChanged(r.soil[i], g_Soil) || a.IsKentouChanged(r.kentou[i], g_Kentou))
        return false;
    // The longitudinal analysis reads the ground displacement: it stands only on a ground that does.
    if (!ResultInputStands(CalcResult::kGround))
        return false;
    const int spans = ModelSpans(g_TateModel);
    // Passing g_Kihon for both joint records is enough, because the basic conditions were found
    // unchanged above. The recorded copies are trimmed against today's records just for the
    // comparison and are not altered.
    return r.sections == a.m_danmenCount && !a.IsKeijyoTateChanged(r.keijyoTate, g_KeijyoTate) &&
           !a.IsKeijyoYokoChanged(r.keijyoYoko, g_KeijyoYoko) &&
           !a.IsTateModelChanged(ModelAsRead(r.model, g_TateModel), g_TateModel) &&
           !a.IsTateValChanged(r.tateVal, g_TateVal) && !IsTugiteAsReadChanged(g_Kihon, r.tugite, g_Tugite, spans) &&
           !a.IsTateHeniChanged(TateHeniAsRead(r.tateHeni, g_TateHeni), g_TateHeni) &&
           !a.IsYaitaChanged(r.yaita, g_Yaita) &&
           !a.IsYaitaInpChanged(YaitaInpAsRead(r.yaitaInp, g_YaitaInp, g_Yaita.pileCount), g_YaitaInp) &&
           !a.IsTateLoadChanged(r.tateLoad, g_TateLoad) &&
           !a.IsKukeiChanged(KukeiAsRead(r.kukei, g_Kukei, spans), g_Kukei) &&
           !a.IsTateOptionChanged(OptionAsRead(r.option, g_TateOption, spans), g_TateOption);
}

void ForgetMadeChoices()
{
    // Only the flag goes; layers, mode and loads keep old values, so `known` must be read before
    // them.
    for (EarthLoadChoice& c : g_MadeChoice.tab)
        c.known = false;
    g_MadeChoice.stripsKnown = false;
    g_MadeChoice.stripsUnknown = false;
    for (bool& u : g_MadeChoice.tabUnknown)
        u = false;
    g_MadeChoice.selfWeightCleared = false;
    g_MadeChoice.selfWeightUnknown = false;
    g_MadeChoice.caseOneKnown = false;
    // Zeroed rather than flagged, because IsSectionAsLastMade takes a reservedWidth of 0 as a span
    // that was not made.
    g_MadeChoice.sections = KukeiData{};
    g_MadeChoice.sectionsUnknown = false;
    // The only flags left true here: false is for a project whose record did not tell what made
    // these.
    g_MadeChoice.selfWeightKnown = g_MadeChoice.sectionsKnown = true;
}

bool SameSectionSizes(const KukeiSection& a, const KukeiSection& made)
{
    // As the grid shows and stores a size.
    const auto stored = [](double x, double y) { return text::SameInCell(x, y, 3); };
    // For example, 1.2341 and 1.2344 both show as 1.234 and count as the same size.
    return stored(a.memberWidth, made.memberWidth) && stored(a.memberHeight, made.memberHeight) &&
           stored(a.webWidth1, made.webWidth1) && stored(a.flangeThickness1, made.flangeThickness1) &&
           stored(a.flangeThickness2, made.flangeThickness2);
}

bool IsSectionAsLastMade(const KukeiData& kukei, const KukeiData& lastMade, int span)
{
    if (span < 0 || span >= kMaxSpans)
        return false;
    const KukeiSection& made = lastMade.section[span];
    // Without the test for 0, an empty section would match a span that was never made and pass as
    // made.
    return made.reservedWidth != 0.0 && SameSectionSizes(kukei.section[span], made);
}

void RememberMadeStrips(const LoadData& loads)
{
    g_MadeChoice.stripsKnown = true;
    g_MadeChoice.strips = loads;
}

bool AreStripsAsLastMade(const LoadData& loads)
{
    // The flag guards against an empty list matching the zeroed record before any strips were
    // made.
    return g_MadeChoice.stripsKnown && SameStrips(loads, g_MadeChoice.strips);
}

bool SameStrips(const LoadData& a, const LoadData& b)
{
    // Compared before clamping, so one `n` serves both lists.
    if (a.loadCount != b.loadCount)
        return false;
    // As the list shows and stores a value.
    const auto stored = [](double x, double y) { return text::SameInCell(x, y, 3); };
    // Keeps the loop inside the arrays if the count is out of range; a count of -1 in both gives
    // no rounds, and the lists are equal.
    const int n = std::clamp(static_cast<int>(a.loadCount), 0, kMaxStripLoads);
    // Strips are compared index by index, so the same strips in another order differ. The remark
    // is compared up to its terminator or kLoadNameSize.
    for (int i = 0; i < n; ++i)
        if (!stored(a.loadStart[i], b.loadStart[i]) || !stored(a.loadEnd[i], b.loadEnd[i]) ||
            !stored(a.loadIntensity[i], b.loadIntensity[i]) ||
            std::strncmp(a.loadName[i], b.loadName[i], kLoadNameSize) != 0)
            return false;
    return true;
}

namespace {
void (*g_madeInputReader)(bool) = nullptr;
}

void SetMadeInputReader(void (*learn)(bool)) { g_madeInputReader = learn; }

// Does nothing until a reader has been set with SetMadeInputReader.
void LearnMadeInputOfReadProject(bool remembered)
{
    if (g_madeInputReader)
        g_madeInputReader(remembered);
}
