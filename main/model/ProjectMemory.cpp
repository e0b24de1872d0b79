#include "main/model/ProjectMemory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <optional>

#include "main/model/CKd4App.h"
#include "main/model/ProgramFolder.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Compress.h"
#include "platform/files/Folders.h"
#include "platform/files/ReadFile.h"
#include "platform/files/ScratchFile.h"

namespace {

constexpr char kMagic[9] = "Kd4Known"; // with its zero byte
// 1: what made the settlements and the made loads; 2: and the results, their input and states, and
// whether a unit weight's change cleared the self weight; 3: the parts' sizes in the head, a check
// of the head and of each part, and the stress-check sections 断面連動 made, case 1 as
// 縦方向データ自動作成 made it, and what of case 1 and the sections a file without the record left
// unknown.
constexpr std::int32_t kRecordVersion = 3;
// Two differing stretches closer than this are written as one.
constexpr std::size_t kJoinGap = 8;

enum DisplacementState : std::int32_t { kNoneRecorded = 0, kRecorded = 1, kUnknown = 2 };

std::uint64_t Digest(const std::uint8_t* p, std::size_t n)
{
    std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// The stretches where `other` differs from `base` (of the same size): offset, length and bytes.
void WritePatch(archive::Writer& w, const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& other)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < base.size(); ++i) {
        if (base[i] == other[i])
            continue;
        if (!runs.empty() && i - (runs.back().first + runs.back().second) <= kJoinGap)
            runs.back().second = i + 1 - runs.back().first;
        else
            runs.push_back({i, 1});
    }
    w.Int(std::int32_t(runs.size()));
    for (const auto& [at, n] : runs) {
        w.Int(std::int32_t(at));
        w.Int(std::int32_t(n));
        w.Bytes(other.data() + at, n);
    }
}

// The layout `base` with the stretches of a patch put in; nothing where one lies outside it.
std::optional<std::vector<std::uint8_t>> ReadPatch(archive::Reader& r, std::vector<std::uint8_t> base)
{
    std::int32_t runs = 0;
    if (!r.Int(runs) || runs < 0 || std::size_t(runs) > base.size())
        return std::nullopt;
    for (std::int32_t k = 0; k < runs; ++k) {
        std::int32_t at = 0, n = 0;
        if (!r.Int(at) || !r.Int(n) || at < 0 || n < 0 || std::size_t(at) + std::size_t(n) > base.size() ||
            !r.Bytes(base.data() + at, std::size_t(n)))
            return std::nullopt;
    }
    return base;
}

// The records a patched layout holds, read as the file was.
std::unique_ptr<ProjectRecords> ReadLayout(std::vector<std::uint8_t> bytes)
{
    auto records = NewProjectRecords();
    int version = 0;
    if (ReadProjectFile(std::move(bytes), *records, version) != ProjectReadStatus::Ok || version != kProjectFormat)
        return nullptr;
    return records;
}

std::vector<std::uint8_t> Written(const ProjectRecords& r)
{
    archive::Writer w;
    WriteProjectFile(w, r);
    return w.Data();
}

// The project as written, with the ground input the displacements were computed from.
std::unique_ptr<ProjectRecords> WithDisplacementInput(const ProjectRecords& written)
{
    const ResultInputRecord& in = g_ResultInput;
    auto r = std::make_unique<ProjectRecords>(written);
    r->kihon = in.displacementKihon;
    r->morido = in.displacementMorido;
    r->soil = in.displacementSoil;
    std::copy(std::begin(in.displacementElogp), std::end(in.displacementElogp), r->elogP);
    std::copy(std::begin(in.displacementLogMv), std::end(in.displacementLogMv), r->logMv);
    std::copy(std::begin(in.displacementLogCv), std::end(in.displacementLogCv), r->logCv);
    r->kentou = in.displacementKentou;
    r->load = in.displacementLoad;
    return r;
}

// The project as written, with the loads the helpers made last in place of its own.
std::unique_ptr<ProjectRecords> WithMadeLoads(const ProjectRecords& written)
{
    // (what is not known is not written: the lists stand as they are)
    auto r = std::make_unique<ProjectRecords>(written);
    for (int c = 0; c < kLoadCases; ++c) {
        if (g_MadeChoice.tab[c].known)
            r->tateLoad.listN[c] = g_MadeChoice.tab[c].loads;
        if (g_MadeChoice.tab[kLoadCases + c].known)
            r->tateLoad.listE[c] = g_MadeChoice.tab[kLoadCases + c].loads;
    }
    if (g_MadeChoice.stripsKnown)
        r->load = g_MadeChoice.strips;
    // The sections 断面連動 made: a span with its side wall holds the sizes it made, one without none.
    for (int s = 0; s < kMaxSpans; ++s) {
        const KukeiSection& m = g_MadeChoice.sections.section[s];
        KukeiSection& k = r->kukei.section[s];
        if (m.reservedWidth == 0.0) {
            k.reservedWidth = 0.0;
            continue;
        }
        k.memberWidth = m.memberWidth;
        k.memberHeight = m.memberHeight;
        k.webWidth1 = m.webWidth1;
        k.webWidth2 = m.webWidth2;
        k.flangeThickness1 = m.flangeThickness1;
        k.flangeThickness2 = m.flangeThickness2;
        k.reservedWidth = m.reservedWidth;
    }
    return r;
}

// The project as written, with the input the result of `kind` was computed from.
std::unique_ptr<ProjectRecords> WithResultInput(const ProjectRecords& written, CalcResult kind)
{
    const ResultInputRecord& in = g_ResultInput;
    const int i = int(kind);
    auto r = std::make_unique<ProjectRecords>(written);
    r->kihon = in.kihon[i];
    r->morido = in.morido[i];
    r->soil = in.soil[i];
    r->kentou = in.kentou[i];
    if (kind == CalcResult::kGround) {
        std::copy(std::begin(in.elogp), std::end(in.elogp), r->elogP);
        std::copy(std::begin(in.logMv), std::end(in.logMv), r->logMv);
        std::copy(std::begin(in.logCv), std::end(in.logCv), r->logCv);
        r->load = in.load;
        return r;
    }
    r->keijyoTate = in.keijyoTate;
    r->keijyoYoko = in.keijyoYoko;
    r->danmenCount = in.sections;
    r->tateModel = in.model;
    r->tateVal = in.tateVal;
    r->tugite = in.tugite;
    r->tateHeni = in.tateHeni;
    r->yaita = in.yaita;
    r->yaitaInp = in.yaitaInp;
    r->tateLoad = in.tateLoad;
    r->kukei = in.kukei;
    r->tateOption = in.option;
    return r;
}

void TakeResultInput(const ProjectRecords& r, CalcResult kind)
{
    ResultInputRecord& in = g_ResultInput;
    const int i = int(kind);
    in.recorded[i] = true;
    in.kihon[i] = r.kihon;
    in.morido[i] = r.morido;
    in.soil[i] = r.soil;
    in.kentou[i] = r.kentou;
    if (kind == CalcResult::kGround) {
        std::copy(std::begin(r.elogP), std::end(r.elogP), in.elogp);
        std::copy(std::begin(r.logMv), std::end(r.logMv), in.logMv);
        std::copy(std::begin(r.logCv), std::end(r.logCv), in.logCv);
        in.load = r.load;
        return;
    }
    in.keijyoTate = r.keijyoTate;
    in.keijyoYoko = r.keijyoYoko;
    in.sections = r.danmenCount;
    in.model = r.tateModel;
    in.tateVal = r.tateVal;
    in.tugite = r.tugite;
    in.tateHeni = r.tateHeni;
    in.yaita = r.yaita;
    in.yaitaInp = r.yaitaInp;
    in.tateLoad = r.tateLoad;
    in.kukei = r.kukei;
    in.option = r.tateOption;
}

// Every field of the result records and what else a calculation computes that the layout leaves
// out, in one order for both directions (what no calculation
// filled is zero, and a patch against zeros leaves it out).
template <class Ar>
struct ResultFields {
    Ar& ar;

    void operator()(double& v) { ar.Double(v); }
    void operator()(std::int32_t& v) { ar.Int(v); }
    void operator()(unsigned char& v) { ar.Byte(v); }
    template <class T, std::size_t N>
    void operator()(T (&a)[N])
    {
        for (T& x : a)
            (*this)(x);
    }
    template <class... T>
        requires(sizeof...(T) > 1)
    void operator()(T&... v)
    {
        ((*this)(v), ...);
    }
    void operator()(StripLoadRow& r) { (*this)(r.distance, r.value); }
    void operator()(StripLoadTerms& t) { (*this)(t.t1, t.t2, t.t3, t.t4, t.t5, t.t6); }
    void operator()(ChinkaSubLayerBlock& b) { (*this)(b.P0, b.deltaP, b.e0, b.e1, b.mv, b.S, b.P); }
    void operator()(ChinkaTimeGroup& g) { (*this)(g.count, g.P, g.cv, g.S, g.H); }
    void operator()(ChinkaTimeCurve& c) { (*this)(c.Heq, c.days, c.settle); }
    void operator()(TateValCoef& c) { (*this)(c.kv, c.ks, c.kvB, c.ksB); }
    void operator()(TateValDetail& d)
    {
        (*this)(d.area, d.centroid, d.areaY, d.areaY2, d.inertia0, d.yG, d.inertia, d.beta, d.betaL, d.bv, d.kv0,
                d.rigid);
    }
    void operator()(TateSpanResult& s)
    {
        (*this)(s.checkState, s.flangeTestX, s.effDepth, s.sigmaC, s.sigmaS, s.neutralAxis, s.tau, s.steelArea,
                s.moment, s.shear, s.axial);
    }
    void operator()(TateResultData& t) { (*this)(t.span); }
    void operator()(JointResultA& j) { (*this)(j.intValue, j.value); }
    void operator()(JointResultB& j) { (*this)(j.intValue, j.value); }

    void All()
    {
        SokujiChinkaResult& sokuji = g_SokujiChinkaResult;
        SokuhouHeniResult& sokuhou = g_SokuhouHeniResult;
        ChinkaResult& chinka = g_ChinkaResult;
        ChinkaTimeResult& time = g_ChinkaTimeResult;
        TateValResult& val = g_TateValResult;
        (*this)(sokuji.E0, sokuji.rows, sokuji.terms, sokuhou.rows, sokuhou.terms);
        (*this)(chinka.count, chinka.depth, chinka.thick, chinka.gamma, chinka.blocks, chinka.qo);
        (*this)(time.groupCount, time.drainage, time.groups, time.curves, time.total);
        (*this)(g_TotalChinka.position, g_TotalChinka.total);
        (*this)(val.eom, val.normal, val.seismic, val.detail);
        (*this)(g_TateResultNC, g_TateResultN, g_TateResultEC, g_TateResultE, g_JointResultA, g_JointResultB);
        // The sections' weight areas the calculation computes, which the layout leaves out.
        for (auto& pages : g_KeijyoYoko.page)
            for (SectionPage& p : pages)
                (*this)(p.weightArea, p.weightAreaTotal);
    }
};

// A field added to a result record is added above too.
static_assert(sizeof(StripLoadRow) == 2 * sizeof(double[kResultPositions]) &&
              sizeof(StripLoadTerms) == 6 * sizeof(double[kResultPositions]) &&
              sizeof(SokujiChinkaResult) == sizeof(double) + sizeof(StripLoadRow[kResultStripLoads + 1]) +
                                                sizeof(StripLoadTerms[kResultStripLoads]) &&
              sizeof(SokuhouHeniResult) == sizeof(StripLoadRow[kResultStripLoads + 1]) +
                                               sizeof(StripLoadTerms[kResultStripLoads]));
static_assert(sizeof(ChinkaSubLayerBlock) == 7 * sizeof(double[kResultPositions]) &&
              sizeof(ChinkaResult) == sizeof(double) + 4 * sizeof(double[kMaxSubLayers]) +
                                          sizeof(ChinkaSubLayerBlock[kMaxSubLayers]));
static_assert(sizeof(ChinkaTimeGroup) == sizeof(double) + 4 * sizeof(double[kResultPositions][kMaxSubLayers]) &&
              sizeof(ChinkaTimeCurve) == sizeof(double[kResultPositions]) +
                                             2 * sizeof(double[kResultPositions][kDegreeSteps]) &&
              sizeof(ChinkaTimeResult) == 2 * 4 + sizeof(std::int32_t[kMaxTimeGroups]) +
                                              sizeof(ChinkaTimeGroup[kMaxTimeGroups]) +
                                              sizeof(ChinkaTimeCurve[kMaxTimeGroups + 1]));
static_assert(sizeof(TotalChinkaData) == 2 * sizeof(double[kResultPositions]) &&
              sizeof(TateValCoef) == 4 * sizeof(double) &&
              // (the flag and its padding take the place of a seventh double)
              sizeof(TateValDetail) == 5 * sizeof(double[kSectionColumns]) + 7 * sizeof(double) &&
              sizeof(TateValResult) == sizeof(double[kResultSpans][kResultBlocks]) +
                                           sizeof(TateValCoef[kResultSpans][kResultBlocks]) * 2 +
                                           sizeof(TateValDetail[kResultSpans][kResultBlocks]));
static_assert(sizeof(TateSpanResult) == sizeof(std::int32_t[2]) + 10 * sizeof(double[2]) &&
              sizeof(TateResultData) == sizeof(TateSpanResult[kResultSpans]) &&
              sizeof(JointResultA) == sizeof(std::int32_t[2]) + sizeof(double[7]) &&
              sizeof(JointResultB) == sizeof(std::int32_t[2]) + sizeof(double[5]));

// How many bytes the fields take.
struct CountFields {
    std::size_t n = 0;
    void Double(double&) { n += 8; }
    void Int(std::int32_t&) { n += 4; }
    void Byte(unsigned char&) { n += 1; }
};

struct WriteFields {
    archive::Writer& w;
    void Double(double& v) { w.Double(v); }
    void Int(std::int32_t& v) { w.Int(v); }
    void Byte(unsigned char& v) { w.Byte(v); }
};

struct ReadFields {
    archive::Reader& r;
    void Double(double& v) { r.Double(v); }
    void Int(std::int32_t& v) { r.Int(v); }
    void Byte(unsigned char& v) { r.Byte(v); }
};

// The result records as the record holds them, before the patch against zeros.
std::vector<std::uint8_t> ResultBytes()
{
    archive::Writer w;
    WriteFields out{w};
    ResultFields<WriteFields>{out}.All();
    return w.Data();
}

std::size_t ResultSize()
{
    CountFields count;
    ResultFields<CountFields>{count}.All();
    return count.n;
}

void TakeResults(std::vector<std::uint8_t> bytes)
{
    archive::Reader r(std::move(bytes));
    ReadFields in{r};
    ResultFields<ReadFields>{in}.All();
}

// A calculation state as the program keeps it: 0 not calculated, 1 printed, 2 not printed.
bool IsState(std::int32_t s) { return s >= 0 && s <= 2; }

struct Memory {
    std::int32_t flags[CKd4App::kCommandFlagCount] = {};
    std::int32_t displacement = kNoneRecorded;
    std::unique_ptr<ProjectRecords> displacementInput;
    struct Choice {
        std::int32_t known = 0, layers = 0, alphaMode = 0;
    } choice[std::size(MadeChoiceRecord{}.tab)];
    std::int32_t stripsKnown = 0;
    std::int32_t stripsUnknown = 0, tabUnknown[std::size(MadeChoiceRecord{}.tabUnknown)] = {};
    std::int32_t selfWeightCleared = 0;
    std::int32_t selfWeightUnknown = 0, sectionsUnknown = 0, caseOneKnown = 0; // version 3 on
    std::int32_t version = 0;
    std::unique_ptr<ProjectRecords> made;
    std::unique_ptr<ProjectRecords> caseOne; // version 3 on: case 1 as 縦方向データ自動作成 made it
    // Version 2 on: the calculation states, the input of each result, the results and the work
    // files of the longitudinal cases (index in CalcWorkFileNames and content).
    bool results = false;
    std::int32_t kihonState = 0, jibanState = 0, tateState = 0, jibanDetail = 1;
    std::unique_ptr<ProjectRecords> resultInput[2];
    std::vector<std::uint8_t> resultBytes;
    std::vector<std::pair<std::int32_t, std::string>> workFiles;
};

using Damage = ProjectMemoryRead::Damage;

// A patch of a base of n bytes holds at most this many: its count, and per stretch its place, its
// length and its bytes (stretches closer than kJoinGap are one, so there is at most one per
// kJoinGap + 1 bytes, and 8 bytes a stretch is less than the stretch and its gap).
std::size_t PatchBound(std::size_t n) { return 4 + 2 * n + 8; }

// The most bytes the results part holds inflated, for a layout of `layout` bytes: the states, each
// result's input as a patch of the layout, the results as a patch of zeros and the work files.
std::size_t ResultsBound(std::size_t layout)
{
    return 4 * 4 + 2 * (4 + PatchBound(layout)) + 4 + PatchBound(ResultSize()) + 4 +
           CalcWorkFileNames().size() * (4 + 5 + kMaxWorkFileBytes);
}

// The part of the results inflated (its size checked against what the records need first).
Damage ParseResults(archive::Reader& part, const std::vector<std::uint8_t>& layout, Memory& m, ProjectMemoryRead& told)
{
    std::int32_t size = 0, deflated = 0;
    if (!part.Int(size) || !part.Int(deflated))
        return Damage::Cut;
    if (size < 0 || deflated < 0)
        return Damage::Malformed;
    if (std::size_t(size) > ResultsBound(layout.size())) {
        told.claimedSize = std::size_t(size);
        told.neededSize = ResultsBound(layout.size());
        return Damage::TooLarge;
    }
    if (std::size_t(deflated) > part.Remaining())
        return Damage::Cut;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(deflated));
    if (!part.Bytes(bytes.data(), bytes.size()))
        return Damage::Cut;
    std::optional<std::vector<std::uint8_t>> inflated = archive::Inflate(bytes, std::size_t(size));
    if (!inflated)
        return Damage::Malformed;
    archive::Reader r(std::move(*inflated));
    if (!r.Int(m.kihonState) || !IsState(m.kihonState) || !r.Int(m.jibanState) || !IsState(m.jibanState) ||
        !r.Int(m.tateState) || !IsState(m.tateState) || !r.Int(m.jibanDetail) || (m.jibanDetail != 1 && m.jibanDetail != 2))
        return Damage::Malformed;
    for (auto& input : m.resultInput) {
        std::int32_t recorded = 0;
        if (!r.Int(recorded) || (recorded != 0 && recorded != 1))
            return Damage::Malformed;
        if (recorded == 0)
            continue;
        const auto patched = ReadPatch(r, layout);
        if (!patched || !(input = ReadLayout(*patched)))
            return Damage::Malformed;
    }
    std::int32_t resultSize = 0;
    if (!r.Int(resultSize) || std::size_t(resultSize) != ResultSize())
        return Damage::Malformed;
    const auto results = ReadPatch(r, std::vector<std::uint8_t>(std::size_t(resultSize)));
    if (!results)
        return Damage::Malformed;
    m.resultBytes = *results;
    std::int32_t files = 0;
    const std::int32_t names = std::int32_t(CalcWorkFileNames().size());
    if (!r.Int(files) || files < 0 || files > names)
        return Damage::Malformed;
    for (std::int32_t k = 0; k < files; ++k) {
        std::int32_t index = 0;
        std::string content;
        if (!r.Int(index) || index < 0 || index >= names || !r.String(content) || content.size() > kMaxWorkFileBytes)
            return Damage::Malformed;
        m.workFiles.emplace_back(index, std::move(content));
    }
    if (!r.AtEnd())
        return Damage::Malformed;
    m.results = true;
    return Damage::None;
}

// What made the made input, the marks and the displacements' input.
bool ParseMemory(archive::Reader& r, std::int32_t version, const std::vector<std::uint8_t>& layout, Memory& m)
{
    std::int32_t count = 0;
    if (!r.Int(count) || count != CKd4App::kCommandFlagCount)
        return false;
    for (std::int32_t& f : m.flags)
        if (!r.Int(f) || (f != 0 && f != 1))
            return false;
    if (!r.Int(m.displacement) || m.displacement < kNoneRecorded || m.displacement > kUnknown)
        return false;
    if (m.displacement == kRecorded) {
        const auto patched = ReadPatch(r, layout);
        if (!patched || !(m.displacementInput = ReadLayout(*patched)))
            return false;
    }
    if (!r.Int(count) || count != std::int32_t(std::size(m.choice)))
        return false;
    for (Memory::Choice& c : m.choice)
        if (!r.Int(c.known) || !r.Int(c.layers) || !r.Int(c.alphaMode))
            return false;
    if (!r.Int(m.stripsKnown) || !r.Int(m.stripsUnknown))
        return false;
    for (std::int32_t& u : m.tabUnknown)
        if (!r.Int(u))
            return false;
    if (version >= 2 && !r.Int(m.selfWeightCleared))
        return false;
    if (version >= 3 && (!r.Int(m.selfWeightUnknown) || !r.Int(m.sectionsUnknown) || !r.Int(m.caseOneKnown)))
        return false;
    m.version = version;
    const auto patched = ReadPatch(r, layout);
    if (!patched || !(m.made = ReadLayout(*patched)))
        return false;
    if (version >= 3) {
        const auto caseOne = ReadPatch(r, layout);
        if (!caseOne || !(m.caseOne = ReadLayout(*caseOne)))
            return false;
    }
    return true;
}

std::array<std::uint8_t, 8> DigestBytes(const std::uint8_t* p, std::size_t n)
{
    const std::uint64_t d = Digest(p, n);
    std::array<std::uint8_t, 8> out;
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = std::uint8_t(d >> (8 * i));
    return out;
}

// Whether the 8 bytes at `stored` are the digest of the n bytes at p.
bool DigestMatches(const std::uint8_t* stored, const std::uint8_t* p, std::size_t n)
{
    return std::memcmp(stored, DigestBytes(p, n).data(), 8) == 0;
}

// The head of a record: the magic, the version, the layout's size and digest, then (version 3 on)
// the parts' sizes and the head's own digest.
constexpr std::size_t kHeadBytes = sizeof kMagic + 4 + 4 + 8 + 4 + 4 + 8;

// A record of version 1 or 2: its parts one after the other, with no check of their own.
void ParseUnchecked(archive::Reader& r, std::int32_t version, const std::vector<std::uint8_t>& layout, Memory& m,
                    ProjectMemoryRead& told)
{
    const auto failed = [&r] { return r.Failed() ? Damage::Cut : Damage::Malformed; };
    if (!ParseMemory(r, version, layout, m)) {
        told.memoryDamage = told.resultsDamage = failed();
        return;
    }
    told.remembered = true;
    if (version >= 2) {
        const Damage d = ParseResults(r, layout, m, told);
        if (d != Damage::None) {
            told.resultsDamage = d == Damage::Malformed ? failed() : d;
            m.results = false;
            return;
        }
    }
    if (!r.AtEnd())
        (version >= 2 ? told.resultsDamage : told.memoryDamage) = Damage::Malformed;
    if (told.resultsDamage != Damage::None)
        m.results = false;
}

std::optional<Memory> Parse(const ProjectRecords& read, ProjectMemoryRead& told)
{
    if (read.layoutEnd == 0 || read.layoutEnd >= read.fileBytes.size())
        return std::nullopt;
    told.found = true;
    const auto all = [&told](Damage d) {
        told.memoryDamage = told.resultsDamage = d;
        return std::nullopt;
    };
    const std::vector<std::uint8_t> layout(read.fileBytes.begin(), read.fileBytes.begin() + std::ptrdiff_t(read.layoutEnd));
    const std::uint8_t* tail = read.fileBytes.data() + read.layoutEnd;
    const std::size_t tailSize = read.fileBytes.size() - read.layoutEnd;
    archive::Reader r(std::vector<std::uint8_t>(tail, tail + tailSize));
    char magic[sizeof kMagic] = {};
    std::int32_t version = 0, size = 0;
    std::uint8_t digest[8] = {};
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return all(std::memcmp(tail, kMagic, std::min(tailSize, sizeof kMagic)) == 0 ? Damage::Cut : Damage::Malformed);
    if (!r.Int(version))
        return all(Damage::Cut);
    if (version < 1 || version > kRecordVersion)
        return all(Damage::Malformed);
    if (version >= 3) {
        if (tailSize < kHeadBytes)
            return all(Damage::Cut);
        if (!DigestMatches(tail + kHeadBytes - 8, tail, kHeadBytes - 8))
            return all(Damage::Check);
    }
    if (!r.Int(size) || !r.Bytes(digest, sizeof digest))
        return all(Damage::Cut);
    if (std::size_t(size) != layout.size() || !DigestMatches(digest, layout.data(), layout.size())) {
        told.otherLayout = true; // the layout is no longer the one the record was written with
        return std::nullopt;
    }
    Memory m;
    if (version < 3) {
        ParseUnchecked(r, version, layout, m, told);
        return told.remembered || m.results ? std::optional<Memory>(std::move(m)) : std::nullopt;
    }
    std::int32_t sizes[2] = {};
    r.Int(sizes[0]);
    r.Int(sizes[1]);
    if (sizes[0] < 0 || sizes[1] < 0)
        return all(Damage::Malformed);
    std::size_t at = kHeadBytes;
    Damage* damage[2] = {&told.memoryDamage, &told.resultsDamage};
    for (int part = 0; part < 2; ++part) {
        const std::size_t n = std::size_t(sizes[part]);
        if (at + 8 + n > tailSize) {
            *damage[part] = Damage::Cut;
            for (int later = part + 1; later < 2; ++later)
                *damage[later] = Damage::Cut;
            break;
        }
        if (!DigestMatches(tail + at, tail + at + 8, n)) {
            *damage[part] = Damage::Check;
        } else if (part == 1 && n == 0) {
            // the writer kept no results
        } else {
            archive::Reader bytes(std::vector<std::uint8_t>(tail + at + 8, tail + at + 8 + n));
            if (part == 0) {
                if (ParseMemory(bytes, version, layout, m) && bytes.AtEnd())
                    told.remembered = true;
                else
                    *damage[part] = Damage::Malformed;
            } else {
                *damage[part] = ParseResults(bytes, layout, m, told);
            }
        }
        at += 8 + n;
    }
    if (told.resultsDamage == Damage::None && at != tailSize)
        told.resultsDamage = Damage::Malformed; // more than the head tells: not as written
    if (told.resultsDamage != Damage::None)
        m.results = false;
    return told.remembered || m.results ? std::optional<Memory>(std::move(m)) : std::nullopt;
}

} // namespace

namespace {

// The calculation states, the input each result was computed from, the results and the work files
// the report reads beside them, deflated; nothing when they hold more than the reader takes (the
// note then says so).
std::vector<std::uint8_t> WriteResults(const std::vector<std::uint8_t>& layout, const ProjectRecords& written,
                                       std::string& note)
{
    archive::Writer w;
    const CKd4App& a = theApp;
    std::vector<std::uint8_t> input[2];
    int states[] = {a.m_jibanState, a.m_tateState};
    for (const CalcResult kind : {CalcResult::kGround, CalcResult::kLongitudinal}) {
        const int i = int(kind);
        if (!g_ResultInput.recorded[i])
            continue;
        input[i] = Written(*WithResultInput(written, kind));
        if (input[i].size() != layout.size()) // (a result whose input cannot be kept counts as none)
            input[i].clear(), states[i] = 0;
    }
    w.Int(IsState(a.m_kihonState) ? a.m_kihonState : 0);
    w.Int(IsState(states[0]) ? states[0] : 0);
    w.Int(IsState(states[1]) ? states[1] : 0);
    w.Int(a.m_jibanDetail == 2 ? 2 : 1);
    for (const std::vector<std::uint8_t>& in : input) {
        w.Int(in.empty() ? 0 : 1);
        if (!in.empty())
            WritePatch(w, layout, in);
    }
    const std::vector<std::uint8_t> results = ResultBytes();
    w.Int(std::int32_t(results.size()));
    WritePatch(w, std::vector<std::uint8_t>(results.size()), results);
    std::vector<std::pair<std::int32_t, std::string>> files;
    const auto names = CalcWorkFileNames();
    const std::filesystem::path folder = files::MadeWorkFolder(); // (a save makes none)
    std::string tooLarge;
    for (std::size_t k = 0; k < names.size() && !folder.empty(); ++k)
        if (files::FileContents f = files::ReadRegularFile(folder / names[k])) {
            if (f.data.size() > kMaxWorkFileBytes)
                tooLarge = (folder / names[k]).string();
            files.emplace_back(std::int32_t(k), std::move(f.data));
        }
    w.Int(std::int32_t(files.size()));
    for (const auto& [index, content] : files) {
        w.Int(index);
        w.String(content);
    }
    if (!tooLarge.empty() || w.Size() > ResultsBound(layout.size())) {
        note = "計算結果は、プロジェクトに保存できる大きさを超えているため保存しませんでした（" +
               (tooLarge.empty() ? std::to_string(w.Size()) + " バイト"
                                 : tooLarge + " が " + std::to_string(kMaxWorkFileBytes) + " バイトを超えています") +
               "）。\nこのファイルを開いたときは未計算です。";
        return {};
    }
    std::vector<std::uint8_t> deflated = archive::Deflate(w.Data());
    if (deflated.empty())
        throw std::bad_alloc(); // (zlib fails for want of memory only)
    archive::Writer out;
    out.Int(std::int32_t(w.Size()));
    out.Int(std::int32_t(deflated.size()));
    out.Bytes(deflated.data(), deflated.size());
    return out.Data();
}

// The work files of the record in the work folder (scratch of this run, as the calculation writes
// them); false when one cannot be written.
bool PutWorkFiles(const std::vector<std::pair<std::int32_t, std::string>>& workFiles)
{
    const auto names = CalcWorkFileNames();
    for (const auto& [index, content] : workFiles)
        if (!files::WriteScratchFile(MakeWorkFilePath(names[std::size_t(index)]), content))
            return false;
    return true;
}

// Why a part was dropped, for the user: "…ため読み込みませんでした" and what follows.
std::string NotRead(Damage d, const ProjectMemoryRead& told)
{
    switch (d) {
    case Damage::Cut: return "ファイルが途中で終わっているため読み込みませんでした。";
    case Damage::Check: return "内容が壊れているため読み込みませんでした（検査値が合いません）。";
    case Damage::TooLarge:
        return "記録された大きさ（" + std::to_string(told.claimedSize) + " バイト）が、このプロジェクトの計算結果に必要な大きさ（" +
               std::to_string(told.neededSize) + " バイト）を超えているため読み込みませんでした。";
    default: return "内容が壊れているため読み込みませんでした。";
    }
}

} // namespace

std::string ProjectMemoryRead::DroppedText() const
{
    if (otherLayout)
        return "このファイルの入力データは、保存の後にほかのプログラムで変更されたか、壊れています。\n"
               "保存されていた計算結果と、入力データの作成・確認の記録は、この入力データのものではないため読み込みませんでした。"
               "計算結果は未計算です。";
    std::string out;
    if (memoryDamage != Damage::None)
        out += "保存されていた入力データの作成・確認の記録（自動作成したデータとその条件、確認の印）は、" +
               NotRead(memoryDamage, *this) + "\n";
    if (resultsDamage != Damage::None)
        out += "保存されていた計算結果は、" + NotRead(resultsDamage, *this) + "計算結果は未計算です。\n";
    if (out.empty())
        return out;
    return out + (remembered ? "入力データと、入力データの作成・確認の記録は読み込みました。"
                  : results  ? "入力データと計算結果は読み込みました。"
                             : "入力データは読み込みました。");
}

std::string WriteProjectMemory(archive::Writer& w, const ProjectRecords& written)
{
    const std::vector<std::uint8_t> layout = w.Data();
    archive::Writer memory;
    memory.Int(CKd4App::kCommandFlagCount);
    for (const int f : theApp.m_cmdFlags)
        memory.Int(f == 1 ? 1 : 0);
    const ResultInputRecord& in = g_ResultInput;
    std::vector<std::uint8_t> displacement;
    if (in.displacementRecorded && !in.displacementUnknown)
        displacement = Written(*WithDisplacementInput(written));
    const bool recorded = displacement.size() == layout.size();
    memory.Int(in.displacementUnknown ? kUnknown : recorded ? kRecorded : kNoneRecorded);
    if (recorded)
        WritePatch(memory, layout, displacement);
    memory.Int(std::int32_t(std::size(g_MadeChoice.tab)));
    for (const EarthLoadChoice& c : g_MadeChoice.tab) {
        memory.Int(c.known ? 1 : 0);
        memory.Int(c.known ? std::int32_t(c.layers) : 0);
        memory.Int(c.known ? c.alphaMode : 0);
    }
    memory.Int(g_MadeChoice.stripsKnown ? 1 : 0);
    // (unknown while as read: a list edited since is the user's)
    memory.Int(g_MadeChoice.stripsUnknown && SameStrips(written.load, g_MadeChoice.unknownStrips) ? 1 : 0);
    for (std::size_t t = 0; t < std::size(g_MadeChoice.tabUnknown); ++t) {
        const TateLoadList& list = t < kLoadCases ? written.tateLoad.listN[t] : written.tateLoad.listE[t - kLoadCases];
        memory.Int(g_MadeChoice.tabUnknown[t] && std::memcmp(&list, &g_MadeChoice.unknownLoads[t], sizeof list) == 0 ? 1 : 0);
    }
    memory.Int(g_MadeChoice.selfWeightCleared ? 1 : 0);
    const MadeChoiceRecord& c = g_MadeChoice;
    const bool caseOneAsRead = std::memcmp(&written.tateLoad.listN[0], &c.unknownCaseOne[0], sizeof c.unknownCaseOne[0]) == 0 &&
                               std::memcmp(&written.tateLoad.listE[0], &c.unknownCaseOne[1], sizeof c.unknownCaseOne[1]) == 0;
    memory.Int(c.selfWeightUnknown && caseOneAsRead ? 1 : 0);
    memory.Int(c.sectionsUnknown && std::memcmp(&written.kukei, &c.unknownSections, sizeof written.kukei) == 0 ? 1 : 0);
    memory.Int(c.caseOneKnown ? 1 : 0);
    std::vector<std::uint8_t> made = Written(*WithMadeLoads(written));
    if (made.size() != layout.size())
        made = layout;
    WritePatch(memory, layout, made);
    auto withCaseOne = std::make_unique<ProjectRecords>(written);
    if (c.caseOneKnown) {
        withCaseOne->tateLoad.listN[0] = c.caseOne[0];
        withCaseOne->tateLoad.listE[0] = c.caseOne[1];
    }
    std::vector<std::uint8_t> caseOne = Written(*withCaseOne);
    if (caseOne.size() != layout.size())
        caseOne = layout;
    WritePatch(memory, layout, caseOne);
    std::string note;
    const std::vector<std::uint8_t> results = WriteResults(layout, written, note);

    archive::Writer head;
    head.Bytes(kMagic, sizeof kMagic);
    head.Int(kRecordVersion);
    head.Int(std::int32_t(layout.size()));
    head.Bytes(DigestBytes(layout.data(), layout.size()).data(), 8);
    head.Int(std::int32_t(memory.Size()));
    head.Int(std::int32_t(results.size()));
    head.Bytes(DigestBytes(head.Data().data(), head.Size()).data(), 8);
    w.Bytes(head.Data().data(), head.Size());
    for (const std::vector<std::uint8_t>& part : {memory.Data(), results}) {
        w.Bytes(DigestBytes(part.data(), part.size()).data(), 8);
        w.Bytes(part.data(), part.size());
    }
    return note;
}

ProjectMemoryRead ReadProjectMemory(const ProjectRecords& read)
{
    ProjectMemoryRead told;
    std::optional<Memory> m = Parse(read, told);
    if (!m)
        return told;
    if (told.remembered) {
        std::copy(std::begin(m->flags), std::end(m->flags), theApp.m_cmdFlags);
        ResultInputRecord& in = g_ResultInput;
        in.displacementRecorded = m->displacement == kRecorded;
        in.displacementUnknown = m->displacement == kUnknown;
        if (const ProjectRecords* d = m->displacementInput.get()) {
            in.displacementKihon = d->kihon;
            in.displacementMorido = d->morido;
            in.displacementSoil = d->soil;
            std::copy(std::begin(d->elogP), std::end(d->elogP), in.displacementElogp);
            std::copy(std::begin(d->logMv), std::end(d->logMv), in.displacementLogMv);
            std::copy(std::begin(d->logCv), std::end(d->logCv), in.displacementLogCv);
            in.displacementKentou = d->kentou;
            in.displacementLoad = d->load;
        }
        for (std::size_t t = 0; t < std::size(m->choice); ++t) {
            EarthLoadChoice& c = g_MadeChoice.tab[t];
            c.known = m->choice[t].known != 0;
            c.layers = unsigned(m->choice[t].layers);
            c.alphaMode = m->choice[t].alphaMode;
            c.loads = t < kLoadCases ? m->made->tateLoad.listN[t] : m->made->tateLoad.listE[t - kLoadCases];
        }
        g_MadeChoice.stripsKnown = m->stripsKnown != 0;
        g_MadeChoice.strips = m->made->load;
        g_MadeChoice.stripsUnknown = m->stripsUnknown != 0;
        g_MadeChoice.unknownStrips = read.load;
        for (std::size_t t = 0; t < std::size(m->tabUnknown); ++t) {
            g_MadeChoice.tabUnknown[t] = m->tabUnknown[t] != 0;
            g_MadeChoice.unknownLoads[t] = t < kLoadCases ? read.tateLoad.listN[t] : read.tateLoad.listE[t - kLoadCases];
        }
        g_MadeChoice.selfWeightCleared = m->selfWeightCleared != 0;
        // (an older record tells nothing of these: they are derived from the project read)
        g_MadeChoice.selfWeightKnown = m->version >= 2;
        g_MadeChoice.sectionsKnown = m->version >= 3;
        g_MadeChoice.selfWeightUnknown = m->selfWeightUnknown != 0;
        g_MadeChoice.unknownCaseOne[0] = read.tateLoad.listN[0];
        g_MadeChoice.unknownCaseOne[1] = read.tateLoad.listE[0];
        g_MadeChoice.sectionsUnknown = m->sectionsUnknown != 0;
        g_MadeChoice.unknownSections = read.kukei;
        g_MadeChoice.caseOneKnown = m->caseOneKnown != 0 && m->caseOne;
        if (g_MadeChoice.caseOneKnown) {
            g_MadeChoice.caseOne[0] = m->caseOne->tateLoad.listN[0];
            g_MadeChoice.caseOne[1] = m->caseOne->tateLoad.listE[0];
        }
        if (g_MadeChoice.sectionsKnown)
            for (int s = 0; s < kMaxSpans; ++s) {
                const KukeiSection& k = m->made->kukei.section[s];
                g_MadeChoice.sections.section[s] = k.reservedWidth != 0.0 ? k : KukeiSection{};
            }
    }
    if (!m->results)
        return told;
    told.results = true;
    CKd4App& a = theApp;
    for (const CalcResult kind : {CalcResult::kGround, CalcResult::kLongitudinal})
        if (const ProjectRecords* input = m->resultInput[int(kind)].get())
            TakeResultInput(*input, kind);
    TakeResults(std::move(m->resultBytes));
    a.m_kihonState = m->kihonState;
    a.m_jibanState = m->jibanState;
    a.m_tateState = m->tateState;
    a.m_jibanDetail = m->jibanDetail;
    // (the report reads the longitudinal cases from their work files: without them, none stands)
    if (!PutWorkFiles(m->workFiles)) {
        DeleteCalcWorkFiles();
        a.m_tateState = 0;
    }
    return told;
}
