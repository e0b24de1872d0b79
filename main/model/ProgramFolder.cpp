/*
 * Builds the paths of program and work files and removes the work files of a calculation. Program
 * files sit in the program folder, while work files go through MakeWorkFilePath, which
 * DeleteCalcWorkFiles also uses, so both agree on the place.
 */
#include "main/model/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/files/Folders.h"

namespace {

constexpr const char* kWorkFiles[] = {
    "TateIn1NC.dat",  "TateIn2NC.dat",  "TateIn3NC.dat",  "TateIn1N.dat",   "TateIn2N.dat",   "TateIn3N.dat",
    "TateIn1EC.dat",  "TateIn2EC.dat",  "TateIn3EC.dat",  "TateIn1E.dat",   "TateIn2E.dat",   "TateIn3E.dat",
    "TateOut1NC.dat", "TateOut2NC.dat", "TateOut3NC.dat", "TateOut1N.dat",  "TateOut2N.dat",  "TateOut3N.dat",
    "TateOut1EC.dat", "TateOut2EC.dat", "TateOut3EC.dat", "TateOut1E.dat",  "TateOut2E.dat",  "TateOut3E.dat",
    "Qd7Input.Dat",   "Qd7Result.Dat"};

} // namespace

std::string GetProgramFolder()
{
    std::string folder = files::ProgramFolder().generic_string();
    // A root folder already ends with '/', so the slash is added only where it is missing.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string MakeProgramFilePath(std::string_view name)
{
    std::string path = GetProgramFolder();
    path += name;
    return path;
}

std::string MakeWorkFilePath(std::string_view name)
{
    std::filesystem::path folder = files::WorkFolder();
    if (folder.empty()) // not writable: the write fails there and says so
        folder = files::ProgramFolder() / "work";
    // The name must be relative, because joining an absolute path would replace the folder.
    return (folder / name).generic_string();
}

std::string AppendFileName(std::string_view path, std::string_view name)
{
    std::string result(path);
    // The slash is added without a check, so "a/" and "b" give "a//b".
    result += '/';
    result += name;
    return result;
}

std::span<const char* const> CalcWorkFileNames() { return kWorkFiles; }

void DeleteCalcWorkFiles()
{
    if (files::MadeWorkFolder().empty())
        return; // (none made yet: no file to remove, and no folder to make for it)
    for (const char* name : kWorkFiles) {
        std::error_code ec;
        // With the error code, a file that is absent or cannot be removed raises no exception and
        // the loop goes on to the next.
        std::filesystem::remove(std::filesystem::path(MakeWorkFilePath(name)), ec);
    }
}
