#pragma once
// Every work file, exchange file ("*.dat", any case) and saved project ("*.kdd") left in a test's
// temporary folder is held to the digest stored for it in
// tests/support/written-files/<test program>.digests, so a refactoring cannot change one written byte
// unnoticed. Files without a stored digest are not checked; a stored
// file that a test no longer writes is a failure. Paths of temporary folders inside the files are
// replaced by "<tmp>" first, so the digests do not depend on the folder names.
#include <filesystem>

namespace testsupport {

// Called by TempFolder before it removes its folder.
void CheckWrittenFiles(const std::filesystem::path& folder);

} // namespace testsupport
