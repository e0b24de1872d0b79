#pragma once
// What the program knows of what made the project's results and made input (ResultInput.h): the
// input the stored displacements were computed from (or that a fresh calculation did not give
// them), the choices 盛土荷重追加 made each tab's earth loads with and the loads it made, the strip
// loads 自動計算 made last, the stress-check sections 断面連動 made last, and the commands' review marks; and the calculation states, the results
// with the input each was computed from and the longitudinal cases' work files (deflated). Kept with
// the project as a record after the layout's last item, which every reader of the format passes
// over (no new format number): each recorded input as the bytes where the layout written with it
// differs from the file's own, the results as the bytes where they differ from zero.
#include "main/model/ProjectFile.h"

namespace archive {
class Writer;
}

// Appends the record of what the program knows now to `w`, which holds the layout of `written`
// (WriteProjectFile in the current format). The record holds nothing its reader refuses: results
// beyond what the reader takes (a work file larger than a calculation writes) are not kept, and the
// text returned says so (UTF-8; empty when everything is kept).
std::string WriteProjectMemory(archive::Writer& w, const ProjectRecords& written);

// What reading the record after the layout took, and what it dropped and why. The record has a
// head, then two parts, each with its own size and check: what made the made input, the marks and
// the displacements' input; then the calculation states, results and work files. A damaged part
// is dropped alone.
struct ProjectMemoryRead {
    enum class Damage {
        None,
        Cut,       // ends before its size
        Check,     // its check does not match its bytes
        TooLarge,  // claims more bytes than the records need
        Malformed, // a value outside what the writer writes
    };
    bool found = false;       // the file has a record (a file of an older format or another program has none)
    bool otherLayout = false; // the record is not of the file's input (changed or damaged since): dropped whole
    bool remembered = false;  // the first part taken
    bool results = false;     // the results taken (a record may keep none)
    Damage memoryDamage = Damage::None, resultsDamage = Damage::None;
    std::size_t claimedSize = 0, neededSize = 0; // of the results part inflated, with TooLarge

    // For the user (UTF-8): what was dropped and why; empty when nothing was.
    std::string DroppedText() const;
};

// Takes what the record after the layout of the file read into `read` tells, once the project is
// applied (with no results: a record of the first version holds none), and puts the work files back.
// Takes nothing from a file that has none or one that does not belong to its layout (another
// program wrote the file, or changed it since), and only the whole parts of a damaged one.
ProjectMemoryRead ReadProjectMemory(const ProjectRecords& read);
