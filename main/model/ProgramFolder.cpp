#include "main/model/ProgramFolder.h"

#include "platform/files/Folders.h"

std::string GetProgramFolder()
{
    std::string folder = files::ProgramFolder().generic_string();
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
    return (folder / name).generic_string();
}

std::string AppendFileName(std::string_view path, std::string_view name)
{
    std::string result(path);
    result += '/';
    result += name;
    return result;
}
