#include "viewer/render/DxfPrepare.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace render {

namespace {

// The entities DxfFigure draws, and those that draw nothing by themselves.
bool Drawn(std::string_view name)
{
    static constexpr std::string_view kDrawn[] = {"LINE",   "ARC",    "CIRCLE", "ELLIPSE", "POLYLINE",  "VERTEX",
                                                  "SEQEND", "LWPOLYLINE", "TEXT", "MTEXT", "ATTRIB", "ATTDEF",
                                                  "INSERT", "DIMENSION", "LEADER", "3DFACE", "BLOCK", "ENDBLK",
                                                  "ENDSEC", "SECTION", "EOF"};
    return std::find(std::begin(kDrawn), std::end(kDrawn), name) != std::end(kDrawn);
}

// The entities a DXF file may hold; any other name where an entity begins is no entity (a name cut
// short, a damaged file), unless the file's classes declare it.
bool KnownEntity(std::string_view name)
{
    static constexpr std::string_view kKnown[] = {
        "3DFACE", "3DSOLID", "ACAD_PROXY_ENTITY", "ACAD_TABLE", "ARC", "ARC_DIMENSION", "ARCALIGNEDTEXT", "ATTDEF",
        "ATTRIB", "BODY", "CAMERA", "CIRCLE", "DGNUNDERLAY", "DIMENSION", "DWFUNDERLAY", "ELLIPSE", "EXTRUDEDSURFACE",
        "GEOPOSITIONMARKER", "HATCH", "HELIX", "IMAGE", "INSERT", "LARGE_RADIAL_DIMENSION", "LEADER", "LIGHT", "LINE",
        "LOFTEDSURFACE", "LWPOLYLINE", "MESH", "MLINE", "MPOLYGON", "MTEXT", "MULTILEADER", "NURBSURFACE", "OLE2FRAME",
        "OLEFRAME", "PDFUNDERLAY", "PLANESURFACE", "POINT", "POINTCLOUD", "POLYLINE", "RAY", "REGION", "REVOLVEDSURFACE",
        "RTEXT", "SECTION", "SEQEND", "SHAPE", "SOLID", "SPLINE", "SUN", "SURFACE", "SWEPTSURFACE", "TABLE", "TEXT",
        "TOLERANCE", "TRACE", "UNDERLAY", "VERTEX", "VIEWPORT", "WIPEOUT", "XLINE"};
    return std::find(std::begin(kKnown), std::end(kKnown), name) != std::end(kKnown);
}

// Groups whose values are whole numbers.
bool IsIntegerCode(int code)
{
    return (code >= 60 && code <= 99) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289);
}

// Entities that hold others or end them: left in place whatever their numbers.
bool Structural(std::string_view name)
{
    static constexpr std::string_view kStructure[] = {"BLOCK", "ENDBLK", "SECTION", "ENDSEC", "SEQEND", "EOF"};
    return std::find(std::begin(kStructure), std::end(kStructure), name) != std::end(kStructure);
}

// What stands where an entity's name belongs: a word of letters, digits and underscores with a
// letter in it. A number there ("10", "8") is a value read as a group code.
bool IsName(std::string_view s)
{
    bool letter = false;
    for (const char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
        letter = letter || std::isalpha(static_cast<unsigned char>(c));
    }
    return letter;
}

// "*Paper_Space", "*PAPER_SPACE0" …: the block of a paper-space layout.
bool IsPaperSpace(std::string_view name)
{
    constexpr std::string_view kPaper = "*PAPER_SPACE";
    if (name.size() < kPaper.size())
        return false;
    for (std::size_t i = 0; i < kPaper.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != kPaper[i])
            return false;
    return true;
}

// Groups whose values are real numbers.
bool IsRealCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
           (code >= 1010 && code <= 1059);
}

// A value the reader would take as 0 or as no finite number: "nan", "inf", a word. A number
// followed by more ("1,5", read as 1.5) passes.
bool NoNumber(std::string_view v)
{
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    return ec == std::errc::invalid_argument || (ec == std::errc() && !std::isfinite(d));
}

std::string_view Trimmed(std::string_view s)
{
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Where a cut of a CP932 line at `limit` bytes falls without splitting a character.
std::size_t CutAt(std::string_view line, std::size_t limit)
{
    std::size_t i = 0;
    while (i < limit) {
        const auto c = static_cast<unsigned char>(line[i]);
        const std::size_t step = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        if (i + step > limit)
            break;
        i += step;
    }
    return i;
}

// An entity whose count the reader makes room for, and the points it really gives.
struct Entity {
    std::string name;
    long long given10 = 0, given11 = 0, given40 = 0, given41 = 0;
    std::size_t first10At = std::string::npos; // where the first point's code line begins
    struct Announced {
        std::size_t at, length; // of the value in the prepared text
        int code;
        long long value;
    };
    std::vector<Announced> announced;

    // The groups whose number the announcement of `code` counts, for the entities that announce.
    bool Counts(int code) const
    {
        return (name == "LWPOLYLINE" && code == 90) || (name == "LEADER" && code == 76) ||
               (name == "SPLINE" && (code == 72 || code == 73 || code == 74));
    }
    long long Given(int code) const
    {
        switch (code) {
        case 72: return given40;
        case 73: return std::max(given10, given41);
        case 74: return given11;
        default: return given10;
        }
    }
};

// Rewrites what the entity announced to what it gives: a count too large in the width it was
// written in; one too small (the reader would keep the last of the points in place of the others,
// or none), in as many digits as it takes, and counted as announced in `largest`; a polyline's
// count that is missing, put before its first point. Returns by how much the text grew.
std::ptrdiff_t Settle(Entity& e, std::string& text, long long& largest)
{
    std::ptrdiff_t grown = 0;
    // From the last, so that a longer number leaves the places of those before it as they were.
    for (auto a = e.announced.rbegin(); a != e.announced.rend(); ++a) {
        const long long given = e.Given(a->code);
        if (a->value == given)
            continue;
        const std::string n = std::to_string(given);
        if (a->value < given) {
            largest = std::max(largest, given);
            text.replace(a->at, a->length, n);
            grown += static_cast<std::ptrdiff_t>(n.size()) - static_cast<std::ptrdiff_t>(a->length);
        } else if (n.size() <= a->length) {
            text.replace(a->at, a->length, std::string(a->length - n.size(), ' ') + n);
        }
    }
    // A polyline that announces no count: the reader would make room for none of its points.
    if (e.name == "LWPOLYLINE" && e.given10 > 0 && e.first10At != std::string::npos &&
        std::none_of(e.announced.begin(), e.announced.end(), [](const Entity::Announced& a) { return a.code == 90; })) {
        const std::string count = "90\n" + std::to_string(e.given10) + "\n";
        largest = std::max(largest, e.given10);
        text.insert(e.first10At, count);
        grown += static_cast<std::ptrdiff_t>(count.size());
    }
    e = Entity();
    return grown;
}

// The zeros a power cut leaves end the file; a NUL with more after it is damage, left out.
void EndAtZeros(std::string& bytes, PreparedDxf& out)
{
    const std::size_t nul = bytes.find('\0');
    if (nul == std::string::npos)
        return;
    if (bytes.find_first_not_of('\0', nul) == std::string::npos) {
        bytes.resize(nul);
    } else {
        std::erase(bytes, '\0');
        out.damaged = true;
    }
}

// The line that begins at `at`, without its line break (LF or CR LF); `at` moves past it.
std::string_view NextLine(std::string_view all, std::size_t& at)
{
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos)
        end = all.size();
    std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Reads the file a line at a time into the prepared text: groups are a code line and a value line.
class Preparer {
public:
    explicit Preparer(PreparedDxf& out) : m_out(out) {}

    // Takes the next line of the file; false once the file's EOF is reached.
    bool Take(std::string_view line)
    {
        if (line.size() > kDxfMaxLine) {
            line = line.substr(0, CutAt(line, kDxfMaxLine));
            m_out.cutLines = m_out.cutLines || m_isCode || m_code != 999;
        }
        std::size_t lineAt = m_out.text.size();
        m_out.text += line;
        m_out.text += '\n';
        if (m_isCode && !TakeValueAsCode(line, lineAt))
            return true;
        m_isCode = true;
        const std::string_view value = Trimmed(line);
        NoteValue(value);
        if (m_code == 0)
            return BeginEntity(value);
        if (m_skipped) {
            m_out.text.resize(m_codeAt);
            return true;
        }
        if (m_code == 2 && m_afterSection) {
            m_section = std::string(value);
            m_afterSection = false;
        }
        if (m_entity.name.empty())
            return true;
        NoteOwners(value, lineAt);
        if (LeftOut(value))
            return true;
        Count(value, line, lineAt);
        return true;
    }
    // Settles the last entity's counts.
    void Finish() { Settle(m_entity, m_out.text, m_out.largestAnnounced); }

private:
    // A code line: its code is taken and false returned. A word where a code belongs means the
    // groups are out of step. When the value before it was a number, that was this word's code (a
    // line before it was lost): the two are read as one group, and the lost line's group is left
    // out (true: the word is to be read as the value). Else the word is left out (false).
    bool TakeValueAsCode(std::string_view line, std::size_t& lineAt)
    {
        const std::string trimmed(Trimmed(line));
        char* end = nullptr;
        m_code = static_cast<int>(std::strtol(trimmed.c_str(), &end, 10));
        if (end != trimmed.c_str() || trimmed.empty()) {
            m_codeAt = lineAt;
            m_isCode = false;
            m_valueIsNumber = false;
            return false;
        }
        m_out.damaged = true;
        if (!m_valueIsNumber) {
            m_out.text.resize(lineAt);
            return false;
        }
        m_out.text.resize(m_codeAt);
        m_out.text += m_previousValue;
        m_out.text += '\n';
        m_code = static_cast<int>(std::strtol(m_previousValue.c_str(), nullptr, 10));
        lineAt = m_out.text.size();
        m_out.text += line;
        m_out.text += '\n';
        return true;
    }

    // Keeps the value, and whether it is a whole number, in case the next line is one lost.
    void NoteValue(std::string_view value)
    {
        char* end = nullptr;
        m_previousValue = std::string(value);
        std::strtol(m_previousValue.c_str(), &end, 10);
        m_valueIsNumber = !m_previousValue.empty() && *end == '\0';
    }

    // A group of code 0: the entity before ends, the next begins. An entity not drawn is left out
    // of the text at once, named. False at the file's EOF.
    bool BeginEntity(std::string_view value)
    {
        if (m_paperRecord && !m_recordHandle.empty())
            m_paperOwners.insert(m_recordHandle);
        m_recordHandle.clear();
        m_paperRecord = false;
        m_codeAt += Settle(m_entity, m_out.text, m_out.largestAnnounced);
        m_entity.name = std::string(value);
        if (value == "EOF") {
            m_out.ended = true;
            return false;
        }
        m_afterSection = value == "SECTION";
        m_entityAt = m_codeAt;
        if (m_section == "ENTITIES")
            m_owner = kModelOwner;
        m_skipped = (m_section == "ENTITIES" || m_section == "BLOCKS") && !Drawn(value);
        if (m_skipped) {
            if (IsName(value) && (KnownEntity(value) || m_classes.contains(m_entity.name)))
                m_out.notDrawnIn[m_owner].insert(m_entity.name.substr(0, 40));
            else
                m_out.damaged = true;
            // Not given to the reader at all: a HATCH of a million edges would take it minutes
            // and hundreds of megabytes, for nothing drawn.
            m_out.text.resize(m_codeAt);
            m_entity = Entity();
        }
        return true;
    }

    // The classes the file declares, which block the entities that follow belong to, the blocks
    // each inserts, and the block records of paper-space layouts. A block name that is empty is
    // kept as a name of its own: the reader would drop its inserts and take its entities for the
    // model's.
    void NoteOwners(std::string_view value, std::size_t lineAt)
    {
        if (m_section == "CLASSES" && m_entity.name == "CLASS" && m_code == 1)
            m_classes.insert(std::string(value));
        if (m_code == 2 && (m_entity.name == "BLOCK" || m_entity.name == "INSERT") && m_section != "TABLES") {
            std::string name(value);
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (value.empty()) {
                m_out.text.resize(lineAt);
                m_out.text += kNamelessBlock;
                m_out.text += '\n';
                name = kNamelessBlock;
            }
            if (m_entity.name == "BLOCK")
                m_owner = name;
            else
                m_out.inserts[m_owner].insert(name);
        }
        if (m_entity.name == "BLOCK_RECORD") {
            if (m_code == 5)
                m_recordHandle = value;
            else if (m_code == 2)
                m_paperRecord = IsPaperSpace(value);
        }
    }

    // Whether the entity is left out whole from here: for a number that is none (a circle of
    // radius NaN would vanish, a bulge of NaN run straight), or as a paper-space layout's (the
    // figure is the model: a layout's entities stand among them, owned by its block).
    bool LeftOut(std::string_view value)
    {
        const bool drawing = (m_section == "ENTITIES" || m_section == "BLOCKS") && !Structural(m_entity.name);
        const bool unread = drawing && (IsRealCode(m_code) || IsIntegerCode(m_code)) && NoNumber(value);
        const bool paper =
            drawing && m_section == "ENTITIES" && m_code == 330 && m_paperOwners.contains(std::string(value));
        if (!unread && !paper)
            return false;
        if (unread)
            m_out.unreadIn[m_owner].insert(m_entity.name);
        m_out.paperSpace = m_out.paperSpace || paper;
        m_out.text.resize(m_entityAt);
        m_entity = Entity();
        m_skipped = true;
        return true;
    }

    // The points the entity gives, and the counts it announces.
    void Count(std::string_view value, std::string_view line, std::size_t lineAt)
    {
        switch (m_code) {
        case 10:
            if (m_entity.given10++ == 0)
                m_entity.first10At = m_codeAt;
            break;
        case 11: ++m_entity.given11; break;
        case 40: ++m_entity.given40; break;
        case 41: ++m_entity.given41; break;
        default:
            if (m_entity.Counts(m_code)) {
                const long long n = std::strtoll(std::string(value).c_str(), nullptr, 10);
                m_out.largestAnnounced = std::max(m_out.largestAnnounced, n);
                m_entity.announced.push_back({lineAt, line.size(), m_code, n});
            }
        }
    }

    PreparedDxf& m_out;
    Entity m_entity;
    std::string m_section;
    bool m_isCode = true, m_afterSection = false, m_skipped = false;
    std::string m_previousValue; // the value of the last group, and whether it is a whole number
    bool m_valueIsNumber = false;
    int m_code = 0;
    std::size_t m_codeAt = 0;   // where the group's code line begins in the prepared text
    std::size_t m_entityAt = 0; // where the entity's name group begins
    // Handles of the blocks of paper-space layouts, from the block records read so far.
    std::set<std::string> m_paperOwners;
    std::string m_recordHandle;
    bool m_paperRecord = false;
    // The block whose entities are being read (kModelOwner in the entities section), the names
    // of entities the file's classes declare.
    std::string m_owner = kModelOwner;
    std::set<std::string> m_classes;
};

} // namespace

std::set<std::string> PreparedDxf::Reached(const std::map<std::string, std::set<std::string>>& byOwner) const
{
    std::set<std::string> out;
    std::set<std::string> seen{kModelOwner};
    std::vector<std::string> todo{kModelOwner};
    while (!todo.empty()) {
        const std::string owner = std::move(todo.back());
        todo.pop_back();
        if (const auto found = byOwner.find(owner); found != byOwner.end())
            out.insert(found->second.begin(), found->second.end());
        if (const auto found = inserts.find(owner); found != inserts.end())
            for (const std::string& block : found->second)
                if (seen.insert(block).second)
                    todo.push_back(block);
    }
    return out;
}

PreparedDxf PrepareDxf(std::string bytes, const std::atomic<bool>* stop)
{
    constexpr std::size_t kPiece = 64 * 1024;
    PreparedDxf out;
    EndAtZeros(bytes, out);
    out.text.reserve(bytes.size() + 1);
    const std::string_view all(bytes);
    Preparer preparer(out);
    for (std::size_t at = 0, checkAt = kPiece; at < all.size();) {
        if (at >= checkAt) {
            checkAt = at + kPiece;
            if (stop && stop->load(std::memory_order_relaxed)) {
                out.stopped = true;
                return out;
            }
        }
        if (!preparer.Take(NextLine(all, at)))
            break;
    }
    preparer.Finish();
    return out;
}

} // namespace render
