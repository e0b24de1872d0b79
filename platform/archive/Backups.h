#pragma once
// The backups that writings in place (FileWriter) keep of a file's earlier content.
#include <filesystem>
#include <vector>

namespace archive {

// Backups of path's old content that saves left when they were killed while they wrote the file in
// place (on this machine: of processes that no longer run; on others sharing the folder: all),
// newest first. A file that cannot be read whole may be read from them.
std::vector<std::filesystem::path> SaveBackups(const std::filesystem::path& path);

} // namespace archive
