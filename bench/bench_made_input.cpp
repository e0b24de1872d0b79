// Time of the judgement whether the earth loads of a project read from a file still follow from
// its input, for an embankment of 20 layers over a culvert of 5 and of 20 spans: loads made with
// random choices of the layers, judged as read (the choice found again) and after the box was
// widened (no choice makes them); then 20 level layers over the whole culvert, where only the sums
// of the weights tell the choice. Prints the mean and the worst judgement and the loads it made.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "main/app/MadeInput.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/model/CommandIds.h"
#include "main/model/ResultInput.h"
#include "tests/support/ProjectMatrix.h"
#include "tests/support/RandomEmbankment.h"
#include "tests/support/Waypoints.h"

namespace {

struct Figures {
    double totalMs = 0.0, worstMs = 0.0;
    long made = 0, mostMade = 0;
    int runs = 0, stale = 0;
};

void Judge(Figures& f)
{
    ForgetMadeChoices();
    const long before = testsupport::EarthLoadsMadeToJudge();
    const auto start = std::chrono::steady_clock::now();
    f.stale += IsMadeInputStale(ID_TATE_LOAD);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long made = testsupport::EarthLoadsMadeToJudge() - before;
    f.totalMs += ms;
    f.worstMs = std::max(f.worstMs, ms);
    f.made += made;
    f.mostMade = std::max(f.mostMade, made);
    ++f.runs;
}

void Print(const char* what, int spans, const Figures& f)
{
    std::printf("20 layers, %2d spans, %-22s runs %3d  mean %7.2f ms  worst %7.2f ms  loads made mean %5.2f  most %ld  "
                "stale %d\n",
                spans, what, f.runs, f.totalMs / f.runs, f.worstMs, double(f.made) / f.runs, f.mostMade, f.stale);
}

// Layers that lie flat over the whole culvert, each 0.2 m thick and of its own unit weight: no
// vertex tells the choice, only the sums of the weights do.
void FlatLayers(MoridoData& m, double base, std::mt19937& rng)
{
    for (int i = 0; i < kMaxMoridoLayers; ++i) {
        MoridoLayer& l = m.layer[i];
        const double yb = 0.2 * i, yt = yb + 0.2;
        const double xs[] = {-5.0 - yb, -5.0 - yt, base + 5.0 + yt, base + 5.0 + yb, -5.0 - yb};
        const double ys[] = {yb, yt, yt, yb, yb};
        std::copy(std::begin(xs), std::end(xs), l.x);
        std::copy(std::begin(ys), std::end(ys), l.y);
        l.unitWeight = 15.0 + double(rng() % 600) / 100.0;
        std::fill(std::begin(l.surcharge), std::end(l.surcharge), 0.0);
    }
}

void Measure(int spans, int runs, bool flat = false, bool print = true)
{
    matrix::Project p;
    p.culvertType = culvert::kBox1;
    p.jointType = joint::kRubberBellows;
    p.spans = spans;
    p.name = "bench";
    std::mt19937 rng(20);
    Figures asRead, widened;
    for (int r = 0; r < runs; ++r) {
        matrix::Build(p);
        samples::RandomLayers(g_Morido, kMaxMoridoLayers, g_Morido.layer[0].x[3], rng);
        if (flat)
            FlatLayers(g_Morido, g_Morido.layer[0].x[3], rng);
        unsigned chosen = 0;
        while (chosen == 0)
            chosen = rng() & ((1u << kMaxMoridoLayers) - 1u);
        MoridoData choice = g_Morido;
        for (int i = 0; i < kMaxMoridoLayers; ++i)
            choice.layer[i].chinkaFlag = (chosen >> i) & 1u;
        const embload::Result made =
            embload::MakeEmbankmentLoads(choice, embload::kAlphaFromRatio, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
        g_TateLoad.listN[1] = embload::ReplaceEarthLoads(g_TateLoad.listN[1], made, true).list;
        Judge(asRead);
        g_KeijyoTate.innerWidth += 0.5;
        Judge(widened);
    }
    if (!print)
        return;
    Print(flat ? "flat, as read" : "as read", spans, asRead);
    Print(flat ? "flat, after a change" : "after a change", spans, widened);
}

} // namespace

int main()
{
    Measure(5, 1, false, false); // warm-up
    Measure(5, 50);
    Measure(20, 20);
    Measure(5, 20, true);
    return 0;
}
