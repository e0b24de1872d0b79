#pragma once
// Helpers of the longitudinal-analysis tests: a guard that restores the records the tests change,
// a simple model builder and a reader of TateOut rows.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/text/NumberFormat.h"
#include "tests/support/FileHelpers.h"

namespace tatetest {

// Saves the records on construction and puts them back at the end of the test.
class RecordGuard {
public:
    RecordGuard()
        : m_kihon(g_Kihon), m_kentou(g_Kentou), m_morido(g_Morido), m_keijyoTate(g_KeijyoTate),
          m_tateLoad(std::make_unique<TateLoadData>(g_TateLoad)), m_tateVal(g_TateVal), m_yaita(g_Yaita),
          m_tugite(g_Tugite), m_heni(g_TateHeni), m_kukei(g_Kukei), m_model(std::make_unique<TateModelData>(g_TateModel)),
          m_option(g_TateOption)
    {
    }
    ~RecordGuard()
    {
        g_Kihon = m_kihon;
        g_Kentou = m_kentou;
        g_Morido = m_morido;
        g_KeijyoTate = m_keijyoTate;
        g_TateLoad = *m_tateLoad;
        g_TateVal = m_tateVal;
        g_Yaita = m_yaita;
        g_Tugite = m_tugite;
        g_TateHeni = m_heni;
        g_Kukei = m_kukei;
        g_TateModel = *m_model;
        g_TateOption = m_option;
    }

private:
    KihonData m_kihon;
    KentouData m_kentou;
    MoridoData m_morido;
    KeijyoTateData m_keijyoTate;
    std::unique_ptr<TateLoadData> m_tateLoad;
    TateValData m_tateVal;
    YaitaData m_yaita;
    TugiteData m_tugite;
    TateHeniData m_heni;
    KukeiData m_kukei;
    std::unique_ptr<TateModelData> m_model;
    TateOptionData m_option;
};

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
