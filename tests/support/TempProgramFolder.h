#pragma once
// Points the program folder at a fresh temporary folder while it lives, then removes that folder
// and restores the previous program folder, so tests never touch the user's folder and can run in
// parallel.
#include "tests/support/FileHelpers.h"

namespace testsupport {

class TempProgramFolder {
public:
    // seedShipped: also copy the shipped data files into it, as a first start would. parent: where
    // it is made, when not in the system temporary folder.
    explicit TempProgramFolder(bool seedShipped = false, const fs::path& parent = {});
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    const fs::path& Path() const { return m_folder.Path(); }
    fs::path File(std::string_view name) const { return m_folder.File(name); }

private:
    fs::path m_previous;
    TempFolder m_folder;
};

} // namespace testsupport
