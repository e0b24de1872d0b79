/*
 * Decides which stored results and tables a changed basic condition makes stale, clears them in
 * the global records and collects the commands to flag. ApplyKihonRules compares the old record
 * with g_Kihon field by field, so g_Kihon must already hold the new values when it runs. The
 * direct-input switches govern most rules: 0 means the value is computed and may be cleared, while
 * entered values are kept. State fields in theApp are set to 0 along the way. The returned list
 * can name a command more than once.
 */
#include "main/model/InputChangeRules.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/CulvertRecords.h"
#include "main/model/ResultInput.h"
#include "main/model/Tolerance.h"
#include "main/model/ZeroRecord.h"

namespace {

void Append(FlagsToRaise& to, const FlagsToRaise& ids) { to.insert(to.end(), ids.begin(), ids.end()); }

void ClearTable(double (&values)[kMaxKentouPositions]) { std::fill(std::begin(values), std::end(values), 0.0); }

void RoundTable(double (&values)[kMaxKentouPositions])
{
    for (double& v : values)
        v = RoundDecimal(v, 4);
}

bool (*g_autoLoadsStillMade)() = nullptr;

FlagsToRaise ClearAutoCreatedLoads()
{
    // Guards loads entered by hand: nothing is zeroed unless the first load of case 1 carries the
    // automatic mark. The check must come before the zeroing, which wipes the record it reads.
    if (!HasAutoCreatedLoads())
        return {};
    ZeroRecord(g_TateLoad.listN[0]);
    ZeroRecord(g_TateLoad.listE[0]);
    g_MadeChoice.selfWeightCleared = true;
    return {ID_TATE_LOAD, ID_TATE_AUTO};
}

// Walks both lists in step, so they must name the same fields in the same order, and newValues
// must not be shorter than oldValues.
bool AnyChanged(std::initializer_list<double> oldValues, std::initializer_list<double> newValues)
{
    auto n = newValues.begin();
    for (double o : oldValues)
        if (!IsEqualTol(o, *n++))
            return true;
    return false;
}

// A direct-input switch of one ground displacement table changed: its values are cleared (computed
// from now on) or rounded (the computed values become the entered ones).
void SwitchGroundInput(unsigned char now, double (&values)[kMaxKentouPositions])
{
    if (now == 0) {
        theApp.m_jibanState = 0;
        ClearTable(values);
    } else if (now == 1) {
        // Going over to direct input keeps the table and leaves m_jibanState alone; only the
        // switch to computed values resets it.
        RoundTable(values);
    }
}

} // namespace

void SetAutoCreatedLoadsJudge(bool (*stillMade)()) { g_autoLoadsStillMade = stillMade; }

int HasAutoCreatedLoads()
{
    // The mark on the first load of the first span stands for the whole list; other spans are not
    // examined.
    return (g_TateLoad.listN[0].span[0].loadAuto[0] == 1 && g_Kihon.inputTateVal == 0) ? 1 : 0;
}

void ClearJointSprings()
{
    // Stops before row 3, which is joint::kBendAngle, an entered value.
    for (int row = 0; row < 3; ++row)
        std::fill(std::begin(g_Tugite.spring[row]), std::end(g_Tugite.spring[row]), 0.0);
}

void ClearComputedGroundValues(KentouData& kentou)
{
    if (g_Kihon.inputSokuji == 0)
        ClearTable(kentou.sokujiChinka);
    if (g_Kihon.inputChinka == 0)
        ClearTable(kentou.chinka);
    if (g_Kihon.inputSokuhou == 0)
        ClearTable(kentou.sokuhouHeni);
}

namespace {

// The computed subgrade reaction reset, the result left to the check of what it read.
FlagsToRaise ResetTateVal(bool clearAutoLoads)
{
    if (g_Kihon.inputTateVal != 0)
        return {};
    theApp.ResetTateVal();
    FlagsToRaise raise{ID_TATE_AUTO};
    if (clearAutoLoads)
        Append(raise, ClearAutoCreatedLoads());
    return raise;
}

} // namespace

FlagsToRaise ResetComputedTateVal(bool clearAutoLoads)
{
    // Tested here as well as in ResetTateVal, so that m_tateState stays untouched when the
    // subgrade reaction is entered directly.
    if (g_Kihon.inputTateVal != 0)
        return {};
    theApp.m_tateState = 0;
    return ResetTateVal(clearAutoLoads);
}

FlagsToRaise ApplyKihonRules(const KihonData& old)
{
    const KihonData& k = g_Kihon;
    FlagsToRaise raise;
    theApp.m_kihonState = 0;
    // Only the switch to computed values resets anything; the other way round, the existing values
    // stay as the entered ones.
    if (old.inputTateVal != k.inputTateVal && k.inputTateVal == 0)
        Append(raise, ResetTateVal(false));
    if (old.inputTugite != k.inputTugite && k.inputTugite == 0) {
        ClearJointSprings();
        Append(raise, {ID_TUGITE, ID_TATE_AUTO});
    }
    if (old.culvertType != k.culvertType) {
        // The sections belong to the old culvert type, so they are reset even when the subgrade
        // reaction is entered directly. Only the load flag and the subgrade reset depend on that
        // switch.
        theApp.m_danmenCount = 0;
        theApp.ResetKeijyoYoko();
        Append(raise, {ID_KEIJYO_YOKO, ID_KEIJYO_TATE});
        if (k.inputTateVal == 0) {
            Append(raise, ResetTateVal(false));
            Append(raise, {ID_TATE_LOAD});
        }
    }
    if (old.jointType != k.jointType) {
        if (k.inputTugite == 0) {
            ClearJointSprings();
            Append(raise, {ID_TUGITE, ID_TATE_AUTO});
        } else {
            // Entered springs survive a change of joint type, and only the connection command is
            // flagged.
            Append(raise, {ID_CONNECT});
        }
    }
    if (AnyChanged({old.unitWeightRC, old.unitWeightWater, old.unitWeightSnow, old.unitWeightSteel,
                    old.unitWeightDuctile, old.unitWeightMortar, old.snowDepth},
                   {k.unitWeightRC, k.unitWeightWater, k.unitWeightSnow, k.unitWeightSteel, k.unitWeightDuctile,
                    k.unitWeightMortar, k.snowDepth})) {
        // The order of the tests matters: the judge is called only when automatic loads exist and
        // a judge has been set. Without such loads, ClearAutoCreatedLoads returns an empty list.
        if (!(HasAutoCreatedLoads() && g_autoLoadsStillMade && g_autoLoadsStillMade()))
            Append(raise, ClearAutoCreatedLoads());
    }
    if (AnyChanged({old.youngConcrete, old.youngSteel, old.youngDuctile},
                   {k.youngConcrete, k.youngSteel, k.youngDuctile})) {
        Append(raise, ResetTateVal(false));
        if (k.inputTugite == 0) {
            ClearJointSprings();
            Append(raise, {ID_TATE_AUTO});
        }
        // Covers every joint slot, not just those in use, and also runs when springs are entered
        // directly, so the joint inputs hold the current moduli if the springs are computed later.
        for (int j = 0; j < kMaxJoints; ++j) {
            g_Tugite.bellows[j].modulus = k.youngSteel;
            g_Tugite.ductile[j].modulus = k.youngDuctile;
        }
    }
    if (AnyChanged({old.alphaNormal, old.alphaSeismic, old.ratioHV}, {k.alphaNormal, k.alphaSeismic, k.ratioHV})) {
        Append(raise, ResetTateVal(false));
    }
    if (!IsEqualTol(old.poissonSoil, k.poissonSoil)) {
        // The state is reset even when the displacements are entered, but the table is cleared
        // only when it is computed.
        theApp.m_jibanState = 0;
        if (k.inputSokuhou == 0) {
            ClearTable(g_Kentou.sokuhouHeni);
            Append(raise, {ID_JIBAN_HENI});
        }
    }
    if (AnyChanged({old.residualAllow, old.relativeAllowPct, old.relativeAllowMm},
                   {k.residualAllow, k.relativeAllowPct, k.relativeAllowMm})) {
        // These limits leave the displacement tables alone, so only the state is reset and no
        // command is flagged.
        theApp.m_jibanState = 0;
    }
    if (old.inputSokuji != k.inputSokuji) {
        SwitchGroundInput(k.inputSokuji, g_Kentou.sokujiChinka);
        if (k.inputSokuji == 0)
            Append(raise, {ID_LOAD});
        Append(raise, {ID_JIBAN_HENI});
    }
    if (old.inputSokuhou != k.inputSokuhou) {
        SwitchGroundInput(k.inputSokuhou, g_Kentou.sokuhouHeni);
        Append(raise, {ID_JIBAN_HENI});
    }
    if (old.inputChinka != k.inputChinka) {
        SwitchGroundInput(k.inputChinka, g_Kentou.chinka);
        Append(raise, {ID_JIBAN_HENI});
    }
    // Runs whether or not the type changed, so the joint record cannot drift from the basic
    // conditions.
    g_Tugite.jointType = k.jointType;
    return raise;
}
