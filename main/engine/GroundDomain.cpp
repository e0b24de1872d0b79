/*
 * Refuses soil input for which the settlement formulas have no meaning, and hands back the message
 * together with the command where the input is corrected. The consolidation check divides the soil
 * into sub-layers and adds up their weight from the top; the immediate-settlement check only
 * compares two depths. Consolidation is tested first and at most one fault is returned, so a
 * second one shows only after the first has been corrected. The caller's records are only read.
 */
#include "main/engine/GroundDomain.h"

#include <algorithm>
#include <memory>

#include "main/engine/Chinka.h"
#include "main/model/CommandIds.h"
#include "platform/text/NumberFormat.h"

namespace {

std::optional<GroundDomainFault> ImmediateDomainFault(const KihonData& kihon, const SoilData& soil,
                                                      const LoadData& loads)
{
    // An input flag of 0 means the program computes that value. One computed result of the two is
    // enough for the depth to matter, but without a positive loading width neither is checked.
    const bool computed = loads.widthB > 0.0 && (kihon.inputSokuji == 0 || kihon.inputSokuhou == 0);
    // Equal depths are refused too: with both at 3.000 no layer is left between them.
    if (!computed || soil.depthSokuji > soil.foundationDepth)
        return std::nullopt;
    return GroundDomainFault{text::FormatC("地層データ：即時沈下用 影響深さ の値 %s は 床付け面の深さ %s 以下です。\n\n"
                                           "床付け面より下に、即時沈下量・側方変位量を計算する地層がありません。\n\n"
                                           "影響深さを床付け面より深く設定してください。",
                                           text::FormatFixed(soil.depthSokuji, 3).c_str(),
                                           text::FormatFixed(soil.foundationDepth, 3).c_str()),
                             ID_SOIL};
}

std::optional<GroundDomainFault> ConsolidationDomainFault(const KihonData& kihon, const SoilData& soil)
{
    if (kihon.inputChinka != 0)
        return std::nullopt;
    // The sub-layers go into local records that are freed on return.
    auto kentou = std::make_unique<KentouData>();
    auto layers = std::make_unique<ChinkaResult>();
    MakeChinkaSubLayers(kihon, soil, *kentou, *layers);
    const int count = std::clamp(static_cast<int>(layers->count), 0, kMaxSubLayers);
    const auto soilOf = [&](int k) { return SubLayerSoilIndex(soil, *layers, k); };
    // True for a sub-layer that takes part in the settlement: clay (kind 2), with a method chosen
    // and a real thickness.
    const auto settles = [&](int k) {
        const int j = soilOf(k);
        return soil.soilKind[j] == 2 && soil.chinkaMethod[j] != 0 && layers->thick[k] > 0.0;
    };
    // Every sub-layer down to the last clay one whose settlement is computed weighs on it: the first
    // of them that weighs nothing or less is the fault, named with the first clay overburden it
    // takes to zero or below.
    int last = -1;
    for (int k = 0; k < count; ++k)
        if (settles(k))
            last = k;
    // Stays -1 when no sub-layer down to `last` has a weight of zero or below; with `last` at -1
    // the loop does not run at all.
    int weightless = -1;
    std::string consequence = "その下の粘性土の有効土被り圧 Ｐo を計算できません。";
    double above = 0.0;
    for (int k = 0; k <= last; ++k) {
        const double own = layers->gamma[k] * layers->thick[k];
        if (weightless < 0 && layers->gamma[k] <= 0.0 && layers->thick[k] > 0.0)
            weightless = k;
        // The overburden is taken at mid-height. With 3.0 above and a sub-layer of -2.0 × 4.0 m,
        // own is -8.0 and the middle gets 3.0 - 4.0 = -1.0, which is the value the message names.
        if (weightless >= 0 && settles(k) && above + own / 2.0 <= 0.0) {
            consequence = text::FormatC("%d 層目 の有効土被り圧 Ｐo が %s となり、圧密沈下量を計算できません。",
                                        soilOf(k) + 1, text::FormatFixed(above + own / 2.0, 3).c_str());
            break;
        }
        above += own;
    }
    if (weightless < 0)
        return std::nullopt;
    // Several sub-layers can belong to one soil layer, so the message needs the index of the soil
    // layer, shown from 1.
    const int j = soilOf(weightless);
    return GroundDomainFault{
        text::FormatC("地層データ：飽和単重［%d 層目］ の値 %s は 水の単位体積重量 %s 以下です。\n\n"
                      "地下水位より下の有効単位体積重量（飽和単重－水の単位体積重量）が %s では、%s\n\n"
                      "飽和単重を 水の単位体積重量（基本条件）より大きく設定してください。",
                      j + 1, text::FormatFixed(soil.unitWeightSat[j], 2).c_str(),
                      text::FormatFixed(kihon.unitWeightWater, 2).c_str(),
                      text::FormatFixed(layers->gamma[weightless], 2).c_str(), consequence.c_str()),
        ID_SOIL};
}

} // namespace

std::optional<GroundDomainFault> FindGroundDomainFault(const KihonData& kihon, const SoilData& soil,
                                                       const LoadData& loads)
{
    if (auto fault = ConsolidationDomainFault(kihon, soil))
        return fault;
    return ImmediateDomainFault(kihon, soil, loads);
}
