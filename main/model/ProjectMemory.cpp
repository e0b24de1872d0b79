#include "main/model/ProjectMemory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>

#include "main/model/CKd4App.h"
#include "main/model/ResultInput.h"
#include "platform/archive/Archive.h"

namespace {

constexpr char kMagic[9] = "Kd4Known"; // with its zero byte
constexpr std::int32_t kRecordVersion = 2;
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
    return r;
}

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
    std::unique_ptr<ProjectRecords> made;
};

std::optional<Memory> Parse(const ProjectRecords& read)
{
    if (read.layoutEnd == 0 || read.layoutEnd >= read.fileBytes.size())
        return std::nullopt;
    const std::vector<std::uint8_t> layout(read.fileBytes.begin(), read.fileBytes.begin() + std::ptrdiff_t(read.layoutEnd));
    archive::Reader r(std::vector<std::uint8_t>(read.fileBytes.begin() + std::ptrdiff_t(read.layoutEnd), read.fileBytes.end()));
    char magic[sizeof kMagic] = {};
    std::int32_t version = 0, size = 0, count = 0;
    std::uint8_t digest[8] = {};
    if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 || !r.Int(version) ||
        version != kRecordVersion || !r.Int(size) || std::size_t(size) != layout.size() || !r.Bytes(digest, sizeof digest))
        return std::nullopt;
    const std::uint64_t d = Digest(layout.data(), layout.size());
    for (int i = 0; i < 8; ++i)
        if (digest[i] != std::uint8_t(d >> (8 * i)))
            return std::nullopt; // the layout is no longer the one the record was written with
    Memory m;
    if (!r.Int(count) || count != CKd4App::kCommandFlagCount)
        return std::nullopt;
    for (std::int32_t& f : m.flags)
        if (!r.Int(f) || (f != 0 && f != 1))
            return std::nullopt;
    if (!r.Int(m.displacement) || m.displacement < kNoneRecorded || m.displacement > kUnknown)
        return std::nullopt;
    if (m.displacement == kRecorded) {
        const auto patched = ReadPatch(r, layout);
        if (!patched || !(m.displacementInput = ReadLayout(*patched)))
            return std::nullopt;
    }
    if (!r.Int(count) || count != std::int32_t(std::size(m.choice)))
        return std::nullopt;
    for (Memory::Choice& c : m.choice)
        if (!r.Int(c.known) || !r.Int(c.layers) || !r.Int(c.alphaMode))
            return std::nullopt;
    if (!r.Int(m.stripsKnown) || !r.Int(m.stripsUnknown))
        return std::nullopt;
    for (std::int32_t& u : m.tabUnknown)
        if (!r.Int(u))
            return std::nullopt;
    if (!r.Int(m.selfWeightCleared))
        return std::nullopt;
    const auto patched = ReadPatch(r, layout);
    if (!patched || !(m.made = ReadLayout(*patched)) || !r.AtEnd())
        return std::nullopt;
    return m;
}

} // namespace

void WriteProjectMemory(archive::Writer& w, const ProjectRecords& written)
{
    const std::vector<std::uint8_t> layout = w.Data();
    w.Bytes(kMagic, sizeof kMagic);
    w.Int(kRecordVersion);
    w.Int(std::int32_t(layout.size()));
    const std::uint64_t d = Digest(layout.data(), layout.size());
    std::uint8_t digest[8];
    for (int i = 0; i < 8; ++i)
        digest[i] = std::uint8_t(d >> (8 * i));
    w.Bytes(digest, sizeof digest);
    w.Int(CKd4App::kCommandFlagCount);
    for (const int f : theApp.m_cmdFlags)
        w.Int(f == 1 ? 1 : 0);
    const ResultInputRecord& in = g_ResultInput;
    std::vector<std::uint8_t> displacement;
    if (in.displacementRecorded && !in.displacementUnknown)
        displacement = Written(*WithDisplacementInput(written));
    const bool recorded = displacement.size() == layout.size();
    w.Int(in.displacementUnknown ? kUnknown : recorded ? kRecorded : kNoneRecorded);
    if (recorded)
        WritePatch(w, layout, displacement);
    w.Int(std::int32_t(std::size(g_MadeChoice.tab)));
    for (const EarthLoadChoice& c : g_MadeChoice.tab) {
        w.Int(c.known ? 1 : 0);
        w.Int(c.known ? std::int32_t(c.layers) : 0);
        w.Int(c.known ? c.alphaMode : 0);
    }
    w.Int(g_MadeChoice.stripsKnown ? 1 : 0);
    // (unknown while as read: a list edited since is the user's)
    w.Int(g_MadeChoice.stripsUnknown && SameStrips(written.load, g_MadeChoice.unknownStrips) ? 1 : 0);
    for (std::size_t t = 0; t < std::size(g_MadeChoice.tabUnknown); ++t) {
        const TateLoadList& list = t < kLoadCases ? written.tateLoad.listN[t] : written.tateLoad.listE[t - kLoadCases];
        w.Int(g_MadeChoice.tabUnknown[t] && std::memcmp(&list, &g_MadeChoice.unknownLoads[t], sizeof list) == 0 ? 1 : 0);
    }
    w.Int(g_MadeChoice.selfWeightCleared ? 1 : 0);
    std::vector<std::uint8_t> made = Written(*WithMadeLoads(written));
    if (made.size() != layout.size())
        made = layout;
    WritePatch(w, layout, made);
}

bool ReadProjectMemory(const ProjectRecords& read)
{
    std::optional<Memory> m = Parse(read);
    if (!m)
        return false;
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
    return true;
}
