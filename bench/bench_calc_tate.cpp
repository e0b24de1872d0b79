// Time of the whole calculation CalcMain(1) for the largest longitudinal model: 20 spans, three
// load combinations in both states, each with and without camber (12 cases, one superposition),
// output points with the extreme search, the work files written into a temporary program folder.
// And what saving and opening the calculated 20-span project costs, its results and work files kept
// in the file.
#include "main/engine/CalcMain.h"
#include "main/engine/CalcTate.h"
#include "platform/files/Folders.h"
#include "bench/SaveOpenFigures.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/SampleProjects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double RunMs()
{
    const auto start = std::chrono::steady_clock::now();
    CalcMain(1);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void Measure(const char* name, int spans, int runs)
{
    samples::TateProject(spans, 20);
    RunMs(); // warm-up
    double best = 1e300;
    double total = 0.0;
    for (int r = 0; r < runs; ++r) {
        const double ms = RunMs();
        best = std::min(best, ms);
        total += ms;
    }
    int failed = 0;
    for (const auto& state : g_TateCaseStatus)
        for (const auto& combination : state)
            for (int status : combination)
                failed += status != 0;
    std::printf("%-34s %2d spans  runs %3d  mean %8.2f ms  best %8.2f ms  failed cases %d\n", name, spans, runs,
                total / runs, best, failed);
}

} // namespace

int main()
{
    testsupport::TempFolder folder("kd4bench-");
    files::SetProgramFolder(folder.Path());
    Measure("CalcMain(1), 12 longitudinal cases", 3, 20);
    Measure("CalcMain(1), 12 longitudinal cases", 20, 10);
    const bool kept = benchsave::PrintSaveOpen("20-span project, calculated, saved and opened (best of 5)",
                                               folder.Path(), 1, 5);
    files::ResetProgramFolder();
    return kept ? 0 : 1;
}
