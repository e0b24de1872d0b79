/*
 * Turns the application's global records and calculation states into the short texts of the main
 * window's status panes. PaneText and PaneWidthText switch on the same pane ids, one for the
 * current text and one for the text that sizes the pane, so a new pane needs a case in both. The
 * texts are worked out from the globals on each call; nothing is cached or written.
 */
#include "main/app/StatusPanes.h"

#include <algorithm>

#include "main/dialogs/rules/GroundRules.h"
#include "main/engine/TateModel.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"

namespace {

const char* KisoText()
{
    // Nothing to judge before the settlements are known: calculated and current (the pane beside
    // says 済), or both entered. Values a dialog's 自動計算 put in, or a file brought, are no verdict.
    if (!ground::ResidualKnown(g_Kihon, theApp.m_jibanState != 0))
        return "";
    return IsRigidSupport() ? "剛支持基礎" : "柔支持基礎";
}

const char* StressText()
{
    if (theApp.m_tateState == 0)
        return "応力度計算 未計算";
    const int spans = ModelSpans(g_TateModel);
    // One span with a non-zero member width is enough for 済; 無 means the calculation state is set
    // but no span has a width.
    for (int i = 0; i < spans; ++i)
        if (!IsZeroTol(g_Kukei.section[i].memberWidth))
            return "応力度計算 済";
    return "応力度計算 無";
}

} // namespace

double MaxResidualSettlementMm()
{
    const int count = std::clamp(g_Kentou.posCount, 0, kMaxKentouPositions);
    double largest = 0.0;
    // Starting from 0 means that no positions, or only negative sums, give 0. The sums are in
    // metres: 0.01234 becomes 12.34 mm and is returned as 12.3.
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, g_Kentou.sokujiChinka[i] + g_Kentou.chinka[i]);
    return RoundToPower(largest * 1000.0, -1, 2);
}

std::string PaneWidthText(int paneId)
{
    switch (paneId) {
    case ID_INDICATOR_UNIT: return "ＳＩ単位\u3000\u3000";
    case ID_INDICATOR_EDIT: return "編集";
    case ID_INDICATOR_KISO: return "剛支持基礎\u3000";
    case ID_INDICATOR_JIBAN: return "地盤変位 未計算";
    case ID_INDICATOR_DANMEN: return "断面計算 未計算";
    case ID_INDICATOR_STRESS: return "応力度計算 未計算";
    default: return {};
    }
}

std::string PaneText(int paneId, bool documentModified)
{
    switch (paneId) {
    case ID_INDICATOR_UNIT: return g_Kihon.unitSI != 0 ? "ＳＩ単位" : "従来単位";
    case ID_INDICATOR_EDIT: return documentModified ? "編集" : "";
    case ID_INDICATOR_KISO: return KisoText();
    case ID_INDICATOR_JIBAN: return theApp.m_jibanState == 0 ? "地盤変位 未計算" : "地盤変位 済";
    case ID_INDICATOR_DANMEN: return theApp.m_tateState == 0 ? "断面計算 未計算" : "断面計算 済";
    case ID_INDICATOR_STRESS: return StressText();
    default: return {};
    }
}
