#include "main/engine/CalcTate.h"

#include <filesystem>
#include <memory>

#include "main/engine/TateIn.h"
#include "main/engine/TateModel.h"
#include "main/engine/TateOut.h"
#include "main/engine/TateSolver.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ProgramFolder.h"
#include "platform/files/ReadFile.h"
#include "platform/text/NumberFormat.h"

namespace {

void RemoveFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

TateResultData& ResultOf(int combination, bool normal, bool camber)
{
    if (normal)
        return camber ? g_TateResultNC[combination] : g_TateResultN[combination];
    return camber ? g_TateResultEC[combination] : g_TateResultE[combination];
}

std::string NotWritten(const std::string& path, int error)
{
    return path + " に書き込めません。" + files::WriteErrorTextAt(error, path);
}

// One case; returns its status (0 also when the case is not run), with why in failure when a work
// file failed. The old files of the case go first, also for a variant that is not run, so no stale
// result survives.
int RunCase(const KihonData& kihon, int combination, bool normal, bool camber, bool run, std::string& failure)
{
    const std::string input = MakeWorkFilePath(TateWorkFileName("TateIn", combination + 1, normal, camber));
    const std::string output = MakeWorkFilePath(TateWorkFileName("TateOut", combination + 1, normal, camber));
    RemoveFile(input);
    RemoveFile(output);

    const int mode = normal ? g_TateLoad.caseModeN[combination] : g_TateLoad.caseModeE[combination];
    if (!run || mode == 0)
        return 0;
    auto model = std::make_unique<TateModelData>();
    MakeTateModel(*model, combination, normal, camber, mode, kihon);
    // Camber acts only through the ground displacement: with rigid support there is nothing to add.
    if (camber && model->vertDispCount == 0)
        return 0;
    int error = 0;
    if (WriteTateIn(input, *model, g_TateOption, &error) != 0) {
        failure = NotWritten(input, error);
        return kTateWorkFileFailed;
    }
    // A superposition's earthquake result is the sum of its normal case and the increment, solved
    // together so that its extremes are those of the sum; the increment alone is kept beside it.
    const bool superposed = !normal && mode == 2;
    const std::string increment = output + "$$$";
    RemoveFile(increment);
    const std::string normalInput =
        superposed ? MakeWorkFilePath(TateWorkFileName("TateIn", combination + 1, true, camber)) : std::string();
    if (superposed) {
        if (const int status = SolveTate(input, increment, 0, &error)) {
            if (status == kTateOutWriteFailed)
                failure = NotWritten(increment, error);
            return status;
        }
        // Without its normal part the increment is no result: it stays under the backup name only.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(normalInput, ec))
            return kTateMergeFailed;
    }
    if (const int status = SolveTate(input, output, g_TateOption.maxMinMode, &error, normalInput)) {
        if (status == kTateOutWriteFailed)
            failure = NotWritten(output, error);
        return status;
    }
    if (ReadTateOut(output, ResultOf(combination, normal, camber), g_TateOption, kihon) != 0) {
        failure = output + " を最後まで読めません。";
        return kTateWorkFileFailed;
    }
    return 0;
}

} // namespace

std::string TateWorkFileName(const char* prefix, int combination, bool normal, bool camber)
{
    const char* format = normal ? (camber ? "%s%dNC.dat" : "%s%dN.dat") : (camber ? "%s%dEC.dat" : "%s%dE.dat");
    return text::FormatC(format, prefix, combination);
}

int CalcTate(const KihonData& kihon)
{
    const int variants = (kihon.camber == 1 && g_TateHeni.camberCount > 0) ? 2 : 1;
    int failed = 0;
    for (const bool normal : {true, false}) {
        for (int c = 0; c < kLoadCombinations; ++c) {
            for (int v = 0; v < 2; ++v) {
                int& status = g_TateCaseStatus[normal ? 0 : 1][c][v];
                std::string& failure = g_TateCaseFailure[normal ? 0 : 1][c][v];
                failure.clear();
                status = RunCase(kihon, c, normal, v == 1, v < variants, failure);
                if (status != 0)
                    ++failed;
            }
        }
    }
    return failed;
}
