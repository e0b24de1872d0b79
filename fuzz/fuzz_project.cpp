// The project file: whatever the reader accepts, written and read again, gives the same bytes.
#include "fuzz/FuzzTarget.h"

#include "main/model/ProjectFile.h"
#include "platform/archive/Archive.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto r = NewProjectRecords();
    int version = 0;
    if (ReadProjectFile(std::vector<std::uint8_t>(data, data + size), *r, version) != ProjectReadStatus::Ok)
        return 0;
    archive::Writer first;
    WriteProjectFile(first, *r);
    auto again = NewProjectRecords();
    if (ReadProjectFile(first.Data(), *again, version) != ProjectReadStatus::Ok)
        std::abort(); // the program refuses its own file
    archive::Writer second;
    WriteProjectFile(second, *again);
    if (second.Data() != first.Data())
        std::abort(); // a save after reopening would change the file
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    std::vector<std::string> seeds;
    for (const int version : {kProjectFormat, 29, 26, 22, 16, 14, 12, kOldestProjectFormat}) {
        archive::Writer w;
        WriteProjectFile(w, *NewProjectRecords(), version);
        seeds.emplace_back(w.Data().begin(), w.Data().end());
    }
    return seeds;
}
