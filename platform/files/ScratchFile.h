#pragma once
// A run's own scratch files (the calculation's work files in its private work folder), written
// plainly: created or truncated and written, no sync, no file aside, no rename, no lock. Their
// cost is that of their bytes; a crash loses them with the run that would read them back. What a
// user keeps (projects, libraries, reports, PDFs) is written by archive::FileWriter instead.
#include <filesystem>
#include <string_view>

namespace files {

// False on failure, with the errno of the failure in *error when given; a partial file is removed.
bool WriteScratchFile(const std::filesystem::path& path, std::string_view bytes, int* error = nullptr);

} // namespace files
