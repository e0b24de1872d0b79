#pragma once
// An embankment of random layers over a culvert, for the judgement of the loads made from it.
// Header-only, like the sample projects: only what links main_model includes it.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>

#include "main/model/ConditionRecords.h"
#include "platform/text/Cp932.h"

namespace samples {

// `layers` layers on a base `base` m wide (the culvert under its middle), each reaching over the
// middle: bands at random heights, of random thickness, toes and slopes and unit weights, a third
// of them with a surcharge on top. Drawn from the generator's own bits, the same on every platform.
inline void RandomLayers(MoridoData& m, int layers, double base, std::mt19937& rng)
{
    const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * (double(rng()) / 4294967296.0); };
    const auto mm = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    for (MoridoLayer& l : m.layer)
        l = MoridoLayer{};
    m.settingMode = 0;
    m.layerCount = layers;
    for (int i = 0; i < layers; ++i) {
        MoridoLayer& l = m.layer[i];
        const double yb = mm(uniform(0.0, 4.0)), yt = mm(yb + uniform(0.2, 1.0));
        const double left = mm(uniform(-2.0, 0.45 * base)), right = mm(uniform(0.55 * base, base + 2.0));
        const double run = uniform(1.0, 2.5) * (yt - yb);
        const double xs[] = {left, mm(left + run), mm(right - run), right, left};
        const double ys[] = {yb, yt, yt, yb, yb};
        std::copy(std::begin(xs), std::end(xs), l.x);
        std::copy(std::begin(ys), std::end(ys), l.y);
        l.unitWeight = std::round(uniform(15.0, 21.0) * 100.0) / 100.0;
        if (rng() % 3 == 0)
            l.surcharge[1] = std::round(uniform(5.0, 20.0));
        l.chinkaFlag = 1;
        text::SetText(l.layerName, text::Cp932("盛土" + std::to_string(i + 1)));
    }
}

} // namespace samples
