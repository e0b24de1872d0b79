#pragma once
// Paths of files that live in the program folder (library files, work files, tables). The program
// folder is the writable per-user folder of files::ProgramFolder(); paths use '/'.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The program folder, ending with '/'.
std::string GetProgramFolder();

// The path of a file in the program folder.
std::string MakeProgramFilePath(std::string_view name);

// The path of a calculation work file ("TateIn1N.dat" ...): in this process's own work folder, so
// that two running programs never share results.
std::string MakeWorkFilePath(std::string_view name);

// The work files of a calculation in the work folder, in the order they are removed.
std::span<const char* const> CalcWorkFileNames();

// The most bytes a work file of a calculation holds: the largest is a TateOut of 20 spans of 300
// points, nine numbers a row (the engine checks its files fit). A project keeps no larger one.
constexpr std::size_t kMaxWorkFileBytes = 1400000;

// Removes every work file of the list that exists in the work folder.
void DeleteCalcWorkFiles();

// path + '/' + name.
std::string AppendFileName(std::string_view path, std::string_view name);
