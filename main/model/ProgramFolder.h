#pragma once
// Paths of files that live in the program folder (library files, work files, tables). The program
// folder is the writable per-user folder of files::ProgramFolder(); paths use '/'.
#include <string>
#include <string_view>

// The program folder, ending with '/'.
std::string GetProgramFolder();

// The path of a file in the program folder.
std::string MakeProgramFilePath(std::string_view name);

// path + '/' + name.
std::string AppendFileName(std::string_view path, std::string_view name);
