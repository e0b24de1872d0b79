#include "main/app/MadeInput.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/ResultInput.h"
#include "main/app/CommandRules.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

bool HasEarthLoads(const TateLoadList& list, int spans)
{
    for (int s = 0; s < spans; ++s)
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j)
            if (embload::IsEarthLoad(list.span[s], j))
                return true;
    return false;
}

// The earth loads of the list, span by span, are exactly those 盛土荷重追加 makes of `made` beside
// the list's other loads (which it keeps, taking room from the earth loads in a full span).
bool EarthLoadsAre(const TateLoadList& list, const embload::Result& made, int spans)
{
    const TateLoadList want = embload::ReplaceEarthLoads(list, made, true).list;
    for (int s = 0; s < spans; ++s) {
        const TateLoadSpan& have = list.span[s];
        int k = 0;
        for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j) {
            if (!embload::IsEarthLoad(have, j))
                continue;
            while (k < want.loadCount[s] && !embload::IsEarthLoad(want.span[s], k))
                ++k;
            if (k >= want.loadCount[s] ||
                text::BufferText(have.loadName[j]) != text::BufferText(want.span[s].loadName[k]))
                return false;
            for (int v = 3; v <= 6; ++v)
                if (!IsEqualTol(have.loadValue[v][j], want.span[s].loadValue[v][k]))
                    return false;
            ++k;
        }
        while (k < want.loadCount[s] && !embload::IsEarthLoad(want.span[s], k))
            ++k;
        if (k != want.loadCount[s])
            return false;
    }
    return true;
}

// Whether 盛土荷重追加 makes the list's earth loads from the current input with some choice of the
// layers and of α (the choice is not stored: every one is tried, all layers first).
bool EarthLoadsFollow(const TateLoadList& list, int spans)
{
    const int layers = Bounded(g_Morido.layerCount, kMaxMoridoLayers);
    // Beyond this many layers the choices are too many to try: the loads are taken as made.
    constexpr int kMostLayersTried = 10;
    if (layers > kMostLayersTried)
        return true;
    const unsigned all = (1u << layers) - 1;
    MoridoData chosen = g_Morido;
    for (unsigned n = 0; n <= all; ++n) {
        const unsigned mask = all - n;
        for (int i = 0; i < layers; ++i)
            chosen.layer[i].chinkaFlag = (mask >> i) & 1u;
        for (const int alpha : {embload::kAlphaFromRatio, embload::kAlphaOne}) {
            const embload::Result made =
                embload::MakeEmbankmentLoads(chosen, alpha, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
            if (EarthLoadsAre(list, made, spans))
                return true;
        }
    }
    return false;
}

void StaleEarthLoads(std::vector<StaleInput>& out)
{
    const int spans = ModelSpans(g_TateModel);
    const bool automatic = tateload::IsCaseOneAutomatic(g_TateLoad, g_Kihon);
    for (int tab = 0; tab < tateload::kTabCount; ++tab) {
        if (automatic && tab % kLoadCases == 0)
            continue;
        const TateLoadList& list = tateload::ListOfTab(g_TateLoad, tab);
        if (!HasEarthLoads(list, spans) || EarthLoadsFollow(list, spans))
            continue;
        out.push_back({text::FormatC("荷重データの設定［%s ケース %d］の土重・上載荷重（盛土荷重追加で作成）",
                                     tab < kLoadCases ? "常時" : "地震時", tab % kLoadCases + 1),
                       ID_TATE_LOAD});
    }
}

// A span's sizes made by 断面連動 carry the side wall it took, which no cell shows or edits.
void StaleStressSections(std::vector<StaleInput>& out)
{
    const int spans = ModelSpans(g_TateModel);
    KukeiData made = g_Kukei;
    if (!kukei::FillFromSections(made, spans, g_KeijyoTate, g_KeijyoYoko, g_Kihon.culvertType).empty())
        return; // nothing it would make now to compare with
    std::string which;
    for (int s = 0; s < spans; ++s) {
        const KukeiSection& have = g_Kukei.section[s];
        const KukeiSection& want = made.section[s];
        if (have.reservedWidth == 0.0)
            continue;
        const double KukeiSection::*sizes[] = {&KukeiSection::memberWidth,      &KukeiSection::memberHeight,
                                               &KukeiSection::flangeThickness1, &KukeiSection::flangeThickness2,
                                               &KukeiSection::webWidth1,        &KukeiSection::reservedWidth};
        if (std::all_of(std::begin(sizes), std::end(sizes), [&](auto f) { return IsEqualTol(have.*f, want.*f); }))
            continue;
        which += (which.empty() ? "" : "、") + std::to_string(s + 1);
    }
    if (!which.empty())
        out.push_back({"応力度照査用矩形断面［スパン " + which + "］の寸法（断面連動で作成）", ID_KUKEI});
}

// The joint springs 縦方向データ自動作成 makes from the joint type, the joints' own input and the
// sections.
void StaleJointSprings(std::vector<StaleInput>& out)
{
    const std::vector<int> joints =
        JointsNotAsMade(g_Kihon, g_KeijyoTate, g_KeijyoYoko, ModelSpans(g_TateModel), g_Tugite);
    if (joints.empty())
        return;
    std::string which;
    for (const int j : joints)
        which += (which.empty() ? "" : "、") + joints::JointLabel(j);
    out.push_back({"継手部のバネ定数［継手 " + which + "］（縦方向データ自動作成で作成）", ID_TATE_AUTO});
}

// The strip loads of the immediate settlement that 自動計算 made from the embankment (the
// calculation makes them too when there are none).
void StaleStripLoads(std::vector<StaleInput>& out)
{
    if (!IsMadeStripList(g_Morido, g_Load))
        return;
    LoadData made = g_Load;
    MakeSokujiLoad(g_Morido, made, true);
    bool same = made.loadCount == g_Load.loadCount;
    for (int i = 0; same && i < Bounded(made.loadCount, kMaxStripLoads); ++i)
        same = IsEqualTol(made.loadStart[i], g_Load.loadStart[i]) && IsEqualTol(made.loadEnd[i], g_Load.loadEnd[i]) &&
               IsEqualTol(made.loadIntensity[i], g_Load.loadIntensity[i]) &&
               text::BufferText(made.loadName[i]) == text::BufferText(g_Load.loadName[i]);
    if (!same)
        out.push_back({"即時変位計算用データの帯状荷重（自動計算で作成）", ID_LOAD});
}

// The bytes of the records the judgement reads: the same bytes give the same judgement.
std::size_t InputKey()
{
    std::string bytes;
    const auto add = [&bytes](const auto& record) {
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    };
    add(g_Kihon);
    add(g_Morido);
    add(g_TateModel);
    add(g_KeijyoTate);
    add(g_KeijyoYoko);
    add(g_TateLoad);
    add(g_Kukei);
    add(g_Tugite);
    add(g_Load);
    return std::hash<std::string>{}(bytes);
}

} // namespace

std::vector<StaleInput> FindStaleMadeInput()
{
    // The tree asks at every refresh: the judgement is kept while the input stays the same.
    static std::size_t key = 0;
    static bool judged = false;
    static std::vector<StaleInput> stale;
    const std::size_t now = InputKey();
    if (judged && now == key)
        return stale;
    stale.clear();
    StaleStripLoads(stale);
    if (ModelSpans(g_TateModel) > 0) {
        StaleEarthLoads(stale);
        StaleStressSections(stale);
        StaleJointSprings(stale);
    }
    key = now;
    judged = true;
    return stale;
}

bool IsMadeInputStale(int command)
{
    const std::vector<StaleInput> stale = FindStaleMadeInput();
    return std::any_of(stale.begin(), stale.end(), [command](const StaleInput& s) { return s.command == command; });
}

std::string StaleInputQuestion(const std::vector<StaleInput>& stale)
{
    std::string text = "次の入力は、作成した後に元のデータ（盛土・埋戻土、函体断面、函軸方向、スパン、継手）が変更されています。\n\n";
    for (const StaleInput& s : stale)
        text += "・" + s.name + "\n";
    return text + "\n作り直しますか？\n\nはい：作り直します（入力画面を開くものは、各画面のボタンで作り直します）\n"
                  "いいえ：このまま計算します\nキャンセル：計算しません";
}

bool ExpireChangedResults()
{
    bool expired = false;
    const auto expire = [&expired](int& state, CalcResult result, int command) {
        if (state == 0 || ResultInputStands(result))
            return;
        state = 0;
        expired = true;
        RaiseCommandFlag(command);
        RaiseCommandFlag(ID_CALC_ALL);
    };
    expire(theApp.m_jibanState, CalcResult::kGround, ID_CALC_JIBAN);
    expire(theApp.m_tateState, CalcResult::kLongitudinal, ID_CALC_TATE);
    return expired;
}
