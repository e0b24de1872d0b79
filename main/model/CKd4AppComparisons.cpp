// The record comparisons of CKd4App: has the user changed anything?
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "main/model/CKd4App.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"

namespace {

// The field type picks the rule: doubles agree within the tolerance, integers and byte codes only
// when equal. The array templates below come down to these overloads or to the text one.
bool Same(double a, double b) { return IsEqualTol(a, b) != 0; }
bool Same(std::int32_t a, std::int32_t b) { return a == b; }
bool Same(unsigned char a, unsigned char b) { return a == b; }

template <std::size_t N>
bool Same(const char (&a)[N], const char (&b)[N])
{
    // Text fields land here because this overload is more specialized than the general array
    // template. The comparison ends at the terminator, so leftover characters behind a shortened
    // name are no change, and N stops it for a name that fills its array.
    return std::strncmp(a, b, N) == 0;
}

// Every element of two arrays of the same shape.
template <typename T, std::size_t N>
bool Same(const T (&a)[N], const T (&b)[N])
{
    // For an array of arrays T is itself an array, so Same calls itself one level down until it
    // reaches elements; an array of names ends at the text overload above.
    for (std::size_t i = 0; i < N; ++i) {
        if (!Same(a[i], b[i]))
            return false;
    }
    return true;
}

// The first n elements.
template <typename T, std::size_t N>
bool SameFirst(const T (&a)[N], const T (&b)[N], int n)
{
    // The bound keeps an oversized count from reading past the array. Only one count is passed, so
    // callers first make sure that both records hold the same one; entries from n on may differ
    // without counting as a change.
    for (int i = 0; i < Bounded(n, static_cast<int>(N)); ++i) {
        if (!Same(a[i], b[i]))
            return false;
    }
    return true;
}

// All pairs of fields listed agree.
template <typename... P>
bool AllSame(const P&... pairs)
{
    // The fold stops at the first pair that differs, so the order of the list affects the time
    // taken but not the answer.
    return (Same(pairs.first, pairs.second) && ...);
}

// Ties the same field of two records together for AllSame. It holds references, so tables are not
// copied and arrays keep their length in T, which Same needs to choose its overload. It must not
// outlive the records, and here it exists just for the length of the AllSame call.
template <typename T>
struct Pair {
    const T& first;
    const T& second;
};

// The type comes from the field of a, without const or reference, because Pair adds its own. The
// field may carry an index, as in nameN[c]; decltype then yields a reference, which remove_cvref_t
// strips.
#define KD4_PAIR(a, b, field) Pair<std::remove_cvref_t<decltype(a.field)>>{a.field, b.field}

// The helpers say whether records agree while the public methods say whether they differ, and the
// answer is turned round here.
int Changed(bool same) { return same ? 0 : 1; }

bool SameKukeiBar(const KukeiBar& a, const KukeiBar& b)
{
    return a.diameter == b.diameter && a.count == b.count && Same(a.cover, b.cover);
}

bool SameKukeiSection(const KukeiSection& a, const KukeiSection& b)
{
    return AllSame(KD4_PAIR(a, b, memberWidth), KD4_PAIR(a, b, memberHeight),
                   KD4_PAIR(a, b, flangeThickness1), KD4_PAIR(a, b, webWidth1),
                   KD4_PAIR(a, b, flangeThickness2), KD4_PAIR(a, b, webWidth2),
                   KD4_PAIR(a, b, reservedWidth)) &&
           SameKukeiBar(a.barTop1, b.barTop1) && SameKukeiBar(a.barTop2, b.barTop2) &&
           SameKukeiBar(a.barBottom1, b.barBottom1) && SameKukeiBar(a.barBottom2, b.barBottom2);
}

bool SameSectionPage(const SectionPage& a, const SectionPage& b)
{
    return AllSame(KD4_PAIR(a, b, name), KD4_PAIR(a, b, autoCalc), KD4_PAIR(a, b, typeCode),
                   KD4_PAIR(a, b, topThickness), KD4_PAIR(a, b, bottomThickness),
                   KD4_PAIR(a, b, wallThickness), KD4_PAIR(a, b, footingWidth),
                   KD4_PAIR(a, b, haunch), KD4_PAIR(a, b, spanLength),
                   KD4_PAIR(a, b, footingThickness), KD4_PAIR(a, b, middleWallThickness),
                   KD4_PAIR(a, b, waterLevel), KD4_PAIR(a, b, innerWidth1),
                   KD4_PAIR(a, b, innerWidth2), KD4_PAIR(a, b, wallHeight));
}

// Load j of one span list in both records.
bool SameSpanLoad(const TateLoadSpan& a, const TateLoadSpan& b, int j)
{
    if (!Same(a.loadName[j], b.loadName[j]) || a.loadType[j] != b.loadType[j] ||
        a.loadAuto[j] != b.loadAuto[j])
        return false;
    // loadValue is indexed by value first and load second, so k walks through the values of the
    // one load j.
    for (int k = 0; k < kLoadValues; ++k) {
        if (!Same(a.loadValue[k][j], b.loadValue[k][j]))
            return false;
    }
    return true;
}

bool SameLoadList(const TateLoadList& a, const TateLoadList& b, int spans)
{
    // spans is not bounded here, so the caller must pass a count that fits the lists;
    // IsTateLoadChanged takes it from ModelSpans.
    for (int i = 0; i < spans; ++i) {
        if (a.loadCount[i] != b.loadCount[i])
            return false;
        // Both counts are equal at this point, so the count of a serves both lists. Loads left
        // behind past it are ignored.
        for (int j = 0; j < Bounded(a.loadCount[i], kMaxSpanLoads); ++j) {
            if (!SameSpanLoad(a.span[i], b.span[i], j))
                return false;
        }
    }
    return true;
}

bool SameTateValSpan(const TateValSpan& a, const TateValSpan& b, int j)
{
    // j is a block index that the caller has already bounded by kMaxBlocks; the four values of
    // that block are compared.
    return Same(a.blockStart[j], b.blockStart[j]) && Same(a.blockEnd[j], b.blockEnd[j]) &&
           Same(a.vertical[j], b.vertical[j]) && Same(a.axial[j], b.axial[j]);
}

bool SameYaitaSide(const YaitaSide& a, const YaitaSide& b, int n)
{
    // One pile count limits all five arrays, and SameFirst bounds it separately against the length
    // of each.
    return SameFirst(a.pileSpan, b.pileSpan, n) && SameFirst(a.pilePos, b.pilePos, n) &&
           SameFirst(a.pileKh, b.pileKh, n) && SameFirst(a.pileKv, b.pileKv, n) &&
           SameFirst(a.pileKr, b.pileKr, n);
}

bool SameJoint(const TugiteData& a, const TugiteData& b, int j)
{
    // spring is indexed by row first and joint second, so this compares one column, the springs of
    // joint j.
    for (int r = 0; r < kSpringRows; ++r) {
        if (!Same(a.spring[r][j], b.spring[r][j]))
            return false;
    }
    // The inputs of all four joint kinds are compared whatever jointType says, so an edit to a
    // kind that is not selected still counts as a change.
    const SteelBellowsInput& sa = a.bellows[j];
    const SteelBellowsInput& sb = b.bellows[j];
    const RubberBellowsInput& ra = a.rubber[j];
    const RubberBellowsInput& rb = b.rubber[j];
    const DuctileJointInput& da = a.ductile[j];
    const DuctileJointInput& db = b.ductile[j];
    const PrestrainedRubberInput& pa = a.prestrained[j];
    const PrestrainedRubberInput& pb = b.prestrained[j];
    // The steel-bellows modulus follows the basic conditions and is not the user's input here.
    return AllSame(KD4_PAIR(sa, sb, meanDiameter), KD4_PAIR(sa, sb, plateThickness),
                   KD4_PAIR(sa, sb, convolutions), KD4_PAIR(sa, sb, pitch),
                   KD4_PAIR(sa, sb, height), KD4_PAIR(sa, sb, effectiveLength),
                   KD4_PAIR(ra, rb, nominalDiameter), KD4_PAIR(ra, rb, convolutions),
                   KD4_PAIR(da, db, nominalDiameter), KD4_PAIR(da, db, xDimension),
                   KD4_PAIR(da, db, modulus), KD4_PAIR(da, db, wallThickness),
                   KD4_PAIR(pa, pb, a), KD4_PAIR(pa, pb, ao), KD4_PAIR(pa, pb, b),
                   KD4_PAIR(pa, pb, bo), KD4_PAIR(pa, pb, modulus),
                   KD4_PAIR(pa, pb, shearModulus), KD4_PAIR(pa, pb, bearingArea),
                   KD4_PAIR(pa, pb, thickness));
}

bool SameYaitaInpRow(const YaitaInpRow& a, const YaitaInpRow& b)
{
    return AllSame(KD4_PAIR(a, b, pos), KD4_PAIR(a, b, ap), KD4_PAIR(a, b, ep),
                   KD4_PAIR(a, b, length), KD4_PAIR(a, b, count), KD4_PAIR(a, b, ai),
                   KD4_PAIR(a, b, perimeter), KD4_PAIR(a, b, kvNormal),
                   KD4_PAIR(a, b, kvSeismic), KD4_PAIR(a, b, cs), KD4_PAIR(a, b, tipFlag));
}

bool SameCurveTable(const CurveData (&a)[kMaxCurves], const CurveData (&b)[kMaxCurves])
{
    // There is no count to limit the table: every slot is compared with its whole curveP and
    // curveValue arrays, so a difference in an unused slot counts too.
    for (int i = 0; i < kMaxCurves; ++i) {
        if (!AllSame(KD4_PAIR(a[i], b[i], curveId), KD4_PAIR(a[i], b[i], interp),
                     KD4_PAIR(a[i], b[i], curveName), KD4_PAIR(a[i], b[i], curveP),
                     KD4_PAIR(a[i], b[i], curveValue)))
            return false;
    }
    return true;
}

} // namespace

int CKd4App::IsKihonChanged(const KihonData& a, const KihonData& b) const
{
    // A field missing from this list can differ without being noticed, so a new field of the
    // record that the user can edit has to be added here as well.
    return Changed(AllSame(
        KD4_PAIR(a, b, title), KD4_PAIR(a, b, unitWeightRC), KD4_PAIR(a, b, unitWeightWater),
        KD4_PAIR(a, b, unitWeightSnow), KD4_PAIR(a, b, unitWeightSteel),
        KD4_PAIR(a, b, unitWeightDuctile), KD4_PAIR(a, b, unitWeightMortar), KD4_PAIR(a, b, youngSteelPipe),
        KD4_PAIR(a, b, youngConcrete), KD4_PAIR(a, b, youngSteel), KD4_PAIR(a, b, youngDuctile),
        KD4_PAIR(a, b, poissonSoil), KD4_PAIR(a, b, poissonSteel), KD4_PAIR(a, b, poissonDuctile),
        KD4_PAIR(a, b, alphaNormal), KD4_PAIR(a, b, alphaSeismic), KD4_PAIR(a, b, ratioHV),
        KD4_PAIR(a, b, snowDepth), KD4_PAIR(a, b, jointType), KD4_PAIR(a, b, culvertType),
        KD4_PAIR(a, b, residualAllow), KD4_PAIR(a, b, relativeAllowPct),
        KD4_PAIR(a, b, relativeAllowMm), KD4_PAIR(a, b, camber), KD4_PAIR(a, b, inputSokuji),
        KD4_PAIR(a, b, inputSokuhou), KD4_PAIR(a, b, inputChinka), KD4_PAIR(a, b, unitSI),
        KD4_PAIR(a, b, inputTateVal), KD4_PAIR(a, b, inputTugite), KD4_PAIR(a, b, allowConcComp),
        KD4_PAIR(a, b, allowRebarNormal), KD4_PAIR(a, b, allowConcShear),
        KD4_PAIR(a, b, youngRatio), KD4_PAIR(a, b, rigidResidual),
        KD4_PAIR(a, b, allowRebarSeismic), KD4_PAIR(a, b, increaseMode),
        KD4_PAIR(a, b, reservedDouble), KD4_PAIR(a, b, reservedInt),
        KD4_PAIR(a, b, dakuInputMode), KD4_PAIR(a, b, dakuDiameter), KD4_PAIR(a, b, loadPosMode)));
}

int CKd4App::IsSoilChanged(const SoilData& a, const SoilData& b) const
{
    // The single values go first because layerCount must agree before it can limit the layer
    // arrays below.
    if (!AllSame(KD4_PAIR(a, b, layerCount), KD4_PAIR(a, b, mvCvPMethod), KD4_PAIR(a, b, ePMethod),
                 KD4_PAIR(a, b, waterDepth), KD4_PAIR(a, b, foundationDepth),
                 KD4_PAIR(a, b, depthSokuji), KD4_PAIR(a, b, depthTate),
                 KD4_PAIR(a, b, depthChinka)))
        return 1;
    // The count now holds for both records. With three layers, indexes 0 to 2 of each array are
    // compared, and what a removed fourth layer left at index 3 is no change.
    const int n = a.layerCount;
    return Changed(
        SameFirst(a.soilKind, b.soilKind, n) && SameFirst(a.depth, b.depth, n) &&
        SameFirst(a.unitWeightWet, b.unitWeightWet, n) &&
        SameFirst(a.unitWeightSat, b.unitWeightSat, n) &&
        SameFirst(a.eMethodSokuji, b.eMethodSokuji, n) && SameFirst(a.nSokuji, b.nSokuji, n) &&
        SameFirst(a.eSokuji, b.eSokuji, n) && SameFirst(a.eMethodTate, b.eMethodTate, n) &&
        SameFirst(a.nTate, b.nTate, n) && SameFirst(a.eTate, b.eTate, n) &&
        SameFirst(a.cc, b.cc, n) && SameFirst(a.reservedLayerValue, b.reservedLayerValue, n) &&
        SameFirst(a.chinkaMethod, b.chinkaMethod, n) && SameFirst(a.drainage, b.drainage, n) &&
        SameFirst(a.elogpNo, b.elogpNo, n) && SameFirst(a.logCvNo, b.logCvNo, n) &&
        SameFirst(a.logMvNo, b.logMvNo, n) && SameFirst(a.qo, b.qo, n));
}

int CKd4App::IsKentouChanged(const KentouData& a, const KentouData& b) const
{
    if (a.posCount != b.posCount)
        return 1;
    const int n = a.posCount;
    // Names, positions and the three values per position are limited by the count; reservedValue
    // is compared whole, even when there are no positions.
    return Changed(SameFirst(a.posName, b.posName, n) && SameFirst(a.position, b.position, n) &&
                   SameFirst(a.sokujiChinka, b.sokujiChinka, n) &&
                   SameFirst(a.chinka, b.chinka, n) &&
                   SameFirst(a.sokuhouHeni, b.sokuhouHeni, n) &&
                   Same(a.reservedValue, b.reservedValue));
}

int CKd4App::IsLoadChanged(const LoadData& a, const LoadData& b) const
{
    if (a.loadCount != b.loadCount)
        return 1;
    const int n = a.loadCount;
    // The four fields at the end belong to the record rather than to one load, so they are
    // compared even when loadCount is 0.
    return Changed(SameFirst(a.loadName, b.loadName, n) &&
                   SameFirst(a.loadIntensity, b.loadIntensity, n) &&
                   SameFirst(a.loadStart, b.loadStart, n) && SameFirst(a.loadEnd, b.loadEnd, n) &&
                   AllSame(KD4_PAIR(a, b, widthB), KD4_PAIR(a, b, depth2b), KD4_PAIR(a, b, depthL),
                           KD4_PAIR(a, b, reservedValue)));
}

int CKd4App::IsKeijyoTateChanged(const KeijyoTateData& a, const KeijyoTateData& b) const
{
    if (a.spanCount != b.spanCount)
        return 1;
    for (int i = 0; i < Bounded(a.spanCount, kMaxSpans); ++i) {
        // The block count of the span must agree before it limits the block arrays of that span. A
        // renamed span counts as a change even when its blocks are the same.
        if (a.blockCount[i] != b.blockCount[i] || !Same(a.spanName[i], b.spanName[i]))
            return 1;
        const int n = a.blockCount[i];
        if (!SameFirst(a.blockSection[i], b.blockSection[i], n) ||
            !SameFirst(a.blockLength[i], b.blockLength[i], n))
            return 1;
    }
    // These dimensions apply to the whole axis and are reached only once every span in use has
    // agreed.
    return Changed(AllSame(
        KD4_PAIR(a, b, innerWidth), KD4_PAIR(a, b, innerWidth2), KD4_PAIR(a, b, middleWallThickness),
        KD4_PAIR(a, b, innerHeight), KD4_PAIR(a, b, outerDiameter), KD4_PAIR(a, b, innerDiameter),
        KD4_PAIR(a, b, topHaunchHeight), KD4_PAIR(a, b, topHaunchWidth),
        KD4_PAIR(a, b, bottomHaunchHeight), KD4_PAIR(a, b, bottomHaunchWidth),
        KD4_PAIR(a, b, waterLevelNormal), KD4_PAIR(a, b, waterLevelSeismic),
        KD4_PAIR(a, b, mortarThickness)));
}

int CKd4App::IsMoridoChanged(const MoridoData& a, const MoridoData& b) const
{
    if (!AllSame(KD4_PAIR(a, b, layerCount), KD4_PAIR(a, b, moridoType), KD4_PAIR(a, b, settingMode)))
        return 1;
    // layerCount has been found equal above, so the bounded count of a covers both records; layers
    // past it are not looked at.
    for (int i = 0; i < Bounded(a.layerCount, kMaxMoridoLayers); ++i) {
        const MoridoLayer& la = a.layer[i];
        const MoridoLayer& lb = b.layer[i];
        if (!AllSame(KD4_PAIR(la, lb, x), KD4_PAIR(la, lb, y), KD4_PAIR(la, lb, surcharge),
                     KD4_PAIR(la, lb, unitWeight), KD4_PAIR(la, lb, chinkaFlag),
                     KD4_PAIR(la, lb, layerName)))
            return 1;
    }
    return Changed(AllSame(KD4_PAIR(a, b, offset), KD4_PAIR(a, b, timeCalc), KD4_PAIR(a, b, loadDays)));
}

int CKd4App::IsKeijyoYokoChanged(const KeijyoYokoData& a, const KeijyoYokoData& b) const
{
    // Every page of every section is compared and m_danmenCount is not consulted, so a difference
    // in a section that is not in use also counts.
    for (int s = 0; s < kMaxSections; ++s) {
        for (int p = 0; p < kSectionPages; ++p) {
            if (!SameSectionPage(a.page[s][p], b.page[s][p]))
                return 1;
        }
    }
    return 0;
}

int CKd4App::IsTateLoadChanged(const TateLoadData& a, const TateLoadData& b) const
{
    // The case settings are compared for every case, including inactive ones, before the longer
    // walk through the load lists.
    for (int c = 0; c < kLoadCases; ++c) {
        if (!AllSame(KD4_PAIR(a, b, nameN[c]), KD4_PAIR(a, b, nameE[c]), KD4_PAIR(a, b, activeN[c]),
                     KD4_PAIR(a, b, activeE[c]), KD4_PAIR(a, b, caseModeN[c]),
                     KD4_PAIR(a, b, caseModeE[c]), KD4_PAIR(a, b, factorN[c]),
                     KD4_PAIR(a, b, factorE[c]), KD4_PAIR(a, b, includeN[c]),
                     KD4_PAIR(a, b, includeE[c])))
            return 1;
    }
    if (a.reservedFlag != b.reservedFlag)
        return 1;
    // The span count comes from the global span setting and not from either record. With two spans
    // set, loads stored for a third are ignored, and a change of the span count itself is reported
    // by IsTateModelChanged, not here.
    const int spans = ModelSpans(g_TateModel);
    for (int k = 0; k < kLoadCases; ++k) {
        if (!SameLoadList(a.listN[k], b.listN[k], spans) ||
            !SameLoadList(a.listE[k], b.listE[k], spans))
            return 1;
    }
    return 0;
}

int CKd4App::IsTateValChanged(const TateValData& a, const TateValData& b) const
{
    // Spans are limited by the global span setting here too, so a caller that compares saved
    // records must have the matching g_TateModel in place. The block count of each span is checked
    // before its blocks.
    for (int i = 0; i < Bounded(g_TateModel.spanCount, kMaxSpans); ++i) {
        if (a.blockCount[i] != b.blockCount[i])
            return 1;
        for (int j = 0; j < Bounded(a.blockCount[i], kMaxBlocks); ++j) {
            if (!SameTateValSpan(a.normal[i], b.normal[i], j) ||
                !SameTateValSpan(a.seismic[i], b.seismic[i], j))
                return 1;
        }
    }
    return 0;
}

int CKd4App::IsYaitaChanged(const YaitaData& a, const YaitaData& b) const
{
    if (a.pileCount != b.pileCount)
        return 1;
    // A single pileCount serves the normal and the seismic side, so it is compared once, before
    // either.
    return Changed(SameYaitaSide(a.normal, b.normal, a.pileCount) &&
                   SameYaitaSide(a.seismic, b.seismic, a.pileCount));
}

int CKd4App::IsTugiteChanged(const TugiteData& a, const TugiteData& b) const
{
    if (a.jointType != b.jointType)
        return 1;
    // Joints lie between neighbouring spans: three spans have two, j = 0 and 1. A single span has
    // none, and then just jointType can make a difference.
    for (int j = 0; j < Bounded(g_TateModel.spanCount - 1, kMaxJoints); ++j) {
        if (!SameJoint(a, b, j))
            return 1;
    }
    return 0;
}

int CKd4App::IsTateHeniChanged(const TateHeniData& a, const TateHeniData& b) const
{
    // camberPos and camberValue are compared whole rather than up to camberCount, so a leftover
    // value past the count is a change.
    return Changed(AllSame(KD4_PAIR(a, b, camberCount), KD4_PAIR(a, b, camberPos),
                           KD4_PAIR(a, b, camberValue)));
}

int CKd4App::IsKukeiChanged(const KukeiData& a, const KukeiData& b) const
{
    // All kMaxSpans sections are compared, whatever number of spans the model has.
    for (int i = 0; i < kMaxSpans; ++i) {
        if (!SameKukeiSection(a.section[i], b.section[i]))
            return 1;
    }
    return 0;
}

int CKd4App::IsYaitaInpChanged(const YaitaInpData& a, const YaitaInpData& b) const
{
    // No pile count applies here: every row up to kMaxPiles is compared, including rows that are
    // not in use.
    for (int i = 0; i < kMaxPiles; ++i) {
        if (!SameYaitaInpRow(a.row[i], b.row[i]))
            return 1;
    }
    return 0;
}

int CKd4App::IsTateModelChanged(const TateModelData& a, const TateModelData& b) const
{
    // spanLength is compared over its full length, so a different length stored past spanCount
    // also reports a change.
    return Changed(AllSame(KD4_PAIR(a, b, spanCount), KD4_PAIR(a, b, spanLength)));
}

int CKd4App::IsTateOptionChanged(const TateOptionData& a, const TateOptionData& b) const
{
    // The division fields and forcePoint that ResetForcePoints rewrites are in this list, so a
    // reset that alters them shows up as a change of the options.
    return Changed(AllSame(
        KD4_PAIR(a, b, divisionMode), KD4_PAIR(a, b, divisionInterval), KD4_PAIR(a, b, divisionCount),
        KD4_PAIR(a, b, listOut), KD4_PAIR(a, b, maxMinValues), KD4_PAIR(a, b, spanMaxDisp),
        KD4_PAIR(a, b, spanMaxMoment), KD4_PAIR(a, b, spanMaxAxial), KD4_PAIR(a, b, spanMaxShear),
        KD4_PAIR(a, b, spanMaxReaction), KD4_PAIR(a, b, forcePoint), KD4_PAIR(a, b, shearWidthMode),
        KD4_PAIR(a, b, axialMode), KD4_PAIR(a, b, maxMinMode), KD4_PAIR(a, b, camberOutMode),
        KD4_PAIR(a, b, tensionMode), KD4_PAIR(a, b, kvSpanMode)));
}

#undef KD4_PAIR

int CKd4App::IsCurveTableChanged(const CurveData (&a)[kMaxCurves],
                                 const CurveData (&b)[kMaxCurves]) const
{
    return Changed(SameCurveTable(a, b));
}

int CKd4App::IsLogCurveTableChanged(const CurveData (&a)[kMaxCurves],
                                    const CurveData (&b)[kMaxCurves]) const
{
    // The logarithmic tables have the same record type as the others, so the rule is the one of
    // IsCurveTableChanged, with the same tolerance and every slot compared.
    return Changed(SameCurveTable(a, b));
}
