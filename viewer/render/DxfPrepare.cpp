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
// or none), in as many digits as it takes. Returns by how much the text grew.
std::ptrdiff_t Settle(Entity& e, std::string& text)
{
    std::ptrdiff_t grown = 0;
    // From the last, so that a longer number leaves the places of those before it as they were.
    for (auto a = e.announced.rbegin(); a != e.announced.rend(); ++a) {
        const long long given = e.Given(a->code);
        if (a->value == given)
            continue;
        const std::string n = std::to_string(given);
        if (a->value < given) {
            text.replace(a->at, a->length, n);
            grown += static_cast<std::ptrdiff_t>(n.size()) - static_cast<std::ptrdiff_t>(a->length);
        } else if (n.size() <= a->length) {
            text.replace(a->at, a->length, std::string(a->length - n.size(), ' ') + n);
        }
    }
    e = Entity();
    return grown;
}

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
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
        // The zeros a power cut leaves end the file; a NUL with more after it is damage, left out.
        if (bytes.find_first_not_of('\0', nul) == std::string::npos) {
            bytes.resize(nul);
        } else {
            std::erase(bytes, '\0');
            out.damaged = true;
        }
    }
    out.text.reserve(bytes.size() + 1);
    const std::string_view all(bytes);
    Entity entity;
    std::string section;
    bool isCode = true, afterSection = false, skipped = false;
    std::string previousValue; // the value of the last group, and whether it is a whole number
    bool valueIsNumber = false;
    std::size_t codeAt = 0; // where the group's code line begins in the prepared text
    std::size_t entityAt = 0; // where the entity's name group begins
    // Handles of the blocks of paper-space layouts, from the block records read so far.
    std::set<std::string> paperOwners;
    std::string recordHandle;
    bool paperRecord = false;
    // The block whose entities are being read (kModelOwner in the entities section), the names
    // of entities the file's classes declare.
    std::string owner = kModelOwner;
    std::set<std::string> classes;
    int code = 0;
    for (std::size_t at = 0, checkAt = kPiece; at < all.size();) {
        if (at >= checkAt) {
            checkAt = at + kPiece;
            if (stop && stop->load(std::memory_order_relaxed)) {
                out.stopped = true;
                return out;
            }
        }
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kDxfMaxLine) {
            line = line.substr(0, CutAt(line, kDxfMaxLine));
            out.cutLines = out.cutLines || isCode || code != 999;
        }
        std::size_t lineAt = out.text.size();
        out.text += line;
        out.text += '\n';
        if (isCode) {
            const std::string trimmed(Trimmed(line));
            char* end = nullptr;
            code = static_cast<int>(std::strtol(trimmed.c_str(), &end, 10));
            if (end != trimmed.c_str() || trimmed.empty()) {
                codeAt = lineAt;
                isCode = false;
                valueIsNumber = false;
                continue;
            }
            // A word where a code belongs: the groups are out of step. When the value before it
            // was a number, that was this word's code (a line before it was lost): the two are
            // read as one group, and the lost line's group is left out. Else the word is.
            out.damaged = true;
            if (!valueIsNumber) {
                out.text.resize(lineAt);
                continue;
            }
            out.text.resize(codeAt);
            out.text += previousValue;
            out.text += '\n';
            code = static_cast<int>(std::strtol(previousValue.c_str(), nullptr, 10));
            lineAt = out.text.size();
            out.text += line;
            out.text += '\n';
        }
        isCode = true;
        const std::string_view value = Trimmed(line);
        {
            char* end = nullptr;
            previousValue = std::string(value);
            std::strtol(previousValue.c_str(), &end, 10);
            valueIsNumber = !previousValue.empty() && *end == '\0';
        }
        if (code == 0) {
            if (paperRecord && !recordHandle.empty())
                paperOwners.insert(recordHandle);
            recordHandle.clear();
            paperRecord = false;
            codeAt += Settle(entity, out.text);
            entity.name = std::string(value);
            if (value == "EOF") {
                out.ended = true;
                break;
            }
            afterSection = value == "SECTION";
            entityAt = codeAt;
            if (section == "ENTITIES")
                owner = kModelOwner;
            skipped = (section == "ENTITIES" || section == "BLOCKS") && !Drawn(value);
            if (skipped) {
                if (IsName(value) && (KnownEntity(value) || classes.contains(entity.name)))
                    out.notDrawnIn[owner].insert(entity.name.substr(0, 40));
                else
                    out.damaged = true;
                // Not given to the reader at all: a HATCH of a million edges would take it minutes
                // and hundreds of megabytes, for nothing drawn.
                out.text.resize(codeAt);
                entity = Entity();
            }
            continue;
        }
        if (skipped) {
            out.text.resize(codeAt);
            continue;
        }
        if (code == 2 && afterSection) {
            section = std::string(value);
            afterSection = false;
        }
        if (entity.name.empty())
            continue;
        if (section == "CLASSES" && entity.name == "CLASS" && code == 1)
            classes.insert(std::string(value));
        // Which block the entities that follow belong to, and the blocks each inserts. A name
        // that is empty is kept as a name of its own: the reader would drop its inserts and
        // take its entities for the model's.
        if (code == 2 && (entity.name == "BLOCK" || entity.name == "INSERT") && section != "TABLES") {
            std::string name(value);
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (value.empty()) {
                out.text.resize(lineAt);
                out.text += kNamelessBlock;
                out.text += '\n';
                name = kNamelessBlock;
            }
            if (entity.name == "BLOCK")
                owner = name;
            else
                out.inserts[owner].insert(name);
        }
        if (entity.name == "BLOCK_RECORD") {
            if (code == 5)
                recordHandle = value;
            else if (code == 2)
                paperRecord = IsPaperSpace(value);
        }
        const bool drawing = (section == "ENTITIES" || section == "BLOCKS") && !Structural(entity.name);
        // Left out whole: a circle of radius NaN would vanish, a bulge of NaN run straight.
        const bool unread = drawing && (IsRealCode(code) || IsIntegerCode(code)) && NoNumber(value);
        // The figure is the model: a layout's entities stand among them, owned by its block.
        const bool paper = drawing && section == "ENTITIES" && code == 330 && paperOwners.contains(std::string(value));
        if (unread || paper) {
            if (unread)
                out.unreadIn[owner].insert(entity.name);
            out.paperSpace = out.paperSpace || paper;
            out.text.resize(entityAt);
            entity = Entity();
            skipped = true;
            continue;
        }
        switch (code) {
        case 10: ++entity.given10; break;
        case 11: ++entity.given11; break;
        case 40: ++entity.given40; break;
        case 41: ++entity.given41; break;
        default:
            if (entity.Counts(code)) {
                const long long n = std::strtoll(std::string(value).c_str(), nullptr, 10);
                out.largestAnnounced = std::max(out.largestAnnounced, n);
                entity.announced.push_back({lineAt, line.size(), code, n});
            }
        }
    }
    Settle(entity, out.text);
    return out;
}

} // namespace render
