#pragma once
// Every test process runs with HOME and the XDG folders in a private temporary folder, so no test
// reads or writes the user's settings, program folder or documents.
#include <filesystem>

namespace testsupport {

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR
// at a fresh folder under the system temporary folder, removed again when the process ends (also by
// SIGTERM, SIGINT or SIGHUP; after a SIGKILL, the next test process removes its runtime folder).
// Returns that folder. Call first thing in main(), before any thread or QApplication exists.
std::filesystem::path IsolateUserFolders();

// A folder of the test process (a TempFolder's) that goes with the process as its home does: when
// a signal stops it (SIGTERM, SIGINT, SIGHUP) or it exits before the folder's owner removed it.
// Returns the token ForgetFolder takes once the owner has removed it (-1 where none is left).
int RemoveWithProcess(const std::filesystem::path& folder);
void ForgetFolder(int token);

} // namespace testsupport
