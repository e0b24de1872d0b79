#pragma once
// Copies of files, each written by the one file writer (FileWriter): the shipped data files
// (files::ShippedDataFolder) into the program folder at the main program's start, and the work
// files handed to the report program.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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

// Copies the regular files of `from` whose names match a '*'/'?' pattern (files::MatchWildcard)
// into `to`, over those there. Returns the count copied, or -1 on a failure, with the first file
// that failed and why in *failure (UTF-8, for the user).
int CopyMatching(const std::filesystem::path& from, std::string_view pattern, const std::filesystem::path& to,
                 std::string* failure = nullptr);

} // namespace archive
