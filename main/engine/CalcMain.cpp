#include "main/engine/CalcMain.h"

#include <algorithm>
#include <memory>

#include "main/engine/CalcTate.h"
#include "main/engine/Chinka.h"
#include "main/engine/SokujiChinka.h"
#include "main/engine/SokujiLoad.h"
#include "main/engine/TateVal.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"

namespace {

// Immediate plus consolidation settlement of every check position in use.
void MakeTotalChinka()
{
    const int positions = std::clamp(static_cast<int>(g_Kentou.posCount), 0, kMaxKentouPositions);
    for (int i = 0; i < positions; ++i) {
        g_TotalChinka.position[i] = g_Kentou.position[i];
        g_TotalChinka.total[i] = g_Kentou.sokujiChinka[i] + g_Kentou.chinka[i];
    }
}

void CalcJiban()
{
    // The basic conditions as the ground displacement reads them: the same the check of its result
    // compares.
    const KihonData kihon = GroundKihon(g_Kihon);
    // Without a loading width the immediate and lateral displacements keep their values.
    if (g_Load.widthB > 0.0) {
        if (g_Load.loadCount == 0) {
            MakeSokujiLoad(g_Morido, g_Load);
            RememberMadeStrips(g_Load);
        }
        CalcSokujiChinka(kihon, g_Soil, g_Kentou, g_Load, g_SokujiChinkaResult);
        CalcSokuhouHeni(kihon, g_Soil, g_Kentou, g_Load, g_SokuhouHeniResult);
    }
    CalcChinka(kihon, g_Soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, g_Kentou, g_ChinkaResult, g_ChinkaTimeResult);
    MakeTotalChinka();
}

// A project read without the record of its displacements' input has them checked by this.
[[maybe_unused]] const bool g_checkSet = (SetStoredDisplacementCheck(&StoredDisplacementsAsCalculated), true);

} // namespace

void ComputeDisplacements(KentouData& kentou)
{
    const KihonData kihon = GroundKihon(g_Kihon);
    auto loads = std::make_unique<LoadData>(g_Load);
    auto sokuji = std::make_unique<SokujiChinkaResult>();
    auto sokuhou = std::make_unique<SokuhouHeniResult>();
    auto chinka = std::make_unique<ChinkaResult>();
    auto time = std::make_unique<ChinkaTimeResult>();
    // (a look at what the calculation would make: the strips made here are not the project's)
    if (loads->widthB > 0.0 && loads->loadCount == 0)
        MakeSokujiLoad(g_Morido, *loads, true);
    if (kihon.inputSokuji != 1) {
        std::fill(std::begin(kentou.sokujiChinka), std::end(kentou.sokujiChinka), 0.0);
        if (loads->widthB > 0.0)
            CalcSokujiChinka(kihon, g_Soil, kentou, *loads, *sokuji);
    }
    if (kihon.inputSokuhou != 1) {
        std::fill(std::begin(kentou.sokuhouHeni), std::end(kentou.sokuhouHeni), 0.0);
        if (loads->widthB > 0.0)
            CalcSokuhouHeni(kihon, g_Soil, kentou, *loads, *sokuhou);
    }
    if (kihon.inputChinka != 1) {
        std::fill(std::begin(kentou.chinka), std::end(kentou.chinka), 0.0);
        CalcChinka(kihon, g_Soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, kentou, *chinka, *time);
    }
}

bool StoredDisplacementsAsCalculated(const KentouData& stored)
{
    auto fresh = std::make_unique<KentouData>(stored);
    const int n = std::clamp(static_cast<int>(stored.posCount), 0, kMaxKentouPositions);
    if (g_Soil.layerCount > 0) {
        ComputeDisplacements(*fresh);
    } else { // nothing to compute them from: only none stands
        std::fill(std::begin(fresh->sokujiChinka), std::end(fresh->sokujiChinka), 0.0);
        std::fill(std::begin(fresh->chinka), std::end(fresh->chinka), 0.0);
        std::fill(std::begin(fresh->sokuhouHeni), std::end(fresh->sokuhouHeni), 0.0);
    }
    const auto same = [](double a, double b) { return RoundDecimal(a * 1000.0, 1) == RoundDecimal(b * 1000.0, 1); };
    for (int i = 0; i < n; ++i)
        if ((g_Kihon.inputSokuji != 1 && !same(stored.sokujiChinka[i], fresh->sokujiChinka[i])) ||
            (g_Kihon.inputChinka != 1 && !same(stored.chinka[i], fresh->chinka[i])) ||
            (g_Kihon.inputSokuhou != 1 && !same(stored.sokuhouHeni[i], fresh->sokuhouHeni[i])))
            return false;
    return true;
}

void ClearCalcResults(bool ground)
{
    if (ground) {
        ZeroRecord(g_SokujiChinkaResult);
        ZeroRecord(g_SokuhouHeniResult);
        ZeroRecord(g_ChinkaResult);
    }
    ZeroRecord(g_TotalChinka);
    ZeroRecord(g_TateValResult);
}

int CalcMain(int kind)
{
    // The longitudinal analysis alone leaves the ground's results as they are.
    ClearCalcResults(kind != 3);
    if (kind == 1 || kind == 2)
        CalcJiban();
    if (kind == 2)
        return 0;
    if (kind == 1 || kind == 3) {
        // The basic conditions as the longitudinal analysis reads them: the same its result's
        // check compares.
        const KihonData kihon = LongitudinalKihon(g_Kihon);
        if (kihon.inputTateVal != 1)
            CalcTateVal(kihon, g_Soil, g_KeijyoTate, g_KeijyoYoko, g_TateVal, g_TateOption.kvSpanMode,
                        g_TateValResult);
        // Kind 3 totals the displacements that g_Kentou holds.
        MakeTotalChinka();
        CalcTate(kihon);
    }
    return 0;
}
