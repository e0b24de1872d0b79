#include "main/engine/CalcMain.h"

#include <algorithm>

#include "main/engine/CalcTate.h"
#include "main/engine/Chinka.h"
#include "main/engine/SokujiChinka.h"
#include "main/engine/SokujiLoad.h"
#include "main/engine/TateVal.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"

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
        if (g_Load.loadCount == 0)
            MakeSokujiLoad(g_Morido, g_Load);
        CalcSokujiChinka(kihon, g_Soil, g_Kentou, g_Load, g_SokujiChinkaResult);
        CalcSokuhouHeni(kihon, g_Soil, g_Kentou, g_Load, g_SokuhouHeniResult);
    }
    CalcChinka(kihon, g_Soil, {g_Morido, g_ElogP, g_LogMv, g_LogCv}, g_Kentou, g_ChinkaResult, g_ChinkaTimeResult);
    MakeTotalChinka();
}

} // namespace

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
        if (g_Kihon.inputTateVal != 1)
            CalcTateVal(g_Kihon, g_Soil, g_KeijyoTate, g_KeijyoYoko, g_TateVal, g_TateOption.kvSpanMode,
                        g_TateValResult);
        // Kind 3 totals the displacements that g_Kentou holds.
        MakeTotalChinka();
        CalcTate();
    }
    return 0;
}
