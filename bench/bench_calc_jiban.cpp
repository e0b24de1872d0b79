// Time of the ground-displacement calculation CalcMain(2): a small project, and the largest the
// records allow (51 positions, 200 strip loads, 21 soil layers, 20 embankment layers with every
// surcharge, consolidation by all three methods and the time calculation). And what opening a file
// without the record of what its displacements were computed from costs: their check against a
// fresh calculation (StoredDisplacementsAsCalculated), with whether it found them standing. And what
// saving and opening the calculated largest project costs, its results kept in the file.
#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/files/Folders.h"
#include "platform/messages/MessageService.h"
#include "bench/SaveOpenFigures.h"
#include "tests/support/FileHelpers.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/main/engine/LargestProjects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace largest;

void SmallProject()
{
    g_Kihon = DefaultKihon(true);
    SetSoil(3);
    SetPositions(5, 0, 20);
    g_Load = DefaultLoad();
    g_Load.widthB = 10;
    g_Load.depthL = 20;
    g_Load.depth2b = 5;
    g_Morido = DefaultMorido();
    conditiontest::SetTrapezoidEmbankment(g_Morido, {0, 6, 14, 20}, {0, 3, 3, 0}, 19);
    g_Morido.timeCalc = 1;
}

template <typename Setup>
double BestOf(int rounds, Setup setup)
{
    double best = 1e99;
    for (int r = 0; r < rounds; ++r) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        CalcMain(2);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// The check at open of the displacements a calculation stored, best of the rounds.
template <typename Setup>
double CheckBestOf(int rounds, Setup setup, bool& stands)
{
    double best = 1e99;
    for (int r = 0; r < rounds; ++r) {
        setup();
        CalcMain(2);
        const KentouData stored = g_Kentou;
        const auto t0 = std::chrono::steady_clock::now();
        stands = StoredDisplacementsAsCalculated(stored);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

} // namespace

int main()
{
    msg::Recorder quiet; // refusals of outlines would otherwise go to stderr
    SetCurves();
    const double small = BestOf(20, SmallProject);
    std::printf("CalcMain(2), ground displacement (best of the rounds)\n");
    std::printf("  small project: 5 positions, 1 layer, 3 soil layers   %10.3f ms\n", small);
    const double largest = BestOf(3, SetLargestGroundProject);
    std::printf("  largest project: 51 positions, 200 strips, 21 soil layers, 20 embankment layers "
                "with 400 surcharges  %10.3f ms\n", largest);
    std::printf("  (strip loads %d, consolidation sub-layers %d, time groups %d, messages %zu)\n",
                g_Load.loadCount, g_ChinkaResult.count, g_ChinkaTimeResult.groupCount, quiet.Count());
    bool smallStands = false, largestStands = false;
    const double smallCheck = CheckBestOf(20, SmallProject, smallStands);
    const double largestCheck = CheckBestOf(3, SetLargestGroundProject, largestStands);
    std::printf("Stored displacements checked at open against a fresh calculation (a file without the record)\n");
    std::printf("  small project    %10.3f ms  %s\n", smallCheck, smallStands ? "stand" : "DIFFER");
    std::printf("  largest project  %10.3f ms  %s\n", largestCheck, largestStands ? "stand" : "DIFFER");
    testsupport::TempFolder folder("kd4bench-");
    files::SetProgramFolder(folder.Path());
    SetLargestGroundProject();
    CalcMain(2);
    const bool kept = benchsave::PrintSaveOpen("Largest ground project, calculated, saved and opened (best of 5)",
                                               folder.Path(), 2, 5);
    files::ResetProgramFolder();
    return smallStands && largestStands && kept ? 0 : 1;
}
