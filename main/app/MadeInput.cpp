#include "main/app/MadeInput.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "main/app/CommandRules.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/engine/EmbankmentLoads.h"
#include "main/engine/JointSpringAuto.h"
#include "main/engine/SokujiLoad.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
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

// The earth loads of two lists, span by span, are the same.
bool SameEarthLoads(const TateLoadList& a, const TateLoadList& b, int spans)
{
    for (int s = 0; s < spans; ++s) {
        int i = 0, k = 0;
        const int na = Bounded(a.loadCount[s], kMaxSpanLoads), nb = Bounded(b.loadCount[s], kMaxSpanLoads);
        for (;;) {
            while (i < na && !embload::IsEarthLoad(a.span[s], i))
                ++i;
            while (k < nb && !embload::IsEarthLoad(b.span[s], k))
                ++k;
            if (i == na || k == nb) {
                if (i != na || k != nb)
                    return false;
                break;
            }
            if (text::BufferText(a.span[s].loadName[i]) != text::BufferText(b.span[s].loadName[k]))
                return false;
            for (int v = 3; v <= 6; ++v)
                if (!IsEqualTol(a.span[s].loadValue[v][i], b.span[s].loadValue[v][k]))
                    return false;
            ++i;
            ++k;
        }
    }
    return true;
}

embload::Result MakeWithChoice(unsigned layers, int alphaMode)
{
    MoridoData chosen = g_Morido;
    for (int i = 0; i < Bounded(chosen.layerCount, kMaxMoridoLayers); ++i)
        chosen.layer[i].chinkaFlag = (layers >> i) & 1u;
    return embload::MakeEmbankmentLoads(chosen, alphaMode, g_TateModel, g_KeijyoTate, g_KeijyoYoko);
}

// The choices tried on loads whose choice is not known, at most: every choice of up to 11 layers
// that matter, and beyond that those that leave the fewest of them out (all those of up to three
// of twenty left out).
constexpr int kMostChoicesTried = 1 << 11;

// The choice of layers and α with which 盛土荷重追加 makes the list's earth loads from the current
// input, found by trying: first all layers, then fewer and fewer. A layer that changes no load
// whether it is chosen or not (over none of the culvert) is not varied.
std::optional<EarthLoadChoice> FindEarthLoadChoice(const TateLoadList& list, int spans)
{
    const int layers = Bounded(g_Morido.layerCount, kMaxMoridoLayers);
    const unsigned all = layers == 0 ? 0u : (1u << layers) - 1u;
    std::vector<int> matter;
    for (int i = 0; i < layers; ++i) {
        const embload::Result alone = MakeWithChoice(1u << i, embload::kAlphaOne);
        const bool loadsNothing = std::all_of(std::begin(alone.list.loadCount), std::end(alone.list.loadCount),
                                              [](int n) { return n == 0; });
        if (!loadsNothing || !SameEarthLoads(MakeWithChoice(all, embload::kAlphaFromRatio).list,
                                             MakeWithChoice(all & ~(1u << i), embload::kAlphaFromRatio).list, spans))
            matter.push_back(i);
    }
    const int n = int(matter.size());
    int tried = 0;
    // d layers that matter left out, d = 0, 1, …: each set of d as the bits of a mask over `matter`.
    for (int d = 0; d <= n && tried < kMostChoicesTried; ++d) {
        for (unsigned out = d == 0 ? 0u : (1u << d) - 1u; out < (1u << n) && tried < kMostChoicesTried;) {
            unsigned chosen = all;
            for (int k = 0; k < n; ++k)
                if ((out >> k) & 1u)
                    chosen &= ~(1u << matter[std::size_t(k)]);
            for (const int alpha : {embload::kAlphaFromRatio, embload::kAlphaOne})
                if (EarthLoadsAre(list, MakeWithChoice(chosen, alpha), spans))
                    return EarthLoadChoice{true, chosen, alpha, list};
            ++tried;
            if (d == 0)
                break;
            // The next mask of as many bits.
            const unsigned low = out & -out, ripple = out + low;
            out = (((ripple ^ out) >> 2) / low) | ripple;
        }
    }
    return std::nullopt;
}

// Whether the tab's earth loads follow from the current input: made with the choice they were made
// with (known since 盛土荷重追加 made them, or found again), they are what that choice makes now.
bool EarthLoadsFollow(int tab, const TateLoadList& list, int spans)
{
    EarthLoadChoice& known = g_MadeChoice.tab[tab];
    if (known.known && SameEarthLoads(list, known.loads, spans))
        return EarthLoadsAre(list, MakeWithChoice(known.layers, known.alphaMode), spans);
    const std::optional<EarthLoadChoice> found = FindEarthLoadChoice(list, spans);
    if (!found)
        return false;
    known = *found;
    return true;
}

void StaleEarthLoads(std::vector<StaleInput>& out)
{
    const int spans = ModelSpans(g_TateModel);
    const bool automatic = tateload::IsCaseOneAutomatic(g_TateLoad, g_Kihon);
    for (int tab = 0; tab < tateload::kTabCount; ++tab) {
        if (automatic && tab % kLoadCases == 0)
            continue;
        const TateLoadList& list = tateload::ListOfTab(g_TateLoad, tab);
        if (!HasEarthLoads(list, spans) || EarthLoadsFollow(tab, list, spans))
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
    add(g_MadeChoice);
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
    // (Choices found while judging are kept: the key is that of the input after the judgement.)
    key = InputKey();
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
