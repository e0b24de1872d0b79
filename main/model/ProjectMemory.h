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
// (WriteProjectFile in the current format).
void WriteProjectMemory(archive::Writer& w, const ProjectRecords& written);

// Takes what the record after the layout of the file read into `read` tells, once the project is
// applied (with no results: a record of the first version holds none), and puts the work files back.
// False, taking nothing, when the file has none or one that does not belong to its layout (another
// program wrote the file, or changed it since).
bool ReadProjectMemory(const ProjectRecords& read);
