/*
 * Swaps the program folder setting for a temporary one and puts the earlier one back in the
 * destructor, so nested instances must end in reverse order.
 */
#include "tests/support/TempProgramFolder.h"

#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"

namespace testsupport {

TempProgramFolder::TempProgramFolder(bool seedShipped, const fs::path& parent)
    : m_previous(files::ProgramFolderIfSet()), m_folder("kd4prog-", parent.empty() ? TempRoot() : parent)
{
    files::SetProgramFolder(m_folder.Path());
    if (seedShipped)
        if (const fs::path shipped = files::ShippedDataFolder(); !shipped.empty())
            archive::SeedMissingFiles(shipped, m_folder.Path());
}

TempProgramFolder::~TempProgramFolder()
{
    // Empty means no folder was set before, so none is left set.
    if (m_previous.empty())
        files::ResetProgramFolder();
    else
        files::SetProgramFolder(m_previous);
}

} // namespace testsupport
