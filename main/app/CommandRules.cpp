/*
 * Decides from the global project records which commands may run, and keeps one review flag per
 * listed command in theApp. Nothing is cached, so a changed record takes effect at the next query.
 * A flag's position in theApp.m_cmdFlags is the command's position in kFlaggedCommands.
 */
#include "main/app/CommandRules.h"

#include <iterator>

#include "main/dialogs/rules/AxisRules.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"

// CommandFlagIndex runs up to kCommandFlagCount over this list and its result indexes m_cmdFlags,
// so both need the same length.
static_assert(std::size(kFlaggedCommands) == CKd4App::kCommandFlagCount);

namespace {

int Spans() { return g_TateModel.spanCount; }

bool AnyDirectGroundInput()
{
    return g_Kihon.inputChinka == 1 || g_Kihon.inputSokuji == 1 || g_Kihon.inputSokuhou == 1;
}

// Joints lie between spans, so a single span has nothing to enter.
bool IsTugiteEnabled()
{
    const int type = g_Kihon.jointType;
    return Spans() > 1 && g_Kihon.inputTugite == 0 && joint::HasSpringInput(type);
}

// Check positions are needed in either case; one directly entered quantity then replaces the need
// for soil and embankment layers.
bool IsJibanHeniEnabled()
{
    return g_Kentou.posCount != 0
        && (AnyDirectGroundInput() || (g_Soil.layerCount != 0 && g_Morido.layerCount > 0));
}

} // namespace

int CommandFlagIndex(int id)
{
    for (int i = 0; i < CKd4App::kCommandFlagCount; ++i)
        if (kFlaggedCommands[i] == id)
            return i;
    return -1;
}

int IsKeijyoPointEnabled() { return axis::SpansFollowAxis(g_Kihon, g_KeijyoTate) ? 0 : 1; }

// Only when all three quantities are entered directly is nothing left to calculate: with
// inputChinka and inputSokuhou at 1 and inputSokuji at 0 the result is still 1, given layers and
// positions.
int CanCalcJiban()
{
    const bool allDirect = g_Kihon.inputChinka == 1 && g_Kihon.inputSokuhou == 1 && g_Kihon.inputSokuji == 1;
    return (g_Soil.layerCount != 0 && g_Kentou.posCount != 0 && !allDirect) ? 1 : 0;
}

int CanCalcTate() { return Spans() != 0 ? 1 : 0; }

// The four basic inputs answer 1 here although HasEnableRule denies them a rule: RaiseCommandFlag
// asks this function, and a 0 would keep their flags from rising.
int IsCommandEnabled(int id)
{
    bool on = false;
    switch (id) {
    case ID_KIHON:
    case ID_MORIDO:
    case ID_SOIL:
    case ID_KENTOU: on = true; break;
    case ID_KEIJYO_YOKO: on = g_Kihon.culvertType > 0; break;
    case ID_KEIJYO_TATE: on = g_Kihon.culvertType > 0 && theApp.m_danmenCount > 0; break;
    case ID_TUGITE: on = IsTugiteEnabled(); break;
    case ID_TATE_AUTO: on = Spans() != 0; break;
    case ID_LOAD: on = g_Kentou.posCount != 0; break;
    case ID_JIBAN_HENI: on = IsJibanHeniEnabled(); break;
    case ID_KEIJYO_POINT: on = IsKeijyoPointEnabled() != 0; break;
    case ID_TATE_VAL: on = theApp.HasTateValData() != 0; break;
    case ID_TATE_HENI: on = Spans() != 0 && g_Kihon.camber == 1; break;
    case ID_CONNECT: on = theApp.HasMultipleSpans() != 0; break;
    case ID_YAITA:
    case ID_TATE_LOAD:
    case ID_KUKEI:
    case ID_CONBINE:
    case ID_TATE_OPTION: on = Spans() != 0; break;
    case ID_CALC_ALL: on = CanCalcJiban() && CanCalcTate(); break;
    case ID_CALC_JIBAN: on = CanCalcJiban() != 0; break;
    case ID_CALC_TATE: on = CanCalcTate() != 0; break;
    case ID_REPORT: on = theApp.m_kihonState != 0 || theApp.m_jibanState != 0 || theApp.m_tateState != 0; break;
    default: break;
    }
    return on ? 1 : 0;
}

// The four are in kFlaggedCommands and must be excluded before the default, which would report a
// rule for them. The report has a rule but no flag, so it is named separately.
bool HasEnableRule(int id)
{
    switch (id) {
    case ID_KIHON:
    case ID_MORIDO:
    case ID_SOIL:
    case ID_KENTOU: return false;
    default: return id == ID_REPORT || CommandFlagIndex(id) >= 0;
    }
}

int CommandFlag(int id)
{
    const int i = CommandFlagIndex(id);
    return i < 0 ? 0 : theApp.m_cmdFlags[i];
}

// For a disabled command the flag keeps its earlier value; it is not cleared.
void RaiseCommandFlag(int id)
{
    const int i = CommandFlagIndex(id);
    if (i >= 0 && IsCommandEnabled(id))
        theApp.m_cmdFlags[i] = 1;
}

void ClearCommandFlag(int id)
{
    const int i = CommandFlagIndex(id);
    if (i >= 0)
        theApp.m_cmdFlags[i] = 0;
}
