// Every calculation on whatever project the reader accepts ends, within the bounds of its records.
#include "fuzz/FuzzTarget.h"

#include "main/engine/CalcMain.h"
#include "main/model/CKd4App.h"
#include "main/model/ProjectFile.h"
#include "platform/archive/Archive.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/main/engine/LargestProjects.h"

// Each input is parsed into fresh records, and only a read that returns Ok is applied to the
// project and calculated; anything else ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static msg::Recorder quiet;
    // The static initialiser runs once per process, and the process id in the name keeps fuzzers
    // running side by side in separate folders.
    static const bool folder = [] {
        files::SetProgramFolder(std::filesystem::temp_directory_path() / ("kd4fuzz-" + std::to_string(::getpid())));
        return true;
    }();
    (void)folder;
    // The recorder is static and outlives each input, so it is cleared before every run.
    quiet.Clear();
    auto r = NewProjectRecords();
    int version = 0;
    if (ReadProjectFile(std::vector<std::uint8_t>(data, data + size), *r, version) != ProjectReadStatus::Ok)
        return 0;
    ApplyProject(*r);
    theApp.ClearResults();
    for (const int kind : {2, 3, 1})
        CalcMain(kind);
    return 0;
}

std::vector<std::string> FuzzSeeds()
{
    // Captures the project as it stands at the call, so each seed must be saved before the next
    // changes.
    auto save = [] {
        archive::Writer w;
        WriteProjectFile(w, *CaptureProject());
        return std::string(w.Data().begin(), w.Data().end());
    };
    std::vector<std::string> seeds;
    // Fresh records give the first seed, and the second is built on top of them.
    ApplyProject(*NewProjectRecords());
    seeds.push_back(save());
    // A small embankment on three soil layers at five positions.
    largest::SetCurves();
    largest::SetSoil(3);
    largest::SetPositions(5, 0, 20);
    g_Load.widthB = 10;
    g_Load.depthL = 20;
    g_Load.depth2b = 5;
    conditiontest::SetTrapezoidEmbankment(g_Morido, {0, 6, 14, 20}, {0, 3, 3, 0}, 19);
    g_Morido.timeCalc = 1;
    seeds.push_back(save());
    return seeds;
}
