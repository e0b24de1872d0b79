#pragma once
// A DXF file made fit for dxflib's reader before it reads it. The reader keeps each line in a
// fixed buffer and, given a longer one, reads nothing more for ever; it makes room for as many
// points as an entity announces before it reads one. Here every line is cut to what the buffer
// holds, an announced count to the points the entity really gives, and the file ends at the zeros
// a power cut leaves (a NUL byte with more after it is left out, marked); entities with a number that is none, and those a
// paper-space layout owns, are left out. What was cut or is not drawn is said, to be marked.
#include <atomic>
#include <map>
#include <set>
#include <string>

namespace render {

struct PreparedDxf {
    std::string text;               // what the reader is given
    bool cutLines = false;          // a line was longer than the reader holds: its end is left out
    bool ended = false;             // the file's "EOF" was reached; else it is cut short
    long long largestAnnounced = 0; // the largest count an entity announced (or gave, past a smaller one)
    // Entities of the drawing that the viewer does not draw, and those left out for a number that
    // is none (NaN, inf, a word), by the block that holds them (kModelOwner: the model).
    std::map<std::string, std::set<std::string>> notDrawnIn, unreadIn;
    // The blocks (upper case) each block and the model insert.
    std::map<std::string, std::set<std::string>> inserts;
    bool stopped = false;           // `stop` was set: the text is incomplete
    bool paperSpace = false;        // entities of a paper-space layout were left out
    bool damaged = false;           // an entity's place holds no entity name, codes out of step, a NUL byte

    // What `byOwner` holds for the model and the blocks it inserts, at any depth: what a block
    // that nothing inserts holds is not part of the drawing.
    std::set<std::string> Reached(const std::map<std::string, std::set<std::string>>& byOwner) const;
};

// The owner of the model's entities (no block name has a line break).
inline const std::string kModelOwner = "\n";
// The name a block named "" is read by (no block name has angle brackets).
inline constexpr const char* kNamelessBlock = "<>";

// `bytes` is the file's content. Once `stop` is set the preparing ends within a piece of the text.
PreparedDxf PrepareDxf(std::string bytes, const std::atomic<bool>* stop = nullptr);

// The longest line (its line break not counted) the reader is given.
constexpr std::size_t kDxfMaxLine = 1000;

} // namespace render
