#pragma once
// What a calculated project costs to save and to open now that its file keeps the results: the
// file's size with its results and as the same project without them (its results forgotten), the
// best time of a save with them and without them, and of an open. Shared by the calculation benchmarks.
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/ResultInput.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace benchsave {

template <typename Step>
double BestMs(int rounds, Step step)
{
    double best = 1e99;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// The project just calculated by CalcMain(kind), with its states and input kept as the calculation
// command keeps them, saved and opened in `folder`. False when the reopened project lost its results.
inline bool PrintSaveOpen(const char* name, const std::filesystem::path& folder, int kind, int rounds)
{
    CKd4App& app = theApp;
    app.m_kihonState = 1;
    app.m_jibanState = kind != 3 ? 1 : 0;
    app.m_tateState = kind != 2 ? 1 : 0;
    RecordResultInput(kind);
    const std::filesystem::path file = folder / "largest.kdd";
    bool saved = true, opened = true;
    const double save = BestMs(rounds, [&] { saved = saved && CKd4Doc().OnSaveDocument(file); });
    const auto withResults = std::filesystem::file_size(file);
    const double open = BestMs(rounds, [&] { opened = opened && CKd4Doc().OnOpenDocument(file); });
    const bool kept = saved && opened && app.m_jibanState == (kind != 3 ? 1 : 0) && app.m_tateState == (kind != 2 ? 1 : 0);
    app.ForgetResults();
    const double saveWithout = BestMs(rounds, [&] { CKd4Doc().OnSaveDocument(file); });
    const auto without = std::filesystem::file_size(file);
    std::printf("%s: file %ju bytes with its results, %ju without (+%ju); save %.3f ms, %.3f ms without its results "
                "(+%.3f ms), open %.3f ms  %s\n",
                name, std::uintmax_t(withResults), std::uintmax_t(without), std::uintmax_t(withResults - without), save,
                saveWithout, save - saveWithout, open, kept ? "results kept" : "RESULTS LOST");
    return kept;
}

} // namespace benchsave
