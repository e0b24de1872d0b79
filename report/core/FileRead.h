#pragma once
// Readers of the two exchange files into the report program's records (ExchangeRecords.h).
// A file is read whole: the version line, then the sections it holds, each into the record named
// after its tag; loop counts come from the section itself or from records read before, so the
// input file must be read before the result file.
#include <filesystem>

namespace FileRead {

// False, after a message naming the file, the section and the fault, when the file is missing,
// has no version "1.00", ends inside a section or before its end line "/End", holds a value that
// does not convert or a count outside its record's bounds. The records of the file are emptied first.
bool ReadInputFile(const std::filesystem::path& path);
bool ReadResultFile(const std::filesystem::path& path);

} // namespace FileRead
