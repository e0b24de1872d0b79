#pragma once
// Helpers of the longitudinal-analysis tests: a simple model builder and a reader of TateOut rows
// (the complete longitudinal project is samples::TateProject).
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/text/NumberFormat.h"
#include "tests/support/FileHelpers.h"

namespace tatetest {

inline std::unique_ptr<TateModelData> NewModel()
{
    return std::make_unique<TateModelData>(TateModelData{});
}

// Spans of the given lengths, each one block over its whole length with kv and kh.
inline std::unique_ptr<TateModelData> UniformModel(const std::vector<double>& lengths, double kv, double kh)
{
    auto m = NewModel();
    m->spanCount = static_cast<int>(lengths.size());
    for (int i = 0; i < m->spanCount; ++i) {
        m->spanLength[i] = lengths[i];
        m->blockCount[i] = 1;
        m->blockStart[i][0] = 0.0;
        m->blockEnd[i][0] = lengths[i];
        m->blockKv[i][0] = kv;
        m->blockKh[i][0] = kh;
    }
    return m;
}

inline void AddLoad(TateModelData& m, int span, int type, std::array<double, kLoadValues> values)
{
    const int k = m.loadCount[span]++;
    m.loadType[span][k] = type;
    for (int v = 0; v < kLoadValues; ++v)
        m.loadValue[span][v][k] = values[v];
}

// Division by count for every span, no force positions, no extreme search.
inline void PlainOptions(int divisions)
{
    g_TateOption = DefaultTateOption();
    g_TateOption.divisionMode = 1;
    for (int i = 0; i < kMaxSpans; ++i)
        g_TateOption.divisionCount[i] = divisions;
    g_TateOption.maxMinMode = 0;
}

struct OutSpan {
    int count = 0;
    double head[3] = {};
    std::vector<std::array<double, 9>> rows;
};

// The spans of a TateOut file as numbers (empty when it cannot be read).
inline std::vector<OutSpan> ReadOut(const testsupport::fs::path& path, int spans)
{
    const auto content = testsupport::ReadFileText(path);
    std::vector<OutSpan> out;
    if (!content)
        return out;
    std::string_view rest(*content);
    const auto next = [&]() {
        std::size_t used = 0;
        const double v = text::ParseDouble(rest, &used);
        rest.remove_prefix(used);
        return v;
    };
    for (int s = 0; s < spans; ++s) {
        OutSpan span;
        span.count = static_cast<int>(next());
        for (double& h : span.head)
            h = next();
        span.rows.resize(static_cast<std::size_t>(span.count));
        for (auto& row : span.rows) {
            for (double& v : row)
                v = next();
        }
        out.push_back(std::move(span));
    }
    return out;
}

} // namespace tatetest
