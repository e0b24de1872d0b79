/*
 * Writes the project's input and the calculation's results as two text files for the report
 * program. Each section function sends a tag line and then plain values from the global records to
 * an ExchangeWriter, which collects the whole file in memory and touches the disk only in Save.
 * Values carry no names, so their order within a line and the order of lines are the format. Many
 * result sections omit their counts of spans, positions or blocks and follow the same records as
 * the input file, so both files must be written from the same project state.
 */
#include "main/app/ExchangeFiles.h"
#include "platform/archive/Archive.h"

#include "main/engine/JointSpringAuto.h"
#include "main/engine/SpringConstants.h"
#include "main/engine/TateModel.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/text/Cp932.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The records' bounds are the counts the report program accepts.
namespace lim = exchange::limits;
// These checks stop the build when a record array changes size without the matching limit of the
// exchange format.
static_assert(kMaxSoilLayers == lim::kSoilLayers && kMaxKentouPositions == lim::kPositions);
static_assert(kMaxStripLoads == lim::kStripLoads && kMaxSpans == lim::kSpans && kMaxBlocks == lim::kBlocks);
static_assert(kMaxJoints == lim::kJoints && kResultJoints == lim::kJoints);
static_assert(kMaxMoridoLayers == lim::kMoridoLayers && kMaxMoridoPoints == lim::kMoridoPoints &&
              kMoridoSegments == lim::kMoridoSegments);
static_assert(kMaxSections == lim::kSections && kSectionPages == lim::kPages);
static_assert(kLoadCases == lim::kCases && kLoadCombinations == lim::kCases);
static_assert(kMaxSpanLoads == lim::kSpanLoads && kLoadValues == lim::kLoadValues && kMaxPiles == lim::kPiles);
static_assert(kMaxCamberPoints == lim::kCamberPoints && kMaxCurves == lim::kCurves &&
              kMaxCurvePoints == lim::kCurvePoints);
static_assert(kMaxSubLayers == lim::kSubLayers && kMaxTimeGroups == lim::kTimeGroups &&
              kDegreeSteps == lim::kDegreeSteps);
static_assert(kSectionColumns == lim::kDetailRows);

namespace {

// A text field: the bytes of a zero-terminated buffer.
struct Text {
    const char* buf;
    std::size_t size;
};

// The size comes from the array type, so it cannot disagree with the buffer. A plain pointer,
// whose length is unknown, does not compile.
template <std::size_t N>
Text T(const char (&buf)[N])
{
    return {buf, N};
}

// A byte flag, written "#TRUE#" only when it holds exactly 1.
struct Flag {
    // The type of its own selects the right Add: a bare unsigned char would be promoted to int and
    // come out as a number.
    unsigned char value;
};

// Builds the file in memory: values joined by ",", lines ended by CR LF.
class ExchangeWriter {
public:
    // Every file starts with the version tag and the version, each on its own line, before any
    // section is written.
    ExchangeWriter()
    {
        Line(exchange::kVersionTag);
        Line(exchange::kVersion);
    }

    void Add(double v)
    {
        Sep();
        // The shortest text that reads back as the same double (at most 17 digits): the report
        // rounds the engine's value once, at the digit it prints. "nan" or "inf" would stop the
        // reader; a non-finite result carries no information anyway.
        if (std::isfinite(v))
            text::AppendRoundTrip(m_out, v);
        else
            m_out += "0";
    }
    // An int the report program would refuse spoils the whole file: Save writes nothing then.
    void Add(std::int32_t v)
    {
        Sep();
        m_out += text::FormatC("%d", v);
        // Once set, the mark stays set: later valid values do not clear it. Writing simply goes
        // on, so the section functions need no error handling.
        m_outOfRange = m_outOfRange || !exchange::InIntRange(v);
    }
    void Add(Flag f)
    {
        Sep();
        // Values such as 2 or 255 count as false, like 0.
        m_out += f.value == 1 ? exchange::kTrue : exchange::kFalse;
    }
    void Add(Text t)
    {
        Sep();
        m_out += FieldText(t);
    }
    // Goes out unchanged, without the replacement of commas and line breaks that Text gets. Meant
    // for the format's own constants; project text has to go through T().
    void Add(std::string_view literal)
    {
        Sep();
        m_out += literal;
    }
    // Makes the next value the first of a new line. Called with nothing added, it writes an empty
    // line, which is why the point writers return early when there are no positions.
    void End()
    {
        m_out += "\r\n";
        m_first = true;
    }
    // Adds the values from left to right, each through the overload for its type, then ends the
    // line: Line(3, 7) gives "3,7" and CR LF.
    template <class... V>
    void Line(const V&... values)
    {
        (Add(values), ...);
        End();
    }

    // The end mark is added to a copy, not to m_out. False means either an integer out of range,
    // with nothing written, or a failed save.
    bool Save(const std::filesystem::path& path) const
    {
        if (m_outOfRange)
            return false;
        return archive::SaveBytes(m_out + std::string(exchange::kEnd) + "\r\n", path);
    }

private:
    // The comma is written before a value, not after it, so no line ends with one.
    void Sep()
    {
        if (!m_first)
            m_out += ',';
        m_first = false;
    }

    // At most size - 1 bytes of the buffer; a comma would split the field and a line break the
    // line, so they become "，" and a blank.
    static std::string FieldText(Text t)
    {
        // Converted once and kept, because the buffers hold CP932 bytes and the replacement must
        // be in the same encoding.
        static const std::string fullWidthComma = text::Cp932("，");
        std::string_view s = text::BufferText(t.buf, t.size);
        s = s.substr(0, text::CutLength(s, t.size - 1));
        std::string out;
        out.reserve(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            // A lead byte takes its trail byte along untested, so the comparisons below see
            // single-byte characters. A lead byte at the very end has no partner and is copied
            // alone by the last branch.
            if (text::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
                out += c;
                out += s[++i];
            } else if (c == ',') {
                out += fullWidthComma;
            } else if (c == '\r' || c == '\n') {
                // Each byte gets its own blank, so a CR LF pair becomes two.
                out += ' ';
            } else {
                out += c;
            }
        }
        return out;
    }

    std::string m_out;
    // True while the current line is still empty.
    bool m_first = true;
    bool m_outOfRange = false;
};

// The span count of the calculation model. It drives the sections indexed by model span and, less
// one, those indexed by joint.
int SpanCount()
{
    return ModelSpans(g_TateModel);
}

// Bounded by the array size, so a wrong count in the records cannot lead a loop past the arrays.
// All loops over positions use it, in both files.
int PosCount()
{
    return Bounded(g_Kentou.posCount, kMaxKentouPositions);
}

int PileCount()
{
    return Bounded(g_Yaita.pileCount, kMaxPiles);
}

// ---- Input sections ----

void WriteInp01(ExchangeWriter& w)
{
    // The report reads the basic conditions as the longitudinal result rests on them: what it prints
    // beside the results is what their check compares. (The title heads it.)
    const KihonData k = LongitudinalKihon(g_Kihon);
    w.Line(exchange::kInp01);
    w.Line(T(g_Kihon.title), k.unitWeightRC, k.unitWeightWater, k.unitWeightSnow, k.unitWeightSteel,
           k.unitWeightDuctile, k.unitWeightMortar);
    w.Line(k.youngSteelPipe, k.youngConcrete, k.youngSteel, k.youngDuctile);
    w.Line(k.poissonSoil, k.poissonSteel, k.poissonDuctile);
    w.Line(k.alphaNormal, k.alphaSeismic, k.ratioHV);
    w.Line(k.snowDepth, k.jointType, k.culvertType, k.residualAllow, k.relativeAllowPct, k.relativeAllowMm);
    w.Line(Flag{k.camber}, Flag{k.inputSokuji}, Flag{k.inputSokuhou}, Flag{k.inputChinka}, Flag{k.inputTateVal},
           Flag{k.inputTugite}, Flag{k.unitSI});
    w.Line(k.allowConcComp, k.allowRebarNormal, k.allowRebarSeismic, k.allowConcShear, k.youngRatio,
           k.rigidResidual, k.increaseMode, k.reservedDouble, k.reservedInt, k.dakuInputMode, k.dakuDiameter,
           k.loadPosMode);
}

void WriteInp02(ExchangeWriter& w)
{
    const SoilData& s = g_Soil;
    const int layers = Bounded(s.layerCount, kMaxSoilLayers);
    w.Line(exchange::kInp02);
    w.Line(layers);
    w.Line(s.waterDepth, s.foundationDepth, s.mvCvPMethod);
    w.Line(s.depthSokuji, s.depthTate, s.depthChinka, s.ePMethod);
    // Each layer is one line of 18 values. The reserved value is written too, because leaving it
    // out would shift the four values after it.
    for (int i = 0; i < layers; ++i)
        w.Line(s.soilKind[i], s.depth[i], s.unitWeightWet[i], s.unitWeightSat[i], s.eMethodSokuji[i], s.eSokuji[i],
               s.chinkaMethod[i], s.drainage[i], s.elogpNo[i], s.logCvNo[i], s.logMvNo[i], s.nSokuji[i], s.cc[i],
               s.reservedLayerValue[i], s.eTate[i], s.eMethodTate[i], s.nTate[i], s.qo[i]);
}

void WriteInp03(ExchangeWriter& w)
{
    const KentouData& k = g_Kentou;
    w.Line(exchange::kInp03);
    w.Line(PosCount());
    w.Line(k.reservedValue);
    for (int i = 0; i < PosCount(); ++i)
        w.Line(T(k.posName[i]), k.position[i], k.sokujiChinka[i], k.chinka[i], k.sokuhouHeni[i]);
}

void WriteInp04(ExchangeWriter& w)
{
    const LoadData& l = g_Load;
    const int loads = Bounded(l.loadCount, kMaxStripLoads);
    w.Line(exchange::kInp04);
    w.Line(loads);
    w.Line(l.widthB, l.depth2b, l.depthL, l.reservedValue);
    for (int i = 0; i < loads; ++i)
        w.Line(T(l.loadName[i]), l.loadStart[i], l.loadEnd[i], l.loadIntensity[i]);
}

void WriteInp05(ExchangeWriter& w)
{
    const KeijyoTateData& a = g_KeijyoTate;
    // The axis definition has its own span count, which is used here instead of SpanCount(), the
    // count of the calculation model.
    const int spans = Bounded(a.spanCount, kMaxSpans);
    w.Line(exchange::kInp05);
    w.Line(spans);
    // A span is a line with its name and block count, followed by one line per block; a span of
    // two blocks takes three lines.
    for (int i = 0; i < spans; ++i) {
        const int blocks = Bounded(a.blockCount[i], kMaxBlocks);
        w.Line(T(a.spanName[i]), blocks);
        for (int j = 0; j < blocks; ++j)
            w.Line(a.blockSection[i][j], a.blockLength[i][j]);
    }
    w.Line(a.innerWidth, a.innerWidth2, a.middleWallThickness, a.innerHeight, a.outerDiameter, a.innerDiameter,
           a.waterLevelNormal, a.waterLevelSeismic, a.mortarThickness);
    w.Line(a.topHaunchHeight, a.topHaunchWidth, a.bottomHaunchHeight, a.bottomHaunchWidth);
}

// Writes the span lengths the model calculates with, headed by the model's span count. The other
// sections indexed by model span do not repeat that count.
void WriteElsInp(ExchangeWriter& w)
{
    w.Line(exchange::kElsInp);
    w.Line(SpanCount());
    for (int i = 0; i < SpanCount(); ++i)
        w.Line(g_TateModel.spanLength[i]);
}

void WriteInp06(ExchangeWriter& w)
{
    const MoridoData& m = g_Morido;
    const int layers = Bounded(m.layerCount, kMaxMoridoLayers);
    w.Line(exchange::kInp06);
    w.Line(m.offset, m.moridoType, m.timeCalc, m.loadDays, Flag{m.settingMode});
    w.Line(layers);
    // Points and surcharges are written at full array size, used or not, so no count is needed:
    // every layer takes 1 + kMaxMoridoPoints + kMoridoSegments lines.
    for (int i = 0; i < layers; ++i) {
        const MoridoLayer& l = m.layer[i];
        w.Line(T(l.layerName), l.unitWeight, Flag{l.chinkaFlag});
        for (int j = 0; j < kMaxMoridoPoints; ++j)
            w.Line(l.x[j], l.y[j]);
        for (int j = 0; j < kMoridoSegments; ++j)
            w.Line(l.surcharge[j]);
    }
}

void WriteInp07(ExchangeWriter& w)
{
    w.Line(exchange::kInp07);
    // All pages of all sections are written, empty ones included, so a page's place in the file
    // gives its section and page number.
    for (const auto& section : g_KeijyoYoko.page)
        for (const SectionPage& p : section)
            w.Line(T(p.name), p.topThickness, p.bottomThickness, p.wallThickness, p.footingWidth, p.haunch,
                   p.spanLength, p.footingThickness, p.typeCode, p.middleWallThickness, p.waterLevel,
                   p.innerWidth1, p.innerWidth2, p.wallHeight, p.weightArea[0], p.weightArea[1], p.weightArea[2],
                   p.weightAreaTotal, Flag{p.autoCalc});
}

// Writes the number of loads even when it is zero, as the reader cannot know otherwise where the
// next list starts. In loadValue the first index is the value and the second the load, so a line
// gathers one load across seven rows.
void WriteLoadList(ExchangeWriter& w, const TateLoadList& list, int span)
{
    const int loads = Bounded(list.loadCount[span], kMaxSpanLoads);
    const TateLoadSpan& s = list.span[span];
    w.Line(loads);
    for (int l = 0; l < loads; ++l)
        w.Line(T(s.loadName[l]), s.loadType[l], s.loadValue[0][l], s.loadValue[1][l], s.loadValue[2][l],
               s.loadValue[3][l], s.loadValue[4][l], s.loadValue[5][l], s.loadValue[6][l], Flag{s.loadAuto[l]});
}

void WriteInp08(ExchangeWriter& w)
{
    const TateLoadData& t = g_TateLoad;
    w.Line(exchange::kInp08);
    w.Line(Flag{t.reservedFlag});
    // Every case takes one line of its own and then kLoadCases lines of include flags, whatever
    // its active flags say.
    for (int c = 0; c < kLoadCases; ++c) {
        w.Line(T(t.nameN[c]), T(t.nameE[c]), t.factorN[c], t.factorE[c], Flag{t.activeN[c]}, Flag{t.activeE[c]},
               t.caseModeN[c], t.caseModeE[c]);
        for (int k = 0; k < kLoadCases; ++k)
            w.Line(Flag{t.includeN[c][k]}, Flag{t.includeE[c][k]});
    }
    // The loads follow after all cases are through, ordered by case, then span, with listN before
    // listE for each span.
    for (int j = 0; j < kLoadCases; ++j)
        for (int s = 0; s < SpanCount(); ++s) {
            WriteLoadList(w, t.listN[j], s);
            WriteLoadList(w, t.listE[j], s);
        }
}

void WriteValBlocks(ExchangeWriter& w, const TateValSpan& v, int blocks)
{
    for (int j = 0; j < blocks; ++j)
        w.Line(v.blockStart[j], v.blockEnd[j], v.vertical[j], v.axial[j]);
}

// One block count serves both states: a span with two blocks gives the count, two normal lines and
// two seismic lines, five in all.
void WriteInp09(ExchangeWriter& w)
{
    w.Line(exchange::kInp09);
    for (int i = 0; i < SpanCount(); ++i) {
        const int blocks = Bounded(g_TateVal.blockCount[i], kMaxBlocks);
        w.Line(blocks);
        WriteValBlocks(w, g_TateVal.normal[i], blocks);
        WriteValBlocks(w, g_TateVal.seismic[i], blocks);
    }
}

void WritePile(ExchangeWriter& w, const YaitaSide& s, int i)
{
    w.Line(s.pileSpan[i], s.pilePos[i], s.pileKh[i], s.pileKv[i], s.pileKr[i]);
}

// Each pile takes two lines, normal before seismic. The count is written here only; the two
// auxiliary pile sections follow it without repeating it.
void WriteInp10(ExchangeWriter& w)
{
    w.Line(exchange::kInp10);
    w.Line(PileCount());
    for (int i = 0; i < PileCount(); ++i) {
        WritePile(w, g_Yaita.normal, i);
        WritePile(w, g_Yaita.seismic, i);
    }
}

// Writes the dimensions that belong to the joint type, with a different number of values for each.
// The default writes no line at all, so the type, which WriteInp11 puts at the head of the
// section, is needed to read what follows.
void WriteJointInput(ExchangeWriter& w, const TugiteData& t, int i)
{
    switch (t.jointType) {
    case joint::kSteelBellows: {
        const SteelBellowsInput& b = t.bellows[i];
        w.Line(b.convolutions, b.modulus, b.meanDiameter, b.plateThickness, b.pitch, b.height, b.effectiveLength);
        break;
    }
    case joint::kRubberBellows:
        w.Line(t.rubber[i].convolutions, t.rubber[i].nominalDiameter);
        break;
    case joint::kPrestrainedRubber: {
        const PrestrainedRubberInput& p = t.prestrained[i];
        w.Line(p.a, p.ao, p.b, p.bo, p.modulus, p.shearModulus, p.bearingArea, p.thickness);
        break;
    }
    case joint::kDuctile: {
        const DuctileJointInput& d = t.ductile[i];
        w.Line(d.nominalDiameter, d.xDimension, d.modulus, d.wallThickness);
        break;
    }
    default: // collar and flexible joints have no input of their own
        break;
    }
}

void WriteInp11(ExchangeWriter& w)
{
    const TugiteData& t = g_Tugite;
    w.Line(exchange::kInp11);
    w.Line(t.jointType);
    // Joints lie between neighbouring spans: four spans give three joints, and one span or none
    // gives no lines. The line with the four springs follows for every joint type.
    for (int i = 0; i + 1 < SpanCount(); ++i) {
        WriteJointInput(w, t, i);
        w.Line(t.spring[0][i], t.spring[1][i], t.spring[2][i], t.spring[3][i]);
    }
    // The report states for each joint why its springs are what they are, as the check before the
    // calculation judged it.
    const std::vector<JointSpringSource> sources =
        DuctileTableSources(g_Kihon, g_KeijyoTate, g_KeijyoYoko, SpanCount(), t);
    if (!sources.empty()) {
        // This line exists only when there are sources to state. Its length varies with their
        // number, so it is built value by value; the cast selects the integer overload.
        w.Add(exchange::kSpringSources);
        for (const JointSpringSource s : sources)
            w.Add(static_cast<std::int32_t>(s));
        w.End();
    }
}

void WriteMInp12(ExchangeWriter& w)
{
    const TateHeniData& h = g_TateHeni;
    const int points = Bounded(h.camberCount, kMaxCamberPoints);
    w.Line(exchange::kMInp12);
    w.Line(points);
    for (int i = 0; i < points; ++i)
        w.Line(h.camberPos[i], h.camberValue[i]);
}

// One line of 19 values per model span. The reserved width closes the line and is written like the
// others.
void WriteMInp13(ExchangeWriter& w)
{
    w.Line(exchange::kMInp13);
    for (int i = 0; i < SpanCount(); ++i) {
        const KukeiSection& s = g_Kukei.section[i];
        w.Line(s.memberWidth, s.memberHeight, s.flangeThickness1, s.webWidth1, s.barTop1.diameter, s.barTop1.count,
               s.barTop1.cover, s.barTop2.diameter, s.barTop2.count, s.barTop2.cover, s.flangeThickness2,
               s.webWidth2, s.barBottom1.diameter, s.barBottom1.count, s.barBottom1.cover, s.barBottom2.diameter,
               s.barBottom2.count, s.barBottom2.cover, s.reservedWidth);
    }
}

// Row i describes the same pile as entry i of g_Yaita, whose count is used here.
void WriteYaitaInp(ExchangeWriter& w)
{
    w.Line(exchange::kYaitaInp);
    for (int i = 0; i < PileCount(); ++i) {
        const YaitaInpRow& r = g_YaitaInp.row[i];
        w.Line(r.pos, r.ap, r.ep, r.length, r.count, r.ai, r.perimeter, r.kvNormal, r.kvSeismic, r.cs,
               Flag{r.tipFlag});
    }
}

void WriteYaitaOut(ExchangeWriter& w)
{
    // The terms are not in the project file: derived from the auxiliary rows, the report of a
    // reopened project prints what it printed before.
    w.Line(exchange::kYaitaOut);
    for (int i = 0; i < PileCount(); ++i) {
        // Line i belongs to row i of the section before, so both loops must run over the same
        // count.
        const YaitaOutData t = ReportedPileTerms(g_YaitaInp.row[i]);
        w.Line(t.springCoef, t.gamma, t.betaL);
    }
}

// Writes the complete table: each of the kMaxCurves curves with all its kMaxCurvePoints points,
// unused ones included. Every curve table therefore has the same number of lines, and a curve is
// found by its position.
void WriteCurves(ExchangeWriter& w, std::string_view tag, const CurveData (&table)[kMaxCurves])
{
    w.Line(tag);
    for (const CurveData& c : table) {
        w.Line(T(c.curveName), c.curveId, c.interp);
        for (int j = 0; j < kMaxCurvePoints; ++j)
            w.Line(c.curveP[j], c.curveValue[j]);
    }
}

// After the division mode comes one line per model span with both interval and count, whichever of
// them the mode uses.
void WriteOptTate(ExchangeWriter& w)
{
    const TateOptionData& o = g_TateOption;
    w.Line(exchange::kOptTate);
    w.Line(o.divisionMode);
    for (int i = 0; i < SpanCount(); ++i)
        w.Line(o.divisionInterval[i], o.divisionCount[i]);
    w.Line(Flag{o.listOut}, Flag{o.maxMinValues}, Flag{o.spanMaxDisp}, Flag{o.spanMaxMoment}, Flag{o.spanMaxAxial},
           Flag{o.spanMaxShear}, Flag{o.spanMaxReaction});
    w.Line(o.shearWidthMode, o.axialMode, o.maxMinMode, o.camberOutMode, o.tensionMode, o.kvSpanMode);
}

// ---- Result sections ----

void WritePointPairs(ExchangeWriter& w, const double* first, const double* second)
{
    // End alone would write an empty line, so without positions the row is left out altogether.
    if (PosCount() == 0)
        return;
    // All positions share one line, in pairs: two positions give first[0], second[0], first[1],
    // second[1].
    for (int j = 0; j < PosCount(); ++j)
        w.Add(first[j]), w.Add(second[j]);
    w.End();
}

void WritePointPairs(ExchangeWriter& w, const StripLoadRow& row)
{
    WritePointPairs(w, row.distance, row.value);
}

// Like the pairs, but with six terms per position on the same line, and likewise no line without
// positions.
void WritePointSixes(ExchangeWriter& w, const StripLoadTerms& t)
{
    if (PosCount() == 0)
        return;
    for (int j = 0; j < PosCount(); ++j)
        w.Add(t.t1[j]), w.Add(t.t2[j]), w.Add(t.t3[j]), w.Add(t.t4[j]), w.Add(t.t5[j]), w.Add(t.t6[j]);
    w.End();
}

// Shared by the two results that have a row and a set of terms per strip load. Each load gives a
// line of pairs and a line of terms; the total row comes last, without terms. Two loads give five
// lines when there are positions.
template <class Result>
void WriteStripRows(ExchangeWriter& w, const Result& r)
{
    for (int i = 0; i < Bounded(g_Load.loadCount, kMaxStripLoads); ++i) {
        WritePointPairs(w, r.rows[i]);
        WritePointSixes(w, r.terms[i]);
    }
    WritePointPairs(w, r.rows[kStripTotalRow]);
}

// Each sub-layer is a line of its own values followed by one line per position. Three sub-layers
// at two positions give nine lines after the count.
void WriteOut03(ExchangeWriter& w)
{
    const ChinkaResult& c = g_ChinkaResult;
    const int layers = Bounded(c.count, kMaxSubLayers);
    w.Line(exchange::kOut03);
    w.Line(layers);
    for (int i = 0; i < layers; ++i) {
        w.Line(c.depth[i], c.thick[i], c.gamma[i], c.qo[i]);
        const ChinkaSubLayerBlock& b = c.blocks[i];
        for (int j = 0; j < PosCount(); ++j)
            w.Line(b.P0[j], b.deltaP[j], b.e0[j], b.e1[j], b.mv[j], b.S[j], b.P[j]);
    }
}

void WriteFourValues(ExchangeWriter& w, const TateValCoef& c)
{
    w.Line(c.kv, c.ks, c.kvB, c.ksB);
}

// One line of summary values, then a line for each of the kSectionColumns columns of the section
// table, whether filled or not.
void WriteKvDetail(ExchangeWriter& w, const TateValDetail& d)
{
    w.Line(d.yG, d.inertia, d.beta, d.betaL, d.bv, d.kv0, Flag{d.rigid});
    for (int k = 0; k < kSectionColumns; ++k)
        w.Line(d.area[k], d.centroid[k], d.areaY[k], d.areaY2[k], d.inertia0[k]);
}

// Visits the blocks span by span, with the counts WriteInp09 puts in the input file. The result
// sections that use it do not repeat these counts, so the order must stay the same as there.
template <class Visit>
void ForEachBlock(Visit visit)
{
    for (int i = 0; i < SpanCount(); ++i)
        for (int j = 0; j < Bounded(g_TateVal.blockCount[i], kMaxBlocks); ++j)
            visit(i, j);
}

void WriteOut05(ExchangeWriter& w)
{
    const TateValResult& r = g_TateValResult;
    w.Line(exchange::kOut05);
    ForEachBlock([&](int i, int j) {
        w.Line(r.eom[i][j]);
        WriteFourValues(w, r.normal[i][j]);
        WriteFourValues(w, r.seismic[i][j]);
        WriteKvDetail(w, r.detail[i][j]);
    });
}

// Two lines per block, g_TateWaterN before g_TateWaterE, in the block order of the section before.
void WriteOut08(ExchangeWriter& w)
{
    w.Line(exchange::kOut08);
    ForEachBlock([&](int i, int j) {
        for (const TateWaterData* water : {&g_TateWaterN, &g_TateWaterE})
            w.Line(water->flag[i][j], water->grossArea[i][j], water->deductArea[i][j]);
    });
}

// Every span result has two rows, held as index 0 and 1 of each array and written as two lines.
void WriteTateResultRows(ExchangeWriter& w, const TateSpanResult& s)
{
    for (int r = 0; r < 2; ++r)
        w.Line(s.checkState[r], s.flangeTestX[r], s.effDepth[r], s.sigmaC[r], s.sigmaS[r], s.neutralAxis[r],
               s.tau[r], s.steelArea[r], s.moment[r], s.shear[r], s.axial[r]);
}

void WriteOut06(ExchangeWriter& w)
{
    w.Line(exchange::kOut06);
    // Within a combination, each span writes its four variants together: eight lines per span, so
    // three spans take 24. Combinations that were not used or failed are written as well, which
    // keeps the line positions fixed.
    for (int c = 0; c < kLoadCombinations; ++c)
        for (int i = 0; i < SpanCount(); ++i)
            for (const TateResultData* variant : {g_TateResultNC, g_TateResultN, g_TateResultEC, g_TateResultE})
                WriteTateResultRows(w, variant[c].span[i]);
}

// Repeats the sub-layer count for every position, although it is the same for the whole group. The
// arrays are indexed by position first, then by sub-layer.
void WritePointCurves(ExchangeWriter& w, const ChinkaTimeGroup& g)
{
    const int layers = Bounded(g.count, kMaxSubLayers);
    for (int j = 0; j < PosCount(); ++j) {
        w.Line(layers);
        for (int t = 0; t < layers; ++t)
            w.Line(g.P[j][t], g.cv[j][t], g.H[j][t], g.S[j][t]);
    }
}

// Each position takes two lines: Heq followed by the days, then the settlements. The two arrays
// are written in full, so the lengths come from their types.
void WritePointRows21(ExchangeWriter& w, const ChinkaTimeCurve& c)
{
    for (int j = 0; j < PosCount(); ++j) {
        w.Add(c.Heq[j]);
        for (const double d : c.days[j])
            w.Add(d);
        w.End();
        for (const double s : c.settle[j])
            w.Add(s);
        w.End();
    }
}

// Each group is written with its drainage, its sub-layer lines and its time curve. The total curve
// follows once after the groups, also when there are none.
void WriteOut07(ExchangeWriter& w)
{
    const ChinkaTimeResult& r = g_ChinkaTimeResult;
    const int groups = Bounded(r.groupCount, kMaxTimeGroups);
    w.Line(exchange::kOut07);
    w.Line(groups);
    for (int g = 0; g < groups; ++g) {
        w.Line(r.drainage[g]);
        WritePointCurves(w, r.groups[g]);
        WritePointRows21(w, r.curves[g]);
    }
    WritePointRows21(w, r.total);
}

// Joint rows: variants in the file's order NC, N, EC, E.
constexpr int kJointFileOrder[] = {kJointNC, kJointN, kJointEC, kJointE};

// Takes the table by reference with all three dimensions in its type, so an array of another shape
// does not compile. Being a template, it serves both joint results, whose rows may hold different
// numbers of values.
template <class Row>
void WriteJointRows(ExchangeWriter& w, std::string_view tag, const Row (&rows)[kJointVariants][kLoadCombinations][kResultJoints])
{
    w.Line(tag);
    // The table is indexed by variant, combination and joint, but the file runs by combination,
    // then joint, then variant. Each joint therefore has its four variants on adjacent lines.
    for (int c = 0; c < kLoadCombinations; ++c)
        for (int j = 0; j + 1 < SpanCount(); ++j)
            for (const int v : kJointFileOrder) {
                const Row& r = rows[v][c][j];
                w.Add(r.intValue[0]), w.Add(r.intValue[1]);
                for (const double d : r.value)
                    w.Add(d);
                w.End();
            }
}

} // namespace

// The order of these calls is the order of the sections in the file. A single integer out of range
// in any of them makes Save refuse the whole file.
bool WriteInputExchange(const std::filesystem::path& path)
{
    ExchangeWriter w;
    WriteInp01(w);
    WriteInp02(w);
    WriteInp03(w);
    WriteInp04(w);
    WriteInp05(w);
    WriteElsInp(w);
    WriteInp06(w);
    WriteInp07(w);
    WriteInp08(w);
    WriteInp09(w);
    WriteInp10(w);
    WriteInp11(w);
    WriteMInp12(w);
    WriteMInp13(w);
    WriteYaitaInp(w);
    WriteYaitaOut(w);
    WriteCurves(w, exchange::kElogP, g_ElogP);
    WriteCurves(w, exchange::kLogMvLogP, g_LogMv);
    WriteCurves(w, exchange::kLogCvLogP, g_LogCv);
    WriteOptTate(w);
    return w.Save(path);
}

// The sections do not follow the order of their tag names: kOut08 comes before kOut06. The lines
// before the first WriteStripRows and around WritePointPairs write their tags here, because those
// helpers write values only.
bool WriteResultExchange(const std::filesystem::path& path)
{
    ExchangeWriter w;
    w.Line(exchange::kOut01);
    w.Line(g_SokujiChinkaResult.E0);
    WriteStripRows(w, g_SokujiChinkaResult);
    w.Line(exchange::kOut02);
    WriteStripRows(w, g_SokuhouHeniResult);
    WriteOut03(w);
    w.Line(exchange::kOut04);
    WritePointPairs(w, g_TotalChinka.position, g_TotalChinka.total);
    WriteOut05(w);
    WriteOut08(w);
    WriteOut06(w);
    WriteOut07(w);
    WriteJointRows(w, exchange::kOut10, g_JointResultA);
    WriteJointRows(w, exchange::kOut11, g_JointResultB);
    // The support verdict of the calculation and the settlement it judged, in full, so the report
    // states what the engine decided and why.
    w.Line(Flag{IsRigidSupport()}, LargestSupportSettlement());
    return w.Save(path);
}

bool WriteExchangeFiles(const std::filesystem::path& folder)
{
    // Joined to an empty folder, the file names would be relative and the files would land in the
    // current directory.
    if (folder.empty())
        return false;
    // The results are written only after the input file was saved. When the second save fails the
    // first file stays, so false does not mean that the folder is unchanged.
    return WriteInputExchange(folder / kInputExchangeName) && WriteResultExchange(folder / kResultExchangeName);
}
