#pragma once
// The shipped data files (files::ShippedDataFolder) copied into the program folder, by the one
// file writer (FileWriter), at the main program's start.
#include <cstddef>
#include <filesystem>
#include <string>

namespace archive {

// Copies every regular file of `from` (recursively) that is missing under `to`, or empty there
// while the shipped one is not (a copy that failed before), each as FileWriter writes a file: whole
// or not at all, through the name's links, keeping an empty file's owner, group, mode and other
// names, a protected one refused. A file that another start copied meanwhile stays. Returns the
// count copied; a line "<file>: <why>" for each that failed goes to *failures.
std::size_t SeedMissingFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string* failures = nullptr);

// Copies the shipped files that are missing into the program folder (SeedMissingFiles): "" when
// all are there, else those that could not be copied (a full disk), named with why for the user.
std::string SeedProgramFolder();

} // namespace archive
