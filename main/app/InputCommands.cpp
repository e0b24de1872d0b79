#include "main/app/InputCommands.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "main/app/CommandHost.h"
#include "main/app/CommandRules.h"
#include "main/dialogs/rules/AxisRules.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/InputChangeRules.h"
#include "main/model/ResultInput.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"

namespace {

// ---- Shared effects ----

// Raises the flags of those of the commands that are enabled now.
void RaiseFlags(const FlagsToRaise& ids)
{
    for (int id : ids)
        RaiseCommandFlag(id);
}

void ClearFlags(std::initializer_list<int> ids)
{
    for (int id : ids)
        ClearCommandFlag(id);
}

void ResetStates(bool kihon, bool jiban, bool tate)
{
    if (kihon)
        theApp.m_kihonState = 0;
    if (jiban)
        theApp.m_jibanState = 0;
    if (tate)
        theApp.m_tateState = 0;
}

// ---- The common commit ----

template <class R>
using Comparison = int (CKd4App::*)(const R&, const R&) const;

// Runs the dialog on a copy of `record`; after OK clears the own flags and, when the copy differs,
// writes it back, applies onChange (with the old record) and marks the document modified. Returns
// the outcome; posting the next command is left to the caller.
template <class R, class OnChange>
DialogOutcome CommitRecord(CommandHost& host, const InputDialogFn<R>& dialog, R& record, Comparison<R> changed,
                           std::initializer_list<int> ownFlags, OnChange onChange)
{
    R work = record;
    const DialogOutcome outcome = dialog(work, host.Window());
    if (!outcome.accepted)
        return outcome;
    ClearFlags(ownFlags);
    if ((theApp.*changed)(work, record)) {
        const R old = record;
        record = work;
        onChange(old);
        host.SetModified();
    }
    return outcome;
}

void PostNext(CommandHost& host, const DialogOutcome& outcome)
{
    if (outcome.accepted && outcome.nextCmd != -1)
        host.PostCommand(outcome.nextCmd);
}

// The usual longitudinal record: a change makes the longitudinal results stale.
template <class R>
void RunTateRecord(CommandHost& host, const InputDialogFn<R>& dialog, R& record, Comparison<R> changed, int id)
{
    PostNext(host, CommitRecord(host, dialog, record, changed, {id}, [](const R&) { theApp.m_tateState = 0; }));
}

// ---- Handlers ----

InputDialogs& Dialogs() { return TheInputDialogs(); }

void OnKihon(CommandHost& host)
{
    PostNext(host, CommitRecord(host, Dialogs().kihon, g_Kihon, &CKd4App::IsKihonChanged, {ID_KIHON},
                                [](const KihonData& old) { ApplyKihonChange(old); }));
}

// Clay layers whose consolidation time cannot be computed for want of a logCv-logP curve.
bool SoilLacksTimeData()
{
    if (g_Morido.timeCalc != 1 || g_Soil.layerCount <= 0)
        return false;
    if (g_LogCv[0].curveId == 0)
        return true;
    const int layers = std::min<int>(g_Soil.layerCount, kMaxSoilLayers);
    for (int i = 0; i < layers; ++i)
        if (g_Soil.soilKind[i] == 2 && g_Soil.chinkaMethod[i] != 0 && g_Soil.logCvNo[i] == 0)
            return true;
    return false;
}

void OnMorido(CommandHost& host)
{
    bool timeDataMissing = false;
    const DialogOutcome outcome =
        CommitRecord(host, Dialogs().morido, g_Morido, &CKd4App::IsMoridoChanged, {ID_MORIDO}, [&](const MoridoData&) {
            ResetStates(true, true, true);
            RaiseFlags({ID_LOAD, ID_JIBAN_HENI});
            timeDataMissing = SoilLacksTimeData();
        });
    if (!outcome.accepted)
        return;
    if (theApp.m_moridoSet != 1) {
        theApp.m_moridoSet = 1;
        host.SetModified(); // stored with the project
    }
    if (timeDataMissing) {
        msg::Show("圧密時間計算を行うための土層データを設定してください。", {}, msg::Buttons::Ok);
        host.PostCommand(ID_SOIL);
        // The soil dialog opens once, even when Next also leads there.
        if (outcome.nextCmd == ID_SOIL)
            return;
    }
    PostNext(host, outcome);
}

struct CurveTables {
    CurveData elogp[kMaxCurves];
    CurveData logMv[kMaxCurves];
    CurveData logCv[kMaxCurves];
};

CurveTables CopyCurveTables()
{
    CurveTables t;
    std::copy(std::begin(g_ElogP), std::end(g_ElogP), t.elogp);
    std::copy(std::begin(g_LogMv), std::end(g_LogMv), t.logMv);
    std::copy(std::begin(g_LogCv), std::end(g_LogCv), t.logCv);
    return t;
}

bool CurveTablesChanged(const CurveTables& before)
{
    return theApp.IsCurveTableChanged(g_ElogP, before.elogp) || theApp.IsLogCurveTableChanged(g_LogMv, before.logMv)
        || theApp.IsLogCurveTableChanged(g_LogCv, before.logCv);
}

void OnSoil(CommandHost& host)
{
    const CurveTables before = CopyCurveTables();
    const int modeBefore = theApp.m_curveMode;
    SoilData work = g_Soil;
    const DialogOutcome outcome = Dialogs().soil(work, host.Window());
    const bool curvesChanged = CurveTablesChanged(before);
    // The curve dialogs write the project's tables and the storage mode directly; what they
    // changed stays, and the project keeps both.
    if (curvesChanged || theApp.m_curveMode != modeBefore)
        host.SetModified();
    if (!outcome.accepted)
        return;
    ClearCommandFlag(ID_SOIL);
    if (theApp.IsSoilChanged(work, g_Soil) || curvesChanged) {
        g_Soil = work;
        ResetStates(true, true, false);
        ClearComputedGroundValues(g_Kentou);
        RaiseFlags({ID_LOAD, ID_JIBAN_HENI});
        RaiseFlags(ResetComputedTateVal(false));
        host.SetModified();
    }
    PostNext(host, outcome);
}

void OnKeijyoYoko(CommandHost& host)
{
    SectionWork work{g_KeijyoYoko, theApp.m_danmenCount};
    const DialogOutcome outcome = Dialogs().keijyoYoko(work, host.Window());
    if (!outcome.accepted)
        return;
    ClearCommandFlag(ID_KEIJYO_YOKO);
    const bool countChanged = work.count != theApp.m_danmenCount;
    theApp.m_danmenCount = work.count;
    if (theApp.IsKeijyoYokoChanged(work.sections, g_KeijyoYoko)) {
        g_KeijyoYoko = work.sections;
        theApp.m_kihonState = 0;
        RaiseFlags({ID_KEIJYO_TATE});
        RaiseFlags(ResetComputedTateVal(true));
        host.SetModified();
    } else if (countChanged) {
        host.SetModified(); // the count is stored with the project
    }
    PostNext(host, outcome);
}

void OnKeijyoTate(CommandHost& host)
{
    const DialogOutcome outcome = CommitRecord(host, Dialogs().keijyoTate, g_KeijyoTate, &CKd4App::IsKeijyoTateChanged,
                                               {ID_KEIJYO_TATE}, [](const KeijyoTateData& before) {
                                                   theApp.m_kihonState = 0;
                                                   RaiseFlags(ResetComputedTateVal(true));
                                                   if (TheSpanFollowUps().afterAxis)
                                                       TheSpanFollowUps().afterAxis(before);
                                               });
    // Spans that follow the axis but were stored otherwise (an older or edited file) are taken
    // from the axis again: this is the window a refusal of them sends the user to.
    if (outcome.accepted && axis::SpansFollowAxis(g_Kihon, g_KeijyoTate) &&
        !axis::ModelHoldsAxisSpans(g_TateModel, g_KeijyoTate) && TheSpanFollowUps().afterAxis) {
        theApp.m_tateState = 0;
        TheSpanFollowUps().afterAxis(g_KeijyoTate);
        host.SetModified();
    }
    PostNext(host, outcome);
}

bool UsesDuctileTable() { return joint::TakesDuctileTable(g_Kihon.jointType, g_Kihon.dakuInputMode); }

void OnTugite(CommandHost& host)
{
    // The joint input decides which of the two dialogs opens; one not installed yet opens nothing.
    if (UsesDuctileTable() ? !Dialogs().tugiteDaku : !Dialogs().tugite)
        return;
    if (UsesDuctileTable()) {
        std::int32_t diameter = g_Kihon.dakuDiameter;
        const DialogOutcome outcome = Dialogs().tugiteDaku(diameter, host.Window());
        if (!outcome.accepted)
            return;
        if (diameter != g_Kihon.dakuDiameter) {
            g_Kihon.dakuDiameter = diameter;
            ClearCommandFlag(ID_TUGITE);
            theApp.m_tateState = 0;
            ClearJointSprings();
            RaiseFlags({ID_TATE_AUTO});
            host.SetModified();
        }
        PostNext(host, outcome);
        return;
    }
    PostNext(host, CommitRecord(host, Dialogs().tugite, g_Tugite, &CKd4App::IsTugiteChanged, {ID_TUGITE},
                                [](const TugiteData& old) {
                                    // Input of another joint type or method, or of joints whose
                                    // springs are entered, is read by nothing.
                                    if (!IsTugiteAsReadChanged(g_Kihon, old, g_Tugite, ModelSpans(g_TateModel)))
                                        return;
                                    theApp.m_tateState = 0;
                                    ClearJointSprings();
                                    RaiseFlags({ID_TATE_AUTO});
                                }));
}

// Entries of the directly entered tables at positions that are new in the list start from 0;
// positions that existed before keep their values.
void ClearEnteredValuesAtNewPositions(const KentouData& old)
{
    KentouData& k = g_Kentou;
    const int oldCount = std::clamp<int>(old.posCount, 0, kMaxKentouPositions);
    const int newCount = std::clamp<int>(k.posCount, 0, kMaxKentouPositions);
    for (int i = 0; i < newCount; ++i) {
        const bool existed = std::any_of(old.position, old.position + oldCount,
                                         [&](double x) { return IsEqualTol(x, k.position[i]); });
        if (existed)
            continue;
        if (g_Kihon.inputSokuji == 1)
            k.sokujiChinka[i] = 0.0;
        if (g_Kihon.inputChinka == 1)
            k.chinka[i] = 0.0;
        if (g_Kihon.inputSokuhou == 1)
            k.sokuhouHeni[i] = 0.0;
    }
}

void OnKentou(CommandHost& host)
{
    PostNext(host, CommitRecord(host, Dialogs().kentou, g_Kentou, &CKd4App::IsKentouChanged,
                                {ID_KENTOU, ID_LOAD, ID_JIBAN_HENI}, [](const KentouData& old) {
                                    ResetStates(false, true, true);
                                    ClearComputedGroundValues(g_Kentou);
                                    ClearEnteredValuesAtNewPositions(old);
                                }));
}

void OnLoad(CommandHost& host)
{
    PostNext(host, CommitRecord(host, Dialogs().load, g_Load, &CKd4App::IsLoadChanged, {ID_LOAD}, [](const LoadData&) {
        ResetStates(false, true, true);
        // The ground displacement must be looked at again, whether its command is available or not.
        theApp.m_cmdFlags[CommandFlagIndex(ID_JIBAN_HENI)] = 1;
        ClearComputedGroundValues(g_Kentou);
    }));
}

void OnJibanHeni(CommandHost& host)
{
    theApp.LoadCurveLibrary();
    RunTateRecord(host, Dialogs().jibanHeni, g_Kentou, &CKd4App::IsKentouChanged, ID_JIBAN_HENI);
}

void OnKeijyoPoint(CommandHost& host)
{
    // Never chains on.
    CommitRecord(host, Dialogs().keijyoPoint, g_TateModel, &CKd4App::IsTateModelChanged, {ID_KEIJYO_POINT},
                 [](const TateModelData& before) {
                     theApp.m_tateState = 0;
                     if (TheSpanFollowUps().afterSpanSetting)
                         TheSpanFollowUps().afterSpanSetting(before);
                 });
}

void OnTateVal(CommandHost& host)
{
    RunTateRecord(host, Dialogs().tateVal, g_TateVal, &CKd4App::IsTateValChanged, ID_TATE_VAL);
}

void OnTateHeni(CommandHost& host)
{
    RunTateRecord(host, Dialogs().tateHeni, g_TateHeni, &CKd4App::IsTateHeniChanged, ID_TATE_HENI);
}

void OnConnect(CommandHost& host)
{
    RunTateRecord(host, Dialogs().connect, g_Tugite, &CKd4App::IsTugiteChanged, ID_CONNECT);
}

void OnYaita(CommandHost& host)
{
    const YaitaInpData inpBefore = g_YaitaInp;
    YaitaData work = g_Yaita;
    const DialogOutcome outcome = Dialogs().yaita(work, host.Window());
    const bool inpChanged = theApp.IsYaitaInpChanged(g_YaitaInp, inpBefore) != 0;
    if (!outcome.accepted) {
        // The auxiliary input writes the rows directly; what it changed stays.
        if (inpChanged)
            host.SetModified();
        return;
    }
    ClearCommandFlag(ID_YAITA);
    if (theApp.IsYaitaChanged(work, g_Yaita)) {
        g_Yaita = work;
        theApp.m_tateState = 0;
        host.SetModified();
    } else if (inpChanged) {
        host.SetModified();
    }
    PostNext(host, outcome);
}

void OnTateLoad(CommandHost& host)
{
    RunTateRecord(host, Dialogs().tateLoad, g_TateLoad, &CKd4App::IsTateLoadChanged, ID_TATE_LOAD);
}

void OnKukei(CommandHost& host)
{
    RunTateRecord(host, Dialogs().kukei, g_Kukei, &CKd4App::IsKukeiChanged, ID_KUKEI);
}

void OnConbine(CommandHost& host)
{
    RunTateRecord(host, Dialogs().conbine, g_TateLoad, &CKd4App::IsTateLoadChanged, ID_CONBINE);
}

void OnTateOption(CommandHost& host)
{
    // Never chains on.
    CommitRecord(host, Dialogs().tateOption, g_TateOption, &CKd4App::IsTateOptionChanged, {ID_TATE_OPTION},
                 [](const TateOptionData& old) {
                     if (old.kvSpanMode != g_TateOption.kvSpanMode)
                         RaiseFlags(ResetComputedTateVal(false));
                 });
}

template <auto Member>
bool HasDialog()
{
    return static_cast<bool>(Dialogs().*Member);
}

bool HasTugiteDialogs() { return Dialogs().tugiteDaku || Dialogs().tugite; }

const InputCommand kInputCommands[] = {
    {ID_KIHON, OnKihon, HasDialog<&InputDialogs::kihon>},
    {ID_MORIDO, OnMorido, HasDialog<&InputDialogs::morido>},
    {ID_SOIL, OnSoil, HasDialog<&InputDialogs::soil>},
    {ID_KEIJYO_YOKO, OnKeijyoYoko, HasDialog<&InputDialogs::keijyoYoko>},
    {ID_KEIJYO_TATE, OnKeijyoTate, HasDialog<&InputDialogs::keijyoTate>},
    {ID_TUGITE, OnTugite, HasTugiteDialogs},
    {ID_KENTOU, OnKentou, HasDialog<&InputDialogs::kentou>},
    {ID_LOAD, OnLoad, HasDialog<&InputDialogs::load>},
    {ID_JIBAN_HENI, OnJibanHeni, HasDialog<&InputDialogs::jibanHeni>},
    {ID_KEIJYO_POINT, OnKeijyoPoint, HasDialog<&InputDialogs::keijyoPoint>},
    {ID_TATE_VAL, OnTateVal, HasDialog<&InputDialogs::tateVal>},
    {ID_TATE_HENI, OnTateHeni, HasDialog<&InputDialogs::tateHeni>},
    {ID_CONNECT, OnConnect, HasDialog<&InputDialogs::connect>},
    {ID_YAITA, OnYaita, HasDialog<&InputDialogs::yaita>},
    {ID_TATE_LOAD, OnTateLoad, HasDialog<&InputDialogs::tateLoad>},
    {ID_KUKEI, OnKukei, HasDialog<&InputDialogs::kukei>},
    {ID_CONBINE, OnConbine, HasDialog<&InputDialogs::conbine>},
    {ID_TATE_OPTION, OnTateOption, HasDialog<&InputDialogs::tateOption>},
};

} // namespace

InputDialogs& TheInputDialogs()
{
    static InputDialogs dialogs;
    return dialogs;
}

SpanFollowUps& TheSpanFollowUps()
{
    static SpanFollowUps followUps;
    return followUps;
}

std::span<const InputCommand> InputCommandTable() { return kInputCommands; }

void RunInputCommand(int id, CommandHost& host)
{
    for (const InputCommand& c : kInputCommands)
        if (c.id == id && c.hasDialog())
            c.run(host);
}

// The flags go up once all the rules ran: none of the records they change decides whether a
// flagged command is enabled, except the section count, which is reset before its flag is named.
void ApplyKihonChange(const KihonData& old) { RaiseFlags(ApplyKihonRules(old)); }
